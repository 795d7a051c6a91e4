#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/commands.h"

#include "document/richtext.h"
#include "files/opendocument.h"
#include "files/savedocument.h"
#include "highlight/highlight.h"
#include "segments/tagrules.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/messages.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Names every code whose tags highlighting cannot search, with the engine's reason.
void reportMalformedTags(const TTagArray& tags, QTextStream& err) {
    for (const TTagInfo& tag : tags) {
        if (const std::optional<QString> reason = highlightPairError(tag))
            err << u"Code \"%1\": the tags %2 and %3 are no valid expression: %4"_s.arg(
                       tag.Name, tag.BeginTag, tag.EndTag, *reason)
                << '\n';
    }
}

// While it lives, messages go to `err` as the tool's own sink sends them, and set `shown`;
// then the tool's sink is back.
struct CountingSink {
    CountingSink(QTextStream& err, bool& shown) : m_err(err) {
        setMessageSink([&err, &shown](MessageKind, const QString& text) {
            shown = true;
            err << text << '\n';
        });
    }
    ~CountingSink() {
        setMessageSink([&err = m_err](MessageKind, const QString& text) { err << text << '\n'; });
    }
    CountingSink(const CountingSink&) = delete;
    CountingSink& operator=(const CountingSink&) = delete;

private:
    QTextStream& m_err;
};

} // namespace

// tessmark-cli convert [--codes CODELIST] DOCUMENT OUTPUT [--format rtf|unicode|ansi]
int runConvert(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString codes;
    QString format = u"rtf"_s;
    if (!takeOption(rest, u"--codes"_s, codes) || !takeOption(rest, u"--format"_s, format) ||
        rest.size() != 2 || !saveFormatNamed(format)) {
        err << "usage: tessmark-cli convert [--codes CODELIST] DOCUMENT OUTPUT "
               "[--format rtf|unicode|ansi]\n";
        return 2;
    }
    if (outputIsAnInput(rest[1], {codes, rest[0]}, err) || refusesOfficeOutput(rest[1], err))
        return 2;
    warnAboutCodeListDocuments({rest[0]}, err);
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = codes.isEmpty() ? TTagArray() : loadCodeListFile(codes);
        if (!codes.isEmpty() && reportsNoCode(tags, codes, err))
            return 1;
        const SaveFormat saveAs = *saveFormatNamed(format);
        // Text keeps no formats, so it is read without the editor's document, unless it is
        // to be highlighted first (which says what it cannot search).
        if (saveAs != SaveFormat::Rtf && (tags.isEmpty() || !coloursOnOpening(rest[0]))) {
            QString note;
            const QString text = readDocumentText(rest[0], narrow, &note, cliRunner());
            if (!note.isEmpty())
                err << note << '\n';
            try {
                writeTextFile(text, rest[1], saveAs, narrow);
            } catch (const AppError& error) {
                err << withFullStop(error.message()) << '\n'; // as a failed save says it
                return 2;
            }
            out << u"%1 characters written to %2\n"_s.arg(text.size()).arg(rest[1]);
            return 0;
        }
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        RichText rich(document.get());
        // Highlighting reports a code it cannot search and goes on; a converted document
        // missing a code's colours is no result, so the output is then left alone.
        bool highlightFailed = false;
        {
            const CountingSink sink(err, highlightFailed);
            const OpenedDocument opened = LoadDocument(rich, rest[0], narrow, cliRunner());
            if (!opened.note.isEmpty())
                err << opened.note << '\n';
            // As the window opens it: text, Word and OpenDocument take the code list's colours.
            if (!tags.isEmpty() && coloursOnOpening(rest[0]))
                HighlightTags(tags, rich, cliRunner());
        }
        if (highlightFailed) {
            reportMalformedTags(tags, err);
            err << u"\"%1\" was not written."_s.arg(rest[1]) << '\n';
            return 2;
        }
        QString failure;
        if (!SaveDocument(rich, rest[1], saveAs, narrow, &failure, cliRunner())) {
            err << withFullStop(failure) << '\n'; // names the file and the system's reason
            return 2;
        }
        out << u"%1 characters written to %2\n"_s.arg(rich.textLength()).arg(rest[1]);
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
