/*
 * Builds the corpus that document walks read from, and words what a walk could not read for the
 * status line.
 */
#include "app/project/documentwalk.h"

#include "app/counttext.h"
#include "files/opendocument.h"
#include "text/codepage.h"

using namespace Qt::StringLiterals;

Corpus windowCorpus(QStringList paths, QStringList names, const QString& openPath,
                    QString openText) {
    Corpus corpus;
    corpus.paths = std::move(paths);
    corpus.names = std::move(names);
    // An untitled document has no file a path of the corpus could name.
    if (!openPath.isEmpty())
        corpus.openPath = openPath;
    corpus.openText = std::move(openText);
    // Captures nothing, so it stays valid in copies of the corpus that outlive this call.
    corpus.read = [](const QString& path, QString* note) {
        return readDocumentText(path, NarrowCodePage::system(), note);
    };
    return corpus;
}

QString unreadNote(const QStringList& names) {
    // One arg call fills both places, so a document name containing %2 is not itself substituted.
    return u" (%1 could not be read: %2)"_s.arg(
        countText(names.size(), u"document"_s, u"documents"_s), names.join(u", "_s));
}

QStringList unreadNames(const CorpusSummary& summary) {
    QStringList names;
    for (const UnreadDocument& document : summary.unread)
        names.append(document.name);
    return names;
}
