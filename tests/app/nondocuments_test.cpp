// Files that are no documents in the window: a project naming a pipe, a device or a socket
// opens and lists them as not documents, Open File and Code List refuse them with a message,
// and nothing waits for a pipe's writer, so the window stays usable and closes at once.
#include "app/project/projectpane.h"
#include "app/project/searchpane.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/nonregularfiles.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n";

class NonDocumentTest : public MainWindowTest {
protected:
    // The segments column of the document list, a row each.
    QStringList shownCounts() {
        QStringList shown;
        QTreeWidget* list = form.projectPane()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown.append(list->topLevelItem(i)->text(1));
        return shown;
    }
};

TEST_F(NonDocumentTest, AProjectNamingThemOpensListsThemAndTheWindowClosesAtOnce) {
    const NamedPipe pipe(folder.path(u"pipe.txt"_s));
    const SocketFile socket(folder.path(u"socket.rtf"_s));
    folder.write(u"anna.txt"_s, "I <H>lost my job</H>\n");
    folder.write(u"ben.txt"_s, "<H>rent</H>\n");
    folder.write(u"codes.ini"_s, kCodes);
    const QString project =
        folder.write(u"study.tessmark"_s, "[Project]\nCodeList=codes.ini\n[Documents]\n"
                                          "document=anna.txt\ndocument=pipe.txt\n"
                                          "document=/dev/zero\ndocument=socket.rtf\n"
                                          "document=ben.txt\n");
    QElapsedTimer took;
    took.start();
    choice = project;
    find<QAction>(u"miOpenProject"_s)->trigger();
    ASSERT_TRUE(waitUntil([this] { return form.projectPane()->summariesComplete(); }));
    EXPECT_EQ(shownCounts(),
              (QStringList{u"1"_s, u"a named pipe, not a document"_s, u"a device, not a document"_s,
                           u"a socket, not a document"_s, u"1"_s}));
    EXPECT_EQ(form.panelText(1), u"codes.ini"_s) << "the project's code list is loaded";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_LT(took.elapsed(), 5000) << "the window waited";

    // Find in Project passes over them, as over a missing document, to the documents after.
    find<QAction>(u"miFindInProject"_s)->trigger();
    form.searchPane()->input()->setText(u"<H>"_s);
    find<QPushButton>(u"btnFindInProject"_s)->click();
    auto* status = find<QLabel>(u"lblSearchStatus"_s);
    ASSERT_TRUE(waitUntil([status] { return status->text() != u"Searching\u2026"_s; }));
    EXPECT_EQ(status->text(), u"2 places found"_s);

    // The window closes, and its work beside it has ended by then.
    took.restart();
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.endBackgroundWork(QDeadlineTimer(2000)));
    EXPECT_LT(took.elapsed(), 2000) << "closing waited";
    EXPECT_FALSE(pipe.released()) << "something waited for the pipe's writer";
}

TEST_F(NonDocumentTest, OpenFileAndCodeListRefuseThemAndKeepWhatIsOpen) {
    const QString anna = folder.write(u"anna.txt"_s, "I <H>lost my job</H>\n");
    open(anna);
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    ASSERT_EQ(form.panelText(1), u"codes.ini"_s);
    ASSERT_EQ(form.panelText(2), anna);
    const NamedPipe pipe(folder.path(u"pipe.rtf"_s));
    const NamedPipe codes(folder.path(u"pipe.ini"_s));
    struct Refused {
        QString path;
        QString message;
        bool codeList;
    };
    const QList<Refused> refused = {
        {pipe.path(), u"It is a named pipe, not a document"_s, false},
        {u"/dev/zero"_s, u"It is a device, not a document"_s, false},
        {codes.path(), u"It is a named pipe, not a code list"_s, true},
    };
    for (const Refused& file : refused) {
        SCOPED_TRACE(file.path.toStdString());
        messages.clear();
        if (file.codeList)
            loadCodes(file.path);
        else
            open(file.path);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0],
                  u"error: Cannot open file \"%1\". %2."_s.arg(file.path, file.message));
        EXPECT_EQ(rich().text(), u"I <H>lost my job</H>\r\n"_s) << "the open document stays";
        EXPECT_EQ(form.panelText(2), anna);
        EXPECT_EQ(form.panelText(1), u"codes.ini"_s) << "the loaded code list stays";
    }
    EXPECT_FALSE(pipe.released() || codes.released()) << "the window waited for a writer";
}

} // namespace
