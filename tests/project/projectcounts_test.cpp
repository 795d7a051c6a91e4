// What the document list shows of a file that is no document (a pipe, a socket, a device, a
// folder): it says so at once, and no reader of documents waits for a pipe's writer or reads
// a device that never ends.
#include "files/opendocument.h"
#include "project/projectcounts.h"
#include "tests/nonregularfiles.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window's reading of a document's file.
QString readFile(const QString& path, QString* note) {
    return readDocumentText(path, NarrowCodePage::system(), note);
}

TTagArray someCodes() {
    TTagArray tags(1);
    tags[0].Name = u"Hardship"_s;
    tags[0].BeginTag = u"<H>"_s;
    tags[0].EndTag = u"</H>"_s;
    return tags;
}

// A file that is no document, made for a case: its path, and what keeps it (a pipe, whose
// writer tells whether a reader waited; a socket).
struct Made {
    QString path;
    std::shared_ptr<NamedPipe> pipe = nullptr;
    std::shared_ptr<SocketFile> socket = nullptr;
};

Made pipeNamed(const TempFolder& folder, const QString& name) {
    auto pipe = std::make_shared<NamedPipe>(folder.path(name));
    return {pipe->path(), pipe, nullptr};
}

// One case: made in a test's folder under a name whose ending picks the reader (text, RTF,
// Word, OpenDocument), and what it is.
struct NonDocument {
    std::string name;
    QString kind;
    std::function<Made(const TempFolder&)> make;
};

const QList<NonDocument>& nonDocuments() {
    static const QList<NonDocument> cases = {
        {"PipeAsText", u"a named pipe"_s,
         [](const TempFolder& f) { return pipeNamed(f, u"pipe.txt"_s); }},
        {"PipeAsRtf", u"a named pipe"_s,
         [](const TempFolder& f) { return pipeNamed(f, u"pipe.rtf"_s); }},
        {"PipeAsWord", u"a named pipe"_s,
         [](const TempFolder& f) { return pipeNamed(f, u"pipe.docx"_s); }},
        {"PipeAsOpenDocument", u"a named pipe"_s,
         [](const TempFolder& f) { return pipeNamed(f, u"pipe.odt"_s); }},
        {"LinkToAPipe", u"a named pipe"_s,
         [](const TempFolder& f) {
             Made made = pipeNamed(f, u"pipe"_s);
             made.path = f.path(u"interview.txt"_s);
             EXPECT_TRUE(QFile::link(made.pipe->path(), made.path));
             return made;
         }},
        {"Socket", u"a socket"_s,
         [](const TempFolder& f) {
             const QString path = f.path(u"socket.txt"_s);
             return Made{path, nullptr, std::make_shared<SocketFile>(path)};
         }},
        {"DevZero", u"a device"_s, [](const TempFolder&) { return Made{u"/dev/zero"_s}; }},
        {"DevNull", u"a device"_s, [](const TempFolder&) { return Made{u"/dev/null"_s}; }},
        {"Folder", u"a folder"_s,
         [](const TempFolder& f) {
             QDir().mkpath(f.path(u"notes.txt"_s));
             return Made{f.path(u"notes.txt"_s)};
         }},
    };
    return cases;
}

class NotADocument : public testing::TestWithParam<NonDocument> {};

TEST_P(NotADocument, TheListSaysSoAndNoReaderWaits) {
    TempFolder folder;
    const Made made = GetParam().make(folder);
    QElapsedTimer took;
    took.start();

    const DocumentSummary summary = summarizeDocument(made.path, someCodes(), readFile);
    EXPECT_EQ(summary.problem, QString(GetParam().kind + u", not a document"_s));
    EXPECT_EQ(summary.segments, -1);

    // Every reader of documents refuses it with the file and the reason, the window's
    // retrieval and search as much as the command line's.
    const QString refusal = u"Cannot open file \"%1\". It is %2, not a document"_s.arg(
        QDir::toNativeSeparators(made.path), GetParam().kind);
    try {
        readDocumentText(made.path, NarrowCodePage::system());
        ADD_FAILURE() << "read";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), refusal);
    }

    EXPECT_LT(took.elapsed(), 5000) << "a reader waited";
    if (made.pipe) {
        EXPECT_FALSE(made.pipe->released()) << "a reader waited for the pipe's writer";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotADocument, testing::ValuesIn(nonDocuments()), CaseName());

// A document reached through a symbolic link is a regular file like any other, and what is
// not there stays "missing".
TEST(DocumentList, LinksToDocumentsCountAndMissingOnesAreMissing) {
    TempFolder folder;
    const QString document = folder.write(u"anna.txt"_s, "I <H>lost my job</H>\n");
    const QString link = folder.path(u"link.txt"_s);
    ASSERT_TRUE(QFile::link(document, link));
    const DocumentSummary linked = summarizeDocument(link, someCodes(), readFile);
    EXPECT_EQ(linked.problem, QString());
    EXPECT_EQ(linked.segments, 1);

    const QString dangling = folder.path(u"gone.txt"_s);
    ASSERT_TRUE(QFile::link(folder.path(u"nothing.txt"_s), dangling));
    EXPECT_EQ(summarizeDocument(dangling, someCodes(), readFile).problem, u"missing"_s);
}

} // namespace
