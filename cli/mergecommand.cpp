/*
 * Merges several coders' copies of one document into a single coded document. The arguments are
 * checked first, then the copies are read, their codings are turned into edits of the first copy's
 * text, and the edited text is highlighted and saved.
 */
#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/coderscopies.h"
#include "cli/commands.h"

#include "agreement/mergecoding.h"
#include "document/richtext.h"
#include "files/opendocument.h"
#include "files/savedocument.h"
#include "highlight/highlight.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/messages.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

// tessmark-cli merge CODELIST DOCUMENT DOCUMENT [DOCUMENT...] OUTPUT [--format rtf|unicode|ansi]
int runMerge(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString format;
    // takeOption removes --format and its value from rest, so the four counted here are the code
    // list, two documents and the output.
    if (!takeOption(rest, u"--format"_s, format) || rest.size() < 4 ||
        (!format.isEmpty() && !saveFormatNamed(format))) {
        err << "usage: tessmark-cli merge CODELIST DOCUMENT DOCUMENT [DOCUMENT...] OUTPUT "
               "[--format rtf|unicode|ansi]\n";
        return 2;
    }
    // With "codes.ini a.rtf b.rtf out.rtf", rest keeps the first three, against which the output
    // is compared below, and documents holds a.rtf and b.rtf.
    const QString output = rest.takeLast();
    const QStringList documents = rest.mid(1);
    if (!areCopies(documents, err) || outputIsAnInput(output, rest, err) ||
        refusesOfficeOutput(output, err))
        return 2;
    // An output that opens as plain text is written as text unless told otherwise, so that
    // it opens again as what it is.
    const SaveFormat saveAs =
        format.isEmpty() ? (opensAsPlainText(output) ? SaveFormat::UnicodeText : SaveFormat::Rtf)
                         : *saveFormatNamed(format);
    warnAboutCodeListDocuments(documents, err);
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = loadCodeListFile(rest[0]);
        if (reportsNoCode(tags, rest[0], err))
            return 1;
        const CodersCopies read = readCodersCopies(tags, documents, err);
        // The merge the window's Merge Coding From makes, into the first copy's text.
        const CopiesMerge merge = mergeCopies(tags, read.copies[0], read.shared);
        // Declared before rich, which works on this document, so that it is destroyed after it.
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        RichText rich(document.get());
        rich.setText(editedText(read.copies[0].text, merge.edits));
        HighlightTags(tags, rich, cliRunner());
        QString failure;
        // A failed save is reported by the return value and failure, not by an AppError, so it
        // needs its own exit.
        if (!SaveDocument(rich, output, saveAs, narrow, &failure, cliRunner())) {
            err << withFullStop(failure) << '\n';
            return 2;
        }
        out << u"%1 segments of %2 coders merged into %3\n"_s.arg(merge.spans.size())
                   .arg(documents.size())
                   .arg(output);
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
