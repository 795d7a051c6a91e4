#include "cli/coderscopies.h"

#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/documentrun.h"
#include "text/apperror.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

CodersCopies readCodersCopies(const TTagArray& tags, const QStringList& paths, QTextStream& err) {
    CodersCopies read;
    QStringList fileNames;
    for (const QString& path : paths)
        fileNames.append(QFileInfo(path).fileName());
    for (qsizetype i = 0; i < paths.size(); ++i)
        read.names.append(fileNames.count(fileNames[i]) > 1 ? paths[i] : fileNames[i]);
    read.copies.resize(paths.size());
    forEachDocument<CodedDocument>(
        paths, int(paths.size()), err,
        [&tags](const QString& path, const QString& text) {
            return codeDocument(tags, QFileInfo(path).fileName(), text, pairRunner());
        },
        [&read](qsizetype i, CodedDocument&& copy) { read.copies[i] = std::move(copy); });
    read.shared = lineUpCopies(tags, read.copies, cliRunner());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (const qsizetype count = read.shared.leftoverCounts[i]) {
            const QString stray = count == 1 ? u"a tag"_s : u"the first of %1 tags"_s.arg(count);
            const ErrorPlace place{paths[i], {}, read.shared.leftoverLines[i]};
            err << u"Warning: "_s +
                       locatedMessage(place, stray + u" that opens or closes no segment; the "
                                                     "segments are counted as the statistics "
                                                     "count them, and such tags are left out of "
                                                     "the text the copies share."_s)
                << '\n';
        }
        const bool coded =
            std::any_of(read.copies[i].segments.cbegin(), read.copies[i].segments.cend(),
                        [](const CodedSegment& segment) { return segment.counted; });
        if (!coded)
            err << u"Warning: \"%1\" holds no segment of the code list."_s.arg(paths[i]) << '\n';
    }
    return read;
}

bool areCopies(const QStringList& paths, QTextStream& err) {
    if (paths.size() < 2) {
        err << "Agreement needs at least two coders' copies of the document.\n";
        return false;
    }
    return !namesAnInputTwice(paths, err);
}
