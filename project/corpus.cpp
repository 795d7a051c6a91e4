/*
 * Applies one piece of work (coding, retrieval, counting, searching) to the text of every document
 * in a corpus and returns a summary. The public walking routines pass walkCorpus two functions:
 * one makes a result from a text and may run for several documents at once, the other receives the
 * results one at a time in document order. Shared state such as the summary and the caller's
 * totals is touched only in the second, so it needs no lock. Cancellation and unreadable documents
 * are handled inside walkCorpus alone.
 */
#include "project/corpus.h"

#include "text/apperror.h"
#include "text/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

// `names` may be shorter than `paths` or hold empty entries: with paths /a/x.txt and /a/y.txt and
// the single name "First", index 0 gives "First" and index 1 gives "y.txt".
QString Corpus::name(qsizetype index) const {
    if (index < names.size() && !names[index].isEmpty())
        return names[index];
    return QFileInfo(paths[index]).fileName();
}

// The paths are compared as cleaned text, so /a/./x.txt matches /a/x.txt, but a symbolic link does
// not match its target.
bool Corpus::isOpen(qsizetype index) const {
    return !openPath.isNull() && QDir::cleanPath(paths[index]) == QDir::cleanPath(openPath);
}

QString Corpus::text(qsizetype index, QString* note) const {
    // No file is read here, so `note` is left as it was.
    if (isOpen(index))
        return openText;
    return read(paths[index], note);
}

namespace {

// A walk without a flag can never be cancelled.
bool isCancelled(const CorpusWalk& walk) {
    return walk.cancelled && walk.cancelled->load();
}

// Whether no file is in the place of the document at `path`: nothing, or no regular file.
bool isAbsent(const QString& path) {
    return !QFileInfo::exists(path) || !notARegularFile(path).isEmpty();
}

// The one walk every routine here is: `make(index, text)` on the walk's threads, `take(index,
// result, summary)` in document order; what cannot be read or made is dealt with as the walk
// says.
template <typename Result, typename Make, typename Take>
CorpusSummary walkCorpus(const Corpus& corpus, const CorpusWalk& walk, const Make& make,
                         const Take& take) {
    // One document's outcome on its way from the making thread to its turn: a result, a reason, or
    // neither when the walk was cancelled before it was read.
    struct Turn {
        std::optional<Result> result;
        QString note;
        std::optional<QString> why; // set when the document could not be read or made
    };
    CorpusSummary summary;
    forEachInOrder<Turn>(
        *walk.runner, corpus.size(), walk.atOnce,
        [&](qsizetype i) {
            Turn turn;
            if (isCancelled(walk))
                return turn; // neither a result nor a reason: passed over
            try {
                // The note is stored before `make` runs, so it is still reported when `make` then
                // throws.
                QString text = corpus.text(i, &turn.note);
                turn.result.emplace(make(i, std::move(text)));
            } catch (const AppError& error) {
                // The open document's text comes from the editor, so whether its file is missing
                // has no bearing on a failure; under ListedWhenAbsent such a failure ends the
                // walk.
                const bool listed = walk.unreadable == Unreadable::Listed ||
                                    (walk.unreadable == Unreadable::ListedWhenAbsent &&
                                     !corpus.isOpen(i) && isAbsent(corpus.paths[i]));
                if (!listed)
                    throw;
                turn.why = error.message();
            }
            return turn;
        },
        [&](qsizetype i, Turn&& turn) {
            // Once one turn is dropped all later ones are too, even if their results are ready, so
            // what was handed on is an unbroken run from the first document. If the flag is seen
            // at turn 2, documents 0 and 1 stay and 2 is discarded.
            if (summary.cancelled || isCancelled(walk) || (!turn.result && !turn.why)) {
                summary.cancelled = true;
                return;
            }
            if (!turn.note.isEmpty() && walk.note)
                walk.note(i, turn.note);
            if (turn.why)
                summary.unread.append({i, corpus.name(i), *turn.why});
            else
                take(i, std::move(*turn.result), summary);
            if (walk.progress)
                walk.progress(i + 1);
        });
    return summary;
}

} // namespace

CorpusSummary codeCorpus(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk,
                         const std::function<void(qsizetype, CodedDocument&&)>& take) {
    return walkCorpus<CodedDocument>(
        corpus, walk,
        [&](qsizetype i, QString&& text) {
            // The walk's own runner is already running this function, so the work inside one
            // document goes to the other runner.
            return codeDocument(tags, corpus.name(i), text, *walk.documentRunner);
        },
        [&](qsizetype i, CodedDocument&& document, CorpusSummary& summary) {
            ++summary.found;
            take(i, std::move(document));
        });
}

