#include "cli/clifiles.h"
#include "cli/commands.h"

#include "files/opendocument.h"
#include "regex/regexengine.h"
#include "text/apperror.h"
#include "text/codepage.h"

using namespace Qt::StringLiterals;

// tessmark-cli match [--case] [--unicode] EXPRESSION DOCUMENT
int runMatch(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    const bool caseSensitive = rest.removeAll(u"--case"_s) > 0;
    const bool unicode = rest.removeAll(u"--unicode"_s) > 0;
    if (rest.size() != 2) {
        err << "usage: tessmark-cli match [--case] [--unicode] EXPRESSION DOCUMENT\n";
        return 2;
    }
    warnAboutCodeListDocuments({rest[1]}, err);
    try {
        const QString text = readDocumentTextNoting(rest[1], err);
        RegexEngine engine;
        engine.setExpression(rest[0]);
        engine.setCaseInsensitive(!caseSensitive);
        engine.setUnicode(unicode);
        for (bool found = engine.exec(text); found; found = engine.execNext())
            out << engine.matchPos() << '\t' << engine.matchLen() << '\n';
    } catch (const AppError& error) {
        out.flush();
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
