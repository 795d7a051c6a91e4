#include "cli/clifiles.h"
#include "cli/commands.h"

#include "coding/autocode.h"
#include "coding/highlight.h"
#include "document/plaintextdocument.h"
#include "document/textsave.h"
#include "platform/apperror.h"
#include "platform/codepage.h"
#include "platform/richtext.h"
#include "platform/textfile.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

// tessmark-cli autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi|rtf]
int runAutocode(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString format = u"unicode"_s;
    if (!takeOption(rest, u"--format"_s, format) || rest.size() != 3 ||
        saveFormatNumber(format) == 0) {
        err << "usage: tessmark-cli autocode CODELIST DOCUMENT OUTPUT "
               "[--format unicode|ansi|rtf]\n";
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
        if (format == u"rtf") {
            // As the window does: the coded text, highlighted, saved as RTF.
            const std::unique_ptr<QTextDocument> document(RichText::newDocument());
            RichText rich(document.get());
            rich.setText(text);
            HighlightTags(tags, rich);
            writeFileAtomically(rest[2], rich.toRtf(narrow));
        } else {
            writeFileAtomically(rest[2], format == u"ansi" ? ansiTextBytes(text, narrow)
                                                           : unicodeTextBytes(text));
        }
        for (const QString& line : report)
            out << line << '\n';
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
