#include "cli/clifiles.h"
#include "cli/commands.h"

#include "plaintext/plaintextdocument.h"
#include "stats/report.h"
#include "stats/statistics.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// tessmark-cli stats CODELIST DOCUMENT... [--template FILE] [--output REPORT]
int runStats(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString templatePath;
    QString reportPath = reportFileName();
    if (!takeOption(rest, u"--template"_s, templatePath) ||
        !takeOption(rest, u"--output"_s, reportPath) || rest.size() < 2) {
        err << "usage: tessmark-cli stats CODELIST DOCUMENT... [--template FILE] "
               "[--output REPORT]\n";
        return 2;
    }
    if (templatePath.isEmpty()) {
        templatePath = reportTemplatePath();
    } else if (!QFileInfo(templatePath).isFile()) {
        const bool folder = QFileInfo(templatePath).isDir();
        err << u"Cannot open file \"%1\". %2"_s.arg(
                   templatePath, folder ? u"It is a folder, not a template"_s : u"No such file"_s)
            << '\n';
        return 2;
    }
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = loadCodeListFile(rest[0]);
        QStringList texts;
        for (const QString& document : rest.mid(1))
            texts.append(readPlainTextDocument(document, narrow));
        TStatArray stats;
        ComputeStatistics(tags, texts, stats);
        if (!WriteReport(stats, templatePath, reportPath, narrow)) {
            err << "Failed! The code list holds no code to count.\n";
            return 1;
        }
        for (const TStatInfo& info : stats)
            out << info.CodeName << '\t' << info.Frequency << '\t' << info.Variety << '\n';
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
