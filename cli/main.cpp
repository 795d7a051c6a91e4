#include "cli/commands.h"
#include "platform/apperror.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const char kUsage[] =
    "Usage: tessmark-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on Tessmark documents and code lists without the window.\n"
    "\n"
    "Commands:\n"
    "  match [--case] EXPRESSION DOCUMENT\n"
    "      Prints every match of EXPRESSION (code-list syntax) in the plain-text\n"
    "      DOCUMENT, one line each: position and length in UTF-16 units, from 1.\n"
    "      Case-insensitive unless --case is given, as in a code list.\n"
    "  autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi]\n"
    "      Wraps every match of every code's expression in the code's tags, code\n"
    "      by code in list order, writes the coded text to OUTPUT (UTF-16 with\n"
    "      signature, or the narrow code page) and prints each code's matches.\n"
    "  stats CODELIST DOCUMENT... [--template FILE] [--output REPORT]\n"
    "      Counts every code's segments and distinct texts over the documents,\n"
    "      writes the HTML report (default result.htm, from result.tpl in this\n"
    "      folder or the built-in template) and prints name, segments, texts.\n"
    "  --help\n"
    "      Shows this text.\n"
    "\n"
    "Plain-text files without a signature are read in the narrow code page\n"
    "of the locale; set TESSMARK_CODEPAGE (for example windows-1251 or GBK)\n"
    "to choose another.\n";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
        (args.isEmpty() ? err : out) << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    try {
        NarrowCodePage::system();
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == u"match")
        return runMatch(rest, out, err);
    if (command == u"autocode")
        return runAutocode(rest, out, err);
    if (command == u"stats")
        return runStats(rest, out, err);
    err << u"tessmark-cli: unknown command \"%1\"; see tessmark-cli --help\n"_s.arg(command);
    return 2;
}
