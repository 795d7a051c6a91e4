#include "cli/clifiles.h"
#include "cli/commands.h"

#include "exchange/codebookxml.h"
#include "text/apperror.h"
#include "text/textfile.h"

using namespace Qt::StringLiterals;

// tessmark-cli qdc CODELIST OUT.qdc
int runQdc(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "usage: tessmark-cli qdc CODELIST OUT.qdc\n";
        return 2;
    }
    if (outputIsAnInput(args[1], {args[0]}, err, "OUT.qdc"))
        return 2;
    try {
        const TTagArray tags = loadCodeListFile(args[0]);
        if (reportsNoCode(tags, args[0], err))
            return 1;
        qsizetype codes = 0;
        for (const TTagInfo& tag : tags)
            codes += tag.Name.isEmpty() || tag.isSeparator() ? 0 : 1;
        writeFileAtomically(args[1], codebookFileBytes(tags));
        out << u"%1 codes written to %2\n"_s.arg(codes).arg(args[1]);
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
