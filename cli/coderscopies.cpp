/*
 * Reads several coders' copies of one document side by side, lines them up and warns about copies
 * that look wrong. The warnings do not stop the run, while an AppError passes through to the
 * caller. Whether the paths can be copies at all is a separate question, answered without reading
 * their contents.
 */
#include "cli/coderscopies.h"

#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/documentrun.h"
#include "text/apperror.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

CodersCopies readCodersCopies(const TTagArray& tags, const QStringList& paths, QTextStream& err) {
    // One job per copy, so that walkDocuments has no next document to keep freed memory for.
    const CodersCopies read =
        walkDocuments(paths, int(paths.size()), err, [&](const Corpus& corpus, CorpusWalk how) {
            how.runner = &cliRunner(); // lining them up takes every core
            return readCodersCopies(corpus, tags, how);
        });
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (const qsizetype count = read.shared.leftoverCounts[i]) {
            // The place given is that of the first stray tag only, hence "the first of 3 tags"
            // when there are more.
            const QString stray = count == 1 ? u"a tag"_s : u"the first of %1 tags"_s.arg(count);
            const ErrorPlace place{paths[i], {}, read.shared.leftoverLines[i]};
            err << u"Warning: "_s +
                       locatedMessage(place, stray + u" that opens or closes no segment; the "
                                                     "segments are counted as the statistics "
                                                     "count them, and such tags are left out of "
                                                     "the text the copies share."_s)
                << '\n';
        }
        if (!holdsCountedSegment(read.copies[i]))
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
