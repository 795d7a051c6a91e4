#include "cli/commands.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include "text/messages.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <new>

using namespace Qt::StringLiterals;

namespace {

const char kUsage[] =
    "Usage: tessmark-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Works on Tessmark documents and code lists without the window.\n"
    "\n"
    "Commands:\n"
    "  match [--case] [--unicode] EXPRESSION DOCUMENT\n"
    "      Prints every match of EXPRESSION (code-list syntax) in the text of\n"
    "      DOCUMENT, one line each: position and length in UTF-16 units, from 1.\n"
    "      Case-insensitive unless --case is given, as in a code list; --unicode\n"
    "      folds case and reads \\w, \\b, \\d, \\s over every script\n"
    "      (regExprUnicode=true in a code list).\n"
    "  autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi|rtf]\n"
    "      Wraps every match of every code's expression in the code's tags, code\n"
    "      by code in list order, writes the coded text to OUTPUT (UTF-16 with\n"
    "      signature, the narrow code page, or highlighted RTF) and prints each\n"
    "      code's matches, and how many it skipped for holding no text.\n"
    "  convert [--codes CODELIST] DOCUMENT OUTPUT [--format rtf|unicode|ansi]\n"
    "      Opens DOCUMENT as the window does (\".txt\" in the path: plain text,\n"
    "      highlighted with the code list's colours when --codes is given; else\n"
    "      RTF) and saves it as OUTPUT in the format (default rtf).\n"
    "  stats CODELIST DOCUMENT... [--template FILE] [--output REPORT] [--tree FILE]\n"
    "        [--jobs N]\n"
    "      Counts every code's segments and distinct texts over the documents,\n"
    "      writes the HTML report (default result.htm, from result.tpl in this\n"
    "      folder or the built-in template) and prints name, segments, texts.\n"
    "      --tree also writes the codes in tree order to FILE (HTML), each under\n"
    "      its parent, a parent's segments with its sub-codes' in a column apart.\n"
    "      Documents are read one at a time, N at once (default: one per core).\n"
    "  segments CODELIST DOCUMENT... [--code NAME]... [--overlapping NAME]...\n"
    "           [--not-overlapping NAME]... [--html FILE] [--tsv] [--output FILE]\n"
    "           [--jobs N]\n"
    "      One row per coded segment, as the statistics count them: document,\n"
    "      code, abbreviation, start, end, line, nesting depth and text. Only the\n"
    "      segments of the codes named with --code (default: every code); of\n"
    "      those, only the ones that share text with a segment of a code named\n"
    "      with --overlapping, and none that share text with one of a code named\n"
    "      with --not-overlapping. NAME is a code's name as the list has it; an\n"
    "      unknown one is an error. --html FILE also writes the same segments as\n"
    "      an HTML page of quotations, grouped by code and document.\n"
    "  matrix CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]\n"
    "      Segments per code (rows) and document (columns), with totals.\n"
    "  cooccur CODELIST DOCUMENT... [--tsv] [--output FILE] [--jobs N]\n"
    "      For every two codes, the pairs of their segments that overlap or nest.\n"
    "      The tables are CSV (UTF-8 with signature), tab-separated with --tsv,\n"
    "      written to FILE or standard output. Start and end count code points\n"
    "      of the text without tags from 0, end exclusive; CR LF counts two.\n"
    "  qdc CODELIST OUT.qdc\n"
    "      Writes the code list as a REFI-QDA codebook, each code nested in its\n"
    "      parent (separators are left out).\n"
    "  codelist-from-qdc IN.qdc OUT.ini\n"
    "      Makes a code list of a REFI-QDA codebook: tags <ABBR> and </ABBR>,\n"
    "      nested codes with their parent, a separator between groups of them.\n"
    "  qdpx CODELIST DOCUMENT... OUT.qdpx\n"
    "      Writes the documents and their coding as a REFI-QDA project; a project\n"
    "      file (.tessmark) stands for its documents, their memos as notes.\n"
    "  from-qdpx IN.qdpx OUTDIR\n"
    "      Writes the code list (codes.ini) and every text source of a REFI-QDA\n"
    "      project, its codings written as tags, into OUTDIR, and lists what it\n"
    "      left out (pictures, audio, video, rich text, notes, sets, cases...),\n"
    "      and a project file (IN.tessmark) of them with their memos.\n"
    "  agree CODELIST DOCUMENT DOCUMENT [DOCUMENT...] [--overlap PERCENT]\n"
    "        [--csv FILE] [--html FILE] [--differences FILE]\n"
    "      Compares coders' copies of one document (the same text without tags)\n"
    "      code by code: characters both, only one or neither coded, agreement in\n"
    "      percent, Cohen's kappa, Krippendorff's alpha, and segments matched\n"
    "      (overlap at least PERCENT of their union, default 90). With three\n"
    "      coders or more, every pair and alpha over all. --csv writes the\n"
    "      figures, --differences every stretch where the coders differ, --html\n"
    "      a page of the text with each coder's codes coloured.\n"
    "  merge CODELIST DOCUMENT DOCUMENT [DOCUMENT...] OUTPUT\n"
    "        [--format rtf|unicode|ansi]\n"
    "      Writes the shared text with every code around exactly what any coder\n"
    "      coded with it (default format: unicode for a \".txt\" OUTPUT, else rtf).\n"
    "  check [--strict] CODELIST [DOCUMENT...]\n"
    "      Reads the code list as the window does and prints every problem as\n"
    "      CODELIST:LINE: error|warning: [CODE] message: errors for a colour or\n"
    "      an expression the program rejects, warnings for empty, equal or\n"
    "      overlapping tags, repeated names and abbreviations over 4 bytes. With\n"
    "      documents, prints each code's matches over all of them. Status 0 when\n"
    "      the list works, 1 for warnings with --strict or a list without a code,\n"
    "      2 for errors.\n"
    "  --help\n"
    "      Shows this text.\n"
    "\n"
    "Every command reads a DOCUMENT as the window opens it: a path holding\n"
    "\".txt\" as plain text, any other as RTF (or, when it is no RTF, as text by\n"
    "its signature); texts, positions and lines are those of the text the window\n"
    "shows, without RTF markup. A DOCUMENT that looks like a code list (sections\n"
    "with begin and end keys) gets a warning. A command whose CODELIST holds no\n"
    "code fails with status 1.\n"
    "\n"
    "Plain-text files without a signature are read as UTF-8 when they are\n"
    "valid UTF-8 with a non-ASCII character, else in the narrow code page of\n"
    "the locale; set TESSMARK_CODEPAGE (for example windows-1251 or GBK) to\n"
    "read them all in that code page instead.\n";

} // namespace

