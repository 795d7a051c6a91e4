/*
 * Turns documents into segment counts per code, for one document or a whole corpus. A file goes
 * through summarizeDocument, which turns away what cannot be a document, reads the rest and passes
 * the text on to summarizeText; the open document's text goes there directly. An AppError on the
 * way ends up as text in the summary's problem, so one bad file does not stop a corpus walk.
 * summarizeCorpus shares out the work per document and hands the results on in document order
 * until the walk is cancelled.
 */
#include "project/projectcounts.h"

#include "segments/codeddocument.h"
#include "text/apperror.h"
#include "text/textfile.h"

#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

DocumentSummary summarizeDocument(const QString& path, const TTagArray& tags,
                                  const DocumentReader& read) {
    DocumentSummary summary;
    const QFileInfo file(path);
    if (!file.exists()) {
        summary.problem = u"missing"_s;
        return summary;
    }
    // A pipe would keep the count waiting for a writer, a device such as /dev/zero would
    // never end: documents are regular files.
    if (const QString kind = notARegularFile(path); !kind.isEmpty()) {
        summary.problem = kind + u", not a document"_s;
        return summary;
    }
    try {
        const QString text = read(path, nullptr);
        // A text or RTF document holds no NUL; a picture or an archive does.
        if (text.contains(QChar(0))) {
            summary.problem = u"not a text or RTF document"_s;
            return summary;
        }
        return summarizeText(text, file.fileName(), tags);
    } catch (const AppError& error) {
        summary.problem = error.message();
    }
    return summary;
}

DocumentSummary summarizeText(const QString& text, const QString& name, const TTagArray& tags) {
    DocumentSummary summary;
    try {
        const CodedDocument document = codeDocument(tags, name, text);
        // One slot per entry of the code table, set up before the loop because a segment's code is
        // used as the index into it.
        summary.perCode.fill(0, tags.size());
        summary.segments = 0;
        for (const CodedSegment& segment : document.segments) {
            if (!segment.counted)
                continue;
            ++summary.segments;
            ++summary.perCode[segment.code];
        }
    } catch (const AppError& error) {
        // Start again from an empty summary, so that segments is -1 again and no half-made count
        // stands beside the problem.
        summary = {};
        summary.problem = error.message();
    }
    return summary;
}

CorpusSummary summarizeCorpus(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk,
                              const std::function<void(qsizetype, DocumentSummary&&)>& take) {
    CorpusSummary summary;
    forEachInOrder<std::optional<DocumentSummary>>(
        *walk.runner, corpus.size(), walk.atOnce,
        [&](qsizetype i) -> std::optional<DocumentSummary> {
            // An empty result stands for "not counted because of the cancel", which the second
            // function tells from a summary with a problem.
            if (walk.cancelled && *walk.cancelled)
                return std::nullopt;
            const QString& path = corpus.paths[i];
            return corpus.isOpen(i)
                       ? summarizeText(corpus.openText, QFileInfo(path).fileName(), tags)
                       : summarizeDocument(path, tags, corpus.read);
        },
        [&](qsizetype i, std::optional<DocumentSummary>&& one) {
            // Once one document is refused, all later ones are too, even those already counted:
            // take sees the documents from the first on without a gap.
            if (summary.cancelled || !one || (walk.cancelled && *walk.cancelled)) {
                summary.cancelled = true;
                return;
            }
            ++summary.found;
            take(i, std::move(*one));
            if (walk.progress)
                walk.progress(i + 1);
        });
    return summary;
}
