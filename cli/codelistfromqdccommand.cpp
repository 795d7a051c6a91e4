#include "cli/clifiles.h"
#include "cli/commands.h"

#include "codelist/codelistini.h"
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textfile.h"

using namespace Qt::StringLiterals;

// tessmark-cli codelist-from-qdc IN.qdc OUT.ini
int runCodelistFromQdc(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) {
        err << "usage: tessmark-cli codelist-from-qdc IN.qdc OUT.ini\n";
        return 2;
    }
    if (outputIsAnInput(args[1], {args[0]}, err, "OUT.ini"))
        return 2;
    try {
        const Codebook codes =
            readCodebookFile(readRegularFileBytes(args[0], u"codebook"_s), args[0]);
        QStringList said;
        writeFileAtomically(args[1], codeListFileBytes(codeListFromCodebook(
                                         codes, NarrowCodePage::system(), {}, nullptr, &said)));
        for (const QString& sentence : std::as_const(said))
            err << sentence << '\n';
        out << u"%1 codes written to %2\n"_s.arg(codes.size()).arg(args[1]);
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
