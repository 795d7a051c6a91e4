#include "cli/tablecommand.h"

#include "cli/clifiles.h"
#include "cli/clirunner.h"
#include "cli/documentrun.h"

#include "files/opendocument.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A table command with no options or files of its own.
class PlainTable final : public TableCommand {
public:
    explicit PlainTable(TableMaker make) : m_make(make) {}
    const char* options() const override { return ""; }
    bool takeOptions(QStringList&) override { return true; }
    QStringList outputs() const override { return {}; }
    void prepare(const TTagArray&, const QString&) override {}
    std::unique_ptr<CorpusTable> make(QIODevice& out, const TTagArray& tags,
                                      TableFormat format) override {
        return m_make(out, tags, format);
    }
    void commit() override {}

private:
    TableMaker m_make;
};

// True, with a message on `err`, when two of `outputs` name one file: the second written
// would replace the first.
bool namesAnOutputTwice(const QStringList& outputs, QTextStream& err) {
    QStringList seen;
    for (const QString& output : outputs) {
        const QString path = QFileInfo(output).absoluteFilePath();
        if (seen.contains(path)) {
            err << u"\"%1\" is named as two outputs.\n"_s.arg(output);
            return true;
        }
        seen.append(path);
    }
    return false;
}

} // namespace

int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    TableMaker make) {
    PlainTable command(make);
    return runTableCommand(name, args, out, err, command);
}

int runTableCommand(const char* name, const QStringList& args, QTextStream& out, QTextStream& err,
                    TableCommand& command) {
    QStringList rest = args;
    const bool own = command.takeOptions(rest);
    const bool tsv = rest.removeAll(u"--tsv"_s) > 0;
    QString output;
    int jobs = 0;
    if (!own || !takeOption(rest, u"--output"_s, output) || !takeJobsOption(rest, jobs) ||
        rest.size() < 2) {
        err << "usage: tessmark-cli " << name << " CODELIST DOCUMENT..." << command.options()
            << " [--tsv] [--output FILE] [--jobs N]\n";
        return 2;
    }
    if (!output.isEmpty() && outputIsAnInput(output, rest, err, "FILE"))
        return 2;
    for (const QString& file : command.outputs()) {
        if (outputIsAnInput(file, rest, err, "FILE"))
            return 2;
    }
    if (namesAnOutputTwice(
            (output.isEmpty() ? QStringList() : QStringList{output}) + command.outputs(), err))
        return 2;
    warnAboutCodeListDocuments(rest.mid(1), err);
    const TableFormat format = tsv ? TableFormat::Tsv : TableFormat::Csv;
    try {
        const TTagArray tags = loadCodeListFile(rest[0]);
        if (reportsNoCode(tags, rest[0], err))
            return 1;
        command.prepare(tags, rest[0]);
        // Opened when the first document is coded, so that a run that fails before never
        // touches the output.
        std::optional<AtomicFileWriter> file;
        std::optional<QFile> standardOutput;
        std::unique_ptr<CorpusTable> table;
        const auto opened = [&]() -> CorpusTable& {
            if (table)
                return *table;
            if (output.isEmpty()) {
                out.flush();
                standardOutput.emplace();
                if (!standardOutput->open(stdout, QIODevice::WriteOnly))
                    throw AppError(u"Cannot write to standard output. %1"_s.arg(
                        standardOutput->errorString()));
                table = command.make(*standardOutput, tags, format);
            } else {
                file.emplace(output);
                table = command.make(file->device(), tags, format);
            }
            return *table;
        };
        // Each document on its worker, a large one's codes on two threads more.
        walkDocuments(rest.mid(1), jobs, err, [&](const Corpus& corpus, const CorpusWalk& how) {
            return codeCorpus(corpus, tags, how,
                              [&](qsizetype, CodedDocument&& document) { opened().add(document); });
        });
        opened().finish();
        if (file)
            file->commit();
        command.commit();
    } catch (const AppError& error) {
        err << error.message() << '\n';
        return 2;
    }
    return 0;
}