CorpusSummary retrieveFromCorpus(
    const Corpus& corpus, const TTagArray& tags, const RetrievalQuery& query,
    const CorpusWalk& walk,
    const std::function<void(qsizetype, const CodedDocument&, const QList<qsizetype>&)>& take) {
    // The kept indexes mean something only together with the document whose segments they point
    // into, so both travel as one result.
    struct Retrieved {
        CodedDocument document;
        QList<qsizetype> kept;
    };
    return walkCorpus<Retrieved>(
        corpus, walk,
        [&](qsizetype i, QString&& text) {
            Retrieved retrieved{codeDocument(tags, corpus.name(i), text, *walk.documentRunner), {}};
            // Retrieval belongs to the making step, which leaves only counting and handing over
            // for the document's turn.
            retrieved.kept = retrieveSegments(retrieved.document, query);
            return retrieved;
        },
        [&](qsizetype i, Retrieved&& retrieved, CorpusSummary& summary) {
            summary.found += retrieved.kept.size();
            take(i, retrieved.document, retrieved.kept);
        });
}

QList<RetrievedSegment> retrievedSegments(const Corpus& corpus, qsizetype index,
                                          const CodedDocument& document,
                                          const QList<qsizetype>& kept) {
    QList<RetrievedSegment> rows;
    rows.reserve(kept.size());
    for (const qsizetype at : kept) {
        // `kept` must come from this same document, as the indexes are not checked. The rows keep
        // its order.
        const CodedSegment& segment = document.segments[at];
        rows.append({index, corpus.name(index), corpus.paths[index], segment.code, segment.line,
                     segment.text.from, segment.text.to, segmentInContext(document, segment)});
    }
    return rows;
}

// Each text gets counts of its own, merged at its turn. `total` is added to and not reset, and
// after a cancelled walk it holds the documents counted until then.
CorpusSummary countCorpus(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk,
                          SegmentCounts& total) {
    return walkCorpus<SegmentCounts>(
        corpus, walk, [&](qsizetype, QString&& text) { return CountSegments(tags, text); },
        [&](qsizetype, SegmentCounts&& counts, CorpusSummary& summary) {
            ++summary.found;
            AddSegmentCounts(total, std::move(counts));
        });
}

CorpusSummary searchCorpus(const Corpus& corpus, const SearchQuery& query, const CorpusWalk& walk,
                           const std::function<void(qsizetype, QList<SearchHit>&&, bool)>& take,
                           qsizetype limit) {
    struct Found {
        QList<SearchHit> hits;
        bool cut = false;
    };
    return walkCorpus<Found>(
        corpus, walk,
        [&](qsizetype, QString&& text) {
            Found found;
            found.hits = searchText(text, query, limit, &found.cut);
            return found;
        },
        [&](qsizetype i, Found&& found, CorpusSummary& summary) {
            // The limit applies per document: at a limit of 100, two documents with 150 places
            // each give a found of 200, and both are named in `cut`. `take` is called for
            // documents without hits too.
            summary.found += found.hits.size();
            if (found.cut)
                summary.cut.append(corpus.name(i));
            take(i, std::move(found.hits), found.cut);
        });
}

CodersCopies readCodersCopies(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk) {
    CodersCopies read;
    QStringList fileNames;
    for (const QString& path : corpus.paths)
        fileNames.append(QFileInfo(path).fileName());
    // /a/x.txt, /b/x.txt and /b/y.txt are named "/a/x.txt", "/b/x.txt" and "y.txt". The corpus's
    // own names are not consulted.
    for (qsizetype i = 0; i < corpus.size(); ++i)
        read.names.append(fileNames.count(fileNames[i]) > 1 ? corpus.paths[i] : fileNames[i]);
    // Sized beforehand so that each copy is stored at its corpus index, in step with `names`.
    read.copies.resize(corpus.size());
    CorpusWalk each = walk;
    // A copy that was merely listed as unread would leave an empty document in its place to be
    // lined up with the others.
    each.unreadable = Unreadable::EndsTheWalk;
    const CorpusSummary summary = walkCorpus<CodedDocument>(
        corpus, each,
        [&](qsizetype i, QString&& text) {
            return codeDocument(tags, fileNames[i], text, *walk.documentRunner);
        },
        [&](qsizetype i, CodedDocument&& copy, CorpusSummary&) {
            read.copies[i] = std::move(copy);
        });
    // Some copies may still be empty at this point, so nothing is lined up and the names are
    // dropped as well.
    if (summary.cancelled)
        return {};
    read.shared = lineUpCopies(tags, read.copies, *walk.runner);
    return read;
}

// False for a copy without segments.
bool holdsCountedSegment(const CodedDocument& copy) {
    return std::any_of(copy.segments.cbegin(), copy.segments.cend(),
                       [](const CodedSegment& segment) { return segment.counted; });
}
