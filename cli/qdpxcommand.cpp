#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/commands.h"
#include "cli/tablecommand.h"

#include "exchange/projectnames.h"
#include "exchange/qdpxwriter.h"
#include "text/apperror.h"
#include "text/textfile.h"

using namespace Qt::StringLiterals;

// tessmark-cli qdpx CODELIST DOCUMENT... OUT.qdpx
int runQdpx(const QStringList& args, QTextStream& out, QTextStream& err) {
    // The project must be named as one, so that a forgotten OUT.qdpx never overwrites the
    // last document.
    if (args.size() < 3 || !args.last().endsWith(u".qdpx"_s, Qt::CaseInsensitive)) {
        err << "usage: tessmark-cli qdpx CODELIST DOCUMENT... OUT.qdpx\n";
        return 2;
    }
    const QString output = args.last();
    if (outputIsAnInput(output, args.mid(0, args.size() - 1), err, "OUT.qdpx"))
        return 2;
    warnAboutCodeListDocuments(args.mid(1, args.size() - 2), err);
    try {
        const TTagArray tags = loadCodeListFile(args[0]);
        if (reportsNoCode(tags, args[0], err))
            return 1;
        const QList<CodedDocument> documents =
            readCodedDocuments(tags, args.mid(1, args.size() - 2), err);
        writeFileAtomically(
            output, projectArchiveBytes(tags, documents, projectNameFor(output), cliRunner()));
        qsizetype segments = 0;
        for (const CodedDocument& document : documents)
            segments += document.segments.size();
        out << u"%1 documents, %2 codings written to %3\n"_s.arg(documents.size())
                   .arg(segments)
                   .arg(output);
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
