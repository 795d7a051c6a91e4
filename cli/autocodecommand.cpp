#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/commands.h"

#include "coding/autocode.h"
#include "document/richtext.h"
#include "files/opendocument.h"
#include "files/rtffile.h"
#include "files/textsave.h"
#include "highlight/highlight.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// True when every line of `text` already ends with CR LF, the last one included, as the
// lines of a saved text do.
bool hasSavedLineBreaks(QStringView text) {
    if (!text.isEmpty() && !text.endsWith(u"\r\n"))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            return false;
        if (c == u'\r')
            ++i;
    }
    return true;
}

// The bytes of a Unicode or ANSI text save of `text`. The document's lines already end
// with CR LF unless a code's tags put a lone CR or LF into it; only then are the lines
// split and joined again, which costs two more copies of a text of hundreds of MB.
QByteArray textBytes(const QString& text, bool ansi, const NarrowCodePage& narrow) {
    if (hasSavedLineBreaks(text))
        return ansi ? narrow.fromUnicode(text) : encodeUtf16LeWithSignature(text);
    return ansi ? ansiTextBytes(text, narrow) : unicodeTextBytes(text);
}

} // namespace

// tessmark-cli autocode CODELIST DOCUMENT OUTPUT [--format unicode|ansi|rtf]
int runAutocode(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString format = u"unicode"_s;
    if (!takeOption(rest, u"--format"_s, format) || rest.size() != 3 || !saveFormatNamed(format)) {
        err << "usage: tessmark-cli autocode CODELIST DOCUMENT OUTPUT "
               "[--format unicode|ansi|rtf]\n";
        return 2;
    }
    if (outputIsAnInput(rest[2], {rest[0], rest[1]}, err))
        return 2;
    warnAboutCodeListDocuments({rest[1]}, err);
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = loadCodeListFile(rest[0]);
        if (reportsNoCode(tags, rest[0], err))
            return 1;
        QString text = readDocumentTextNoting(rest[1], err);
        QStringList report;
        qsizetype done = -1;
        try {
            QList<qsizetype> reported;
            const SkippedMatches skipped =
                autoCodeString(tags, text, [&](qsizetype index, qsizetype matches) {
                    report.append(tags[index].Name + u'\t' + QString::number(matches));
                    reported.append(index);
                    done = index;
                });
            // Only a code that skipped something gets the column, so the rows of a list that
            // skips nothing read as they always did.
            for (qsizetype row = 0; row < reported.size(); ++row) {
                if (const qsizetype count = skipped[size_t(reported[row])])
                    report[row] += u"\t%1 empty matches skipped"_s.arg(count);
            }
        } catch (const AppError& error) {
            // The code that failed is the next one with an expression.
            qsizetype failed = done + 1;
            while (failed < tags.size() && isBlank(tags[failed].RegExpr))
                ++failed;
            if (failed >= tags.size())
                throw;
            throw AppError(
                u"Code \"%1\" in \"%2\": %3"_s.arg(tags[failed].Name, rest[0], error.message()));
        }
        if (format == u"rtf") {
            // As the window does: the coded text, highlighted, saved as RTF.
            const std::unique_ptr<QTextDocument> document(RichText::newDocument());
            RichText rich(document.get());
            rich.setText(text);
            HighlightTags(tags, rich, cliRunner());
            writeFileAtomically(rest[2], documentRtf(rich, narrow, cliRunner()));
        } else {
            writeFileAtomically(rest[2], textBytes(text, format == u"ansi", narrow));
        }
        for (const QString& line : report)
            out << line << '\n';
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
