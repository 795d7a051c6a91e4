#include "cli/clifiles.h"
#include "cli/commands.h"

#include "document/opendocument.h"
#include "document/savedocument.h"
#include "editor/richtext.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/messages.h"

#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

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
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = codes.isEmpty() ? TTagArray() : loadCodeListFile(codes);
        const std::unique_ptr<QTextDocument> document(RichText::newDocument());
        RichText rich(document.get());
        LoadDocument(rich, rest[0], tags, narrow);
        QString failure;
        if (!SaveDocument(rich, rest[1], *saveFormatNamed(format), narrow, &failure)) {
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
