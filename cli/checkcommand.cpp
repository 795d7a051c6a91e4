#include "cli/clifiles.h"
#include "cli/commands.h"

#include "codelist/codelistfile.h"
#include "codelist/loadtagfile.h"
#include "coding/autocode.h"
#include "coding/codelistcheck.h"
#include "files/opendocument.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"

using namespace Qt::StringLiterals;

namespace {

// The key whose line a problem with `field` points at; the header's for the name.
QStringView keyOf(CodeField field) {
    switch (field) {
    case CodeField::Name:
        return {};
    case CodeField::Abbr:
        return kAbbrKey;
    case CodeField::BeginTag:
        return kBeginKey;
    case CodeField::EndTag:
        return kEndKey;
    case CodeField::Color:
        return kColorKey;
    case CodeField::RegExpr:
        return kRegExprKey;
    case CodeField::Parent:
        return kParentKey;
    }
    return {};
}

} // namespace

// tessmark-cli check [--strict] CODELIST [DOCUMENT...]
int runCheck(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    const bool strict = rest.removeAll(u"--strict"_s) > 0;
    if (rest.isEmpty()) {
        err << "usage: tessmark-cli check [--strict] CODELIST [DOCUMENT...]\n";
        return 2;
    }
    const QString listPath = rest.takeFirst();
    warnAboutCodeListDocuments(rest, err);
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const CodeListFile file = CodeListFile::read(listPath, narrow);
        if (reportsNoCode(file.tags(), listPath, err))
            return 1;
        // Every document is read before anything is printed: a missing one ends the command
        // without a report that looks complete.
        QStringList texts;
        for (const QString& document : rest)
            texts.append(readDocumentTextNoting(document, err));

        QList<CodeListProblem> problems = checkCodeList(file);
        QStringList counts;
        if (!rest.isEmpty()) {
            const TTagArray table = file.tags();
            for (qsizetype i = 0; i < file.size(); ++i) {
                const TTagInfo& tag = file.tag(i);
                if (tag.Name.isEmpty() || tag.isSeparator() || isBlank(tag.RegExpr))
                    continue;
                const bool caseSensitive = isCaseSensitiveSwitch(tag.RegExprCase);
                if (checkExpression(tag.RegExpr, caseSensitive,
                                    isUnicodeSwitch(tag.RegExprUnicode)))
                    continue; // already named among the problems
                qsizetype matches = 0;
                for (const QString& text : texts) {
                    const ExpressionMatches found = findExpressionMatches(text, table, i, 0);
                    if (found.error) {
                        problems.append({i, CodeField::RegExpr, ProblemSeverity::Error,
                                         found.error->message + u'.'});
                        break;
                    }
                    matches += found.count;
                }
                counts.append(tag.Name + u'\t' + QString::number(matches));
            }
        }

        bool errors = false;
        bool warnings = false;
        const QList<int> sections = file.sectionLines();
        for (const CodeListProblem& problem : problems) {
            const bool error = problem.severity == ProblemSeverity::Error;
            (error ? errors : warnings) = true;
            const QStringView key = keyOf(problem.field);
            out << listPath << ':' << file.lineOf(problem.entry, key, sections[problem.entry])
                << ": " << (error ? "error" : "warning") << ": [" << file.tag(problem.entry).Name
                << "] " << problem.message << '\n';
        }
        for (const QString& line : counts)
            out << line << '\n';
        if (errors)
            return 2;
        return strict && warnings ? 1 : 0;
    } catch (const AppError& error) {
        out.flush();
        err << error.message() << '\n';
        return 2;
    }
}
