#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The inputs every command of a row may read, all in one folder; a project archive and a
// codebook are made from them by the tool itself.
class Inputs {
public:
    Inputs() {
        m_folder.write(u"codes.ini"_s, "[Good]\nabbr=G\nbegin=<G>\nend=</G>\ncolor=00A050\n");
        m_folder.write(u"doc.txt"_s, "<G>good</G> text\n");
        m_folder.write(u"other.txt"_s, "<G>other</G>\n");
        m_folder.write(u"my.tpl"_s, "{@table}");
        runTessmarkCli({u"qdc"_s, path(u"codes.ini"_s), path(u"book.qdc"_s)});
        runTessmarkCli(
            {u"qdpx"_s, path(u"codes.ini"_s), path(u"doc.txt"_s), path(u"project.qdpx"_s)});
        QDir().mkpath(path(u"sub"_s));
        // A project named as the code list from-qdpx writes into its folder.
        QFile::copy(path(u"project.qdpx"_s), path(u"sub/codes.ini"_s));
        QFile::link(path(u"doc.txt"_s), path(u"link.txt"_s));
    }

    QString path(const QString& name) const { return m_folder.path(name); }

    // Every file under the folder with its bytes.
    QMap<QString, QByteArray> files() const {
        QMap<QString, QByteArray> contents;
        QDirIterator it(m_folder.path(QString()), QDir::Files | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            contents[file] = TempFolder::read(file);
        }
        return contents;
    }

private:
    TempFolder m_folder;
};

struct OutputCase {
    std::string name;
    QStringList args;   // file names in the folder; the command first
    QString output;     // as it appears in the message
    const char* option; // the message's name for the output
};

class OutputIsInput : public testing::TestWithParam<OutputCase> {};

// Each command refuses to write over one of its inputs, reached by its own name, a link or
// another spelling, with status 2 and every file left as it was.
TEST_P(OutputIsInput, IsRefusedAndNothingIsWritten) {
    const OutputCase& row = GetParam();
    const Inputs inputs;
    QStringList args{row.args.first()};
    for (const QString& name : row.args.mid(1))
        args.append(name.startsWith(u"--"_s) ? name : inputs.path(name));
    const QMap<QString, QByteArray> before = inputs.files();
    const CliRun run = runTessmarkCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, u"%1 is also an input: \"%2\".\n"_s.arg(QString::fromUtf8(row.option),
                                                               inputs.path(row.output)));
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(inputs.files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OutputIsInput,
    testing::Values(
        OutputCase{"autocode_document",
                   {u"autocode"_s, u"codes.ini"_s, u"doc.txt"_s, u"doc.txt"_s},
                   u"doc.txt"_s,
                   "OUTPUT"},
        OutputCase{"autocode_codelist",
                   {u"autocode"_s, u"codes.ini"_s, u"doc.txt"_s, u"codes.ini"_s},
                   u"codes.ini"_s,
                   "OUTPUT"},
        OutputCase{"autocode_document_through_link",
                   {u"autocode"_s, u"codes.ini"_s, u"link.txt"_s, u"doc.txt"_s},
                   u"doc.txt"_s,
                   "OUTPUT"},
        OutputCase{"convert_document",
                   {u"convert"_s, u"doc.txt"_s, u"link.txt"_s},
                   u"link.txt"_s,
                   "OUTPUT"},
        OutputCase{
            "convert_codelist_other_spelling",
            {u"convert"_s, u"--codes"_s, u"codes.ini"_s, u"doc.txt"_s, u"sub/../codes.ini"_s},
            u"sub/../codes.ini"_s,
            "OUTPUT"},
        OutputCase{"stats_document",
                   {u"stats"_s, u"codes.ini"_s, u"doc.txt"_s, u"other.txt"_s, u"--output"_s,
                    u"other.txt"_s},
                   u"other.txt"_s,
                   "REPORT"},
        OutputCase{"stats_codelist",
                   {u"stats"_s, u"codes.ini"_s, u"doc.txt"_s, u"--output"_s, u"codes.ini"_s},
                   u"codes.ini"_s,
                   "REPORT"},
        OutputCase{"stats_template",
                   {u"stats"_s, u"codes.ini"_s, u"doc.txt"_s, u"--template"_s, u"my.tpl"_s,
                    u"--output"_s, u"my.tpl"_s},
                   u"my.tpl"_s,
                   "REPORT"},
        OutputCase{"segments_document_through_link",
                   {u"segments"_s, u"codes.ini"_s, u"doc.txt"_s, u"--output"_s, u"link.txt"_s},
                   u"link.txt"_s,
                   "FILE"},
        OutputCase{"matrix_codelist",
                   {u"matrix"_s, u"codes.ini"_s, u"doc.txt"_s, u"--output"_s, u"codes.ini"_s},
                   u"codes.ini"_s,
                   "FILE"},
        OutputCase{"cooccur_second_document",
                   {u"cooccur"_s, u"codes.ini"_s, u"doc.txt"_s, u"other.txt"_s, u"--output"_s,
                    u"other.txt"_s},
                   u"other.txt"_s,
                   "FILE"},
        OutputCase{
            "qdc_codelist", {u"qdc"_s, u"codes.ini"_s, u"codes.ini"_s}, u"codes.ini"_s, "OUT.qdc"},
        OutputCase{"codelist_from_qdc_codebook",
                   {u"codelist-from-qdc"_s, u"book.qdc"_s, u"book.qdc"_s},
                   u"book.qdc"_s,
                   "OUT.ini"},
        OutputCase{"qdpx_document_named_as_project",
                   {u"qdpx"_s, u"codes.ini"_s, u"project.qdpx"_s, u"project.qdpx"_s},
                   u"project.qdpx"_s,
                   "OUT.qdpx"},
        OutputCase{"from_qdpx_code_list_over_the_project",
                   {u"from-qdpx"_s, u"sub/codes.ini"_s, u"sub"_s},
                   u"sub/codes.ini"_s,
                   "OUTPUT"}),
    CaseName());

// An output folder may hold the project it is made from, as long as nothing is written over it.
TEST(OutputIsInput, ProjectInsideTheOutputFolderIsFine) {
    const Inputs inputs;
    // A folder of its own: "sub" holds a code list the import would have to write over.
    ASSERT_TRUE(QDir().mkpath(inputs.path(u"own"_s)));
    const QString project = inputs.path(u"own/project.qdpx"_s);
    ASSERT_TRUE(QFile::copy(inputs.path(u"project.qdpx"_s), project));
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, project, inputs.path(u"own"_s)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(TempFolder::read(inputs.path(u"own/doc.txt"_s)).isEmpty());
    EXPECT_EQ(TempFolder::read(project), TempFolder::read(inputs.path(u"project.qdpx"_s)));
}

} // namespace
