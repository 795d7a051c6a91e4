/*
 * Derives names for exported documents and projects from paths, with a fallback where the path
 * gives none, and cuts file names to a byte limit. fittedFileName measures in UTF-8 bytes but cuts
 * between graphemes, so a shortened name may stay some bytes under the limit.
 */
#include "exchange/projectnames.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

QString exportedDocumentName(const QString& documentPath) {
    const QString name = QFileInfo(documentPath).fileName();
    return name.isEmpty() ? u"Untitled.txt"_s : name;
}

QString projectNameFor(const QString& path) {
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? u"Tessmark project"_s : name;
}

QString fittedFileName(const QString& name, qsizetype maxBytes, const QString& suffix) {
    // A dot at the very start begins no extension, so ".txt" is all stem. With 16 bytes allowed,
    // an extension may take 8 of them, dot included.
    const qsizetype dot = name.lastIndexOf(u'.');
    // An "extension" that takes half the room is part of the name.
    const QString extension =
        dot > 0 && name.sliced(dot).toUtf8().size() <= maxBytes / 2 ? name.sliced(dot) : QString();
    const QString stem = name.first(name.size() - extension.size());
    const QString tail = suffix + extension;
    const qsizetype room = maxBytes - tail.toUtf8().size();
    if (stem.toUtf8().size() <= room)
        return stem + tail;
    // The longest run of whole characters (graphemes) that fits.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    // toNextBoundary() gives -1 after the last boundary, which ends the loop.
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        bytes += QStringView(stem).sliced(cut, at - cut).toUtf8().size();
        if (bytes > room)
            break;
        cut = at;
    }
    QString kept = stem.first(cut);
    while (!kept.isEmpty() && (kept.back() == u'.' || kept.back().isSpace()))
        kept.chop(1);
    return kept + tail;
}
