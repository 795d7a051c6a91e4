// The reports say what they counted, and each can be saved where the user keeps it rather
// than only in the program's folder, where the next run overwrites it.
#include "tests/app/mainwindowfixture.h"
#include "text/codepage.h"
#include "text/textdecode.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The one code here has the same H tags as the documents below, so each tagged stretch in them is
// one of its codings.
const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n";

// Triggers the report commands as menu items and judges them by three traces: the URL handed to
// the desktop, the page on disk, and the name and folder the file dialog proposed.
class ReportsTest : public MainWindowTest {
protected:
    QAction* item(const QString& name) { return find<QAction>(name); }
    // Waits, handling the window's events, until the desktop was asked to open `path`.
    bool openedInTheBrowser(const QString& path) {
        // A URL that is already in the list returns true without waiting. The list is not emptied
        // here, so a path opened earlier in the same test would satisfy a later call too; each
        // call therefore needs a path of its own.
        QElapsedTimer waited;
        waited.start();
        while (!urls.opened.contains(QUrl::fromLocalFile(path))) {
            // Gives up after 20 seconds, so a report that never opens fails its test instead of
            // hanging the run.
            if (waited.elapsed() > 20'000)
                return false;
            QTest::qWait(5);
        }
        return true;
    }
    static QString page(const QString& path) {
        return decodeText(TempFolder::read(path), NarrowCodePage::system());
    }
    // Answers the next file dialog with `path`, noting the name and folder it proposed.
    void chooseInTheDialog(const QString& path) {
        // The handler runs later, when a command shows its dialog, so it holds its own copy of the
        // path. It stays in place until the next call replaces it.
        prompts.fileDialog = [this, path](QFileDialog& dialog) {
            // The proposal has to be read before selectFile puts the test's own path in its place.
            // With no proposal, value(0) is an empty string and the name comparison fails.
            proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            proposedFolder = dialog.directory().absolutePath();
            dialog.selectFile(path);
            return true;
        };
    }
    // Both hold what the latest dialog proposed and keep it until another dialog appears.
    QString proposed;
    QString proposedFolder;
};

TEST_F(ReportsTest, TheCodeTreeNamesItsDocumentAndCanBeKept) {
    open(folder.write(u"anna.txt"_s, "I <H>lost my job</H>\r\n"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    item(u"miCodeTreeReport"_s)->trigger();
    const QString hidden = programDataPath(u"codetree.htm"_s);
    ASSERT_TRUE(openedInTheBrowser(hidden));
    EXPECT_TRUE(page(hidden).contains(u"Counted in anna.txt"_s)) << page(hidden).toStdString();

    // The space in the name checks that such a path still reaches the desktop as the URL that
    // QUrl::fromLocalFile builds.
    const QString kept = folder.path(u"kept tree.htm"_s);
    chooseInTheDialog(kept);
    item(u"miSaveCodeTreeReport"_s)->trigger();
    EXPECT_EQ(proposed, u"anna-codetree.htm"_s);
    // Both sides go through QDir::absolutePath, so a trailing slash on the folder makes no
    // difference.
    EXPECT_EQ(proposedFolder, QDir(folder.path(QString())).absolutePath());
    ASSERT_TRUE(openedInTheBrowser(kept));
    EXPECT_TRUE(page(kept).contains(u"Counted in anna.txt"_s));
    EXPECT_TRUE(page(kept).contains(u"lost my job"_s));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ReportsTest, TheStatisticsReportCanBeKeptBesideResultHtm) {
    open(folder.write(u"anna.txt"_s, "I <H>lost my job</H>\r\n"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    const QString kept = folder.path(u"statistics.htm"_s);
    chooseInTheDialog(kept);
    item(u"miSaveStatReport"_s)->trigger();
    EXPECT_EQ(proposed, u"anna-statistics.htm"_s);
    ASSERT_TRUE(openedInTheBrowser(kept));
    EXPECT_TRUE(page(kept).contains(u"lost my job"_s));
    // The Statistics command still writes result.htm where it always has.
    item(u"miStatReport"_s)->trigger();
    ASSERT_TRUE(openedInTheBrowser(programDataPath(u"result.htm"_s)));
}

TEST_F(ReportsTest, TheProjectReportListsWhatItCounted) {
    folder.write(u"anna.txt"_s, "I <H>lost my job</H>\r\n");
    folder.write(u"ben.txt"_s, "<H>rent</H>\r\n");
    folder.write(u"codes.ini"_s, kCodes);
    // The file gone.txt is listed but never written, so of three documents only two can be
    // counted.
    choice = folder.write(u"study.tessmark"_s, "[Project]\ncodelist=codes.ini\n[Documents]\n"
                                               "document=anna.txt\ndocument=ben.txt\n"
                                               "document=gone.txt\n");
    item(u"miOpenProject"_s)->trigger();
    item(u"miProjectStatReport"_s)->trigger();
    const QString hidden = programDataPath(u"result.htm"_s);
    ASSERT_TRUE(openedInTheBrowser(hidden));
    const QString shown = page(hidden);
    EXPECT_TRUE(shown.contains(u"Project \u201Cstudy\u201D"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"2 documents counted"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"<li>anna.txt</li><li>ben.txt</li>"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"<li>gone.txt (could not be read: not counted)</li>"_s));
    // The lines on what was counted have to stand below the page's heading, so the heading must
    // end first.
    EXPECT_LT(shown.indexOf(u"</h1>"_s), shown.indexOf(u"Project \u201Cstudy\u201D"_s));

    const QString kept = folder.path(u"kept.htm"_s);
    chooseInTheDialog(kept);
    item(u"miSaveProjectStatReport"_s)->trigger();
    EXPECT_EQ(proposed, u"study-statistics.htm"_s);
    ASSERT_TRUE(openedInTheBrowser(kept));
    EXPECT_TRUE(page(kept).contains(u"<li>anna.txt</li>"_s));

    // The one document's report is named after the document, project or not.
    chooseInTheDialog(folder.path(u"anna.txt"_s));
    // Opening a document shows a file dialog as well, so the same helper answers it and another
    // call is needed before the save.
    button(u"btnOpen"_s)->click();
    ASSERT_EQ(form.panelText(2), folder.path(u"anna.txt"_s));
    chooseInTheDialog(folder.path(u"one.htm"_s));
    item(u"miSaveStatReport"_s)->trigger();
    EXPECT_EQ(proposed, u"anna-statistics.htm"_s);
}

} // namespace