// Qt's own diagnostics (fonts, platform) are no concern of a command-line user.
void dropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

int main(int argc, char* argv[]) try {
    // Documents are laid out like the window's, but nothing is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtMessages);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    setMessageSink([&err](MessageKind, const QString& text) { err << text << '\n'; });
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
    if (command == u"convert")
        return runConvert(rest, out, err);
    if (command == u"segments")
        return runSegments(rest, out, err);
    if (command == u"matrix")
        return runMatrix(rest, out, err);
    if (command == u"cooccur")
        return runCooccur(rest, out, err);
    if (command == u"qdc")
        return runQdc(rest, out, err);
    if (command == u"codelist-from-qdc")
        return runCodelistFromQdc(rest, out, err);
    if (command == u"qdpx")
        return runQdpx(rest, out, err);
    if (command == u"from-qdpx")
        return runFromQdpx(rest, out, err);
    if (command == u"agree")
        return runAgree(rest, out, err);
    if (command == u"merge")
        return runMerge(rest, out, err);
    if (command == u"check")
        return runCheck(rest, out, err);
    err << u"tessmark-cli: unknown command \"%1\"; see tessmark-cli --help\n"_s.arg(command);
    return 2;
} catch (const std::bad_alloc&) {
    // A command's data is freed as the stack unwinds, which leaves room for the message.
    std::fprintf(stderr, "Out of memory while running %s.\n", argc > 1 ? argv[1] : "tessmark-cli");
    return 2;
}
