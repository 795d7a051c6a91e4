#include "cli/clifiles.h"
#include "cli/commands.h"

#include "coding/autocode.h"
#include "document/rtffile.h"
#include "editor/richtext.h"
#include "highlight/highlight.h"
#include "plaintext/plaintextdocument.h"
#include "plaintext/textsave.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

// tessmark-cli autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi|rtf]
int runAutocode(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString format = u"unicode"_s;
    if (!takeOption(rest, u"--format"_s, format) || rest.size() != 3 || !saveFormatNamed(format)) {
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
            writeFileAtomically(rest[2], documentRtf(rich, narrow));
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
