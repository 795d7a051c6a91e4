#include "cli/clifiles.h"
#include "cli/commands.h"

#include "coding/autocode.h"
#include "document/plaintextdocument.h"
#include "document/textsave.h"
#include "platform/apperror.h"
#include "platform/codepage.h"
#include "platform/textfile.h"

using namespace Qt::StringLiterals;

// tessmark-cli autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi]
int runAutocode(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString format = u"unicode"_s;
    const qsizetype formatAt = rest.indexOf(u"--format"_s);
    if (formatAt >= 0 && formatAt + 1 < rest.size()) {
        format = rest[formatAt + 1];
        rest.remove(formatAt, 2);
    }
    if (rest.size() != 3 || (format != u"unicode" && format != u"ansi")) {
        err << "usage: tessmark-cli autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi]\n";
        return 2;
    }
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = loadCodeListFile(rest[0]);
        QString text = readPlainTextDocument(rest[1], narrow);
        QStringList report;
        autoCodeString(tags, text, [&](qsizetype index, qsizetype matches) {
            report.append(tags[index].Name + u'\t' + QString::number(matches));
        });
        writeFileAtomically(rest[2], format == u"ansi" ? ansiTextBytes(text, narrow)
                                                       : unicodeTextBytes(text));
        for (const QString& line : report)
            out << line << '\n';
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
