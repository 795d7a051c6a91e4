#include "cli/clifiles.h"
#include "cli/commands.h"
#include "cli/documentrun.h"

#include "stats/codetreereport.h"
#include "stats/report.h"
#include "stats/statistics.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// tessmark-cli stats CODELIST DOCUMENT... [--template FILE] [--output REPORT] [--tree FILE]
//     [--jobs N]
int runStats(const QStringList& args, QTextStream& out, QTextStream& err) {
    QStringList rest = args;
    QString templatePath;
    QString reportPath = reportFileName();
    QString treePath;
    int jobs = 0;
    if (!takeOption(rest, u"--template"_s, templatePath) ||
        !takeOption(rest, u"--output"_s, reportPath) || !takeOption(rest, u"--tree"_s, treePath) ||
        !takeJobsOption(rest, jobs) || rest.size() < 2) {
        err << "usage: tessmark-cli stats CODELIST DOCUMENT... [--template FILE] "
               "[--output REPORT] [--tree FILE] [--jobs N]\n";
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
    if (outputIsAnInput(reportPath, rest + QStringList{templatePath}, err, "REPORT"))
        return 2;
    if (!treePath.isEmpty()) {
        if (outputIsAnInput(treePath, rest + QStringList{templatePath}, err, "FILE"))
            return 2;
        if (QFileInfo(treePath).absoluteFilePath() == QFileInfo(reportPath).absoluteFilePath()) {
            err << u"\"%1\" is named as two outputs.\n"_s.arg(treePath);
            return 2;
        }
    }
    warnAboutCodeListDocuments(rest.mid(1), err);
    try {
        const NarrowCodePage& narrow = NarrowCodePage::system();
        const TTagArray tags = loadCodeListFile(rest[0]);
        // Known before a corpus is read, which may take long.
        if (reportsNoCode(tags, rest[0], err))
            return 1;
        const QStringList documents = rest.mid(1);
        SegmentCounts total;
        walkDocuments(documents, jobs, err, [&](const Corpus& corpus, const CorpusWalk& how) {
            return countCorpus(corpus, tags, how, total);
        });
        TStatArray stats;
        StatisticsFromCounts(tags, total, stats);
        if (!WriteReport(stats, templatePath, reportPath, narrow)) {
            err << "Failed! The code list holds no code to count.\n";
            return 1;
        }
        if (!treePath.isEmpty()) {
            AtomicFileWriter tree(treePath);
            writeCodeTreeReport(tree.device(), tags, stats,
                                u"Code tree of %1"_s.arg(QFileInfo(rest[0]).fileName()));
            tree.commit();
        }
        for (const TStatInfo& info : stats)
            out << info.CodeName << '\t' << info.Frequency << '\t' << info.Variety << '\n';
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
