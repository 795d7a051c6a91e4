// "tessmark FILE": the window opens FILE as its Open command would.
#include "app/mainwindow.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/testutil.h"

#include <QDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(MainWindowTest, FileArgumentOpensAsTheOpenCommandDoes) {
    const QString path = folder.write(u"doc.txt"_s, "I <OP>think</OP> so\r\nnext");
    form.openDocument(path);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(dialogFolders.isEmpty()) << "a file given to the program needs no dialog";
    const QString text = rich().text();
    const QStringList state = panels();
    EXPECT_EQ(state, QStringList({u"Doc"_s, QString(), path}));
    EXPECT_TRUE(button(u"btnLoadTag"_s)->isEnabled());

    // The Open command on the same file ends in the same state.
    rich().setText(u"changed"_s);
    answers = {Answer::No};
    open(path);
    EXPECT_EQ(rich().text(), text);
    EXPECT_EQ(panels(), state);
}

struct BadFileRow {
    std::string name;
    QString file; // in the test's folder
    bool isFolder;
};

class FileArgumentTest : public MainWindowTest, public testing::WithParamInterface<BadFileRow> {};

TEST_P(FileArgumentTest, BadFileShowsTheErrorAndTheWindowStaysUsable) {
    const BadFileRow& row = GetParam();
    const QString path = folder.path(row.file);
    if (row.isFolder) {
        ASSERT_TRUE(QDir().mkdir(path));
    }
    form.openDocument(path);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: Cannot open file \""_s))
        << messages[0].toStdString();
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(button(u"btnLoadTag"_s)->isEnabled()) << "no text to code";

    // The Open command still works afterwards.
    const QString good = folder.write(u"good.txt"_s, "text");
    open(good);
    EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_EQ(rich().text(), u"text\r\n"_s);
    EXPECT_EQ(panels(), QStringList({u"Doc"_s, QString(), good}));
}

INSTANTIATE_TEST_SUITE_P(Files, FileArgumentTest,
                         testing::Values(BadFileRow{"missingText", u"gone.txt"_s, false},
                                         BadFileRow{"missingRtf", u"gone.rtf"_s, false},
                                         BadFileRow{"folderNamedAsText", u"notes.txt"_s, true},
                                         BadFileRow{"folderNamedAsRtf", u"notes.rtf"_s, true}),
                         CaseName());

} // namespace
