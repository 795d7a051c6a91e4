// Compare Coding and Merge Coding From in the window: the open document is the first coder.
#include "app/agreement/agreementpane.h"
#include "app/richeditor.h"
#include "tests/app/mainwindowfixture.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n"
                      "[Hope]\nbegin=<O>\nend=</O>\ncolor=FF0000\n";

class AgreementWindowTest : public MainWindowTest {
protected:
    QAction* item(const QString& name) { return find<QAction>(name); }
    // Opens the Statistics menu with a click on its button's arrow and clicks the item `name`
    // in it, as the user does.
    void chooseFromStatisticsMenu(const QString& name) {
        QToolButton* statistics = button(u"btnStat"_s);
        QMenu* menu = find<QMenu>(u"mnuStat"_s);
        QAction* action = item(name);
        bool clicked = false;
        // The menu runs its own loop once open: the click on the item comes from within it.
        QTimer::singleShot(0, menu, [&] {
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
                return;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            clicked = true;
        });
        QTest::mouseClick(statistics, Qt::LeftButton, {},
                          QPoint(statistics->width() - 3, statistics->height() / 2));
        EXPECT_TRUE(clicked) << "the menu did not open";
    }
    void ready(const QByteArray& mine) {
        open(folder.write(u"mine.txt"_s, mine));
        loadCodes(folder.write(u"codes.ini"_s, kCodes));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    QStringList row(QTreeWidget* list, int index) {
        QStringList cells;
        const QTreeWidgetItem* item = list->topLevelItem(index);
        for (int column = 0; item && column < item->columnCount(); ++column)
            cells.append(item->text(column));
        return cells;
    }
};

TEST_F(AgreementWindowTest, ComparesTheOpenDocumentWithACopyAndGoesToADifference) {
    // 22 characters (the line's CR LF two of them); Hardship: both 4 (rent), mine only 6
    // (debts ), theirs only 0.
    ready("<H>rent</H> and <H>debts </H>soon.");
    choice = folder.write(u"theirs.txt"_s, "<H>rent</H> and debts <O>soon</O>.");
    item(u"miCompareCoding"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(find<QDockWidget>(u"dckAgreement"_s)->isVisible());
    AgreementPane* pane = form.agreementPane();
    EXPECT_EQ(pane->figures()->accessibleName(), u"Agreement"_s);
    EXPECT_EQ(row(pane->figures(), 0).mid(0, 6),
              (QStringList{u"Hardship"_s, u"22"_s, u"4"_s, u"6"_s, u"0"_s, u"12"_s}));
    ASSERT_EQ(pane->differences()->topLevelItemCount(), 2);
    EXPECT_EQ(row(pane->differences(), 0),
              (QStringList{u"Hardship"_s, u"1"_s, u"debts "_s, u"mine.txt"_s}));

    // The difference is selected in the editor between its tags: clicked, or reached with the
    // arrow keys and chosen with Enter.
    QTreeWidget* differences = pane->differences();
    QTest::mouseClick(differences->viewport(), Qt::LeftButton, {},
                      differences->visualItemRect(differences->topLevelItem(0)).center());
    EXPECT_EQ(view().selText(), u"debts "_s);
    QTest::keyClick(differences, Qt::Key_Down);
    ASSERT_EQ(differences->currentItem(), differences->topLevelItem(1));
    EXPECT_EQ(view().selText(), u"debts "_s) << "moving to a row chooses nothing yet";
    QTest::keyClick(differences, Qt::Key_Return);
    EXPECT_EQ(view().selText(), u"soon"_s);
}

TEST_F(AgreementWindowTest, AStrayTagIsLeftOutAndSaidOnTheStatusLine) {
    ready("<H>rent</H> <O>and debts");
    choice = folder.write(u"theirs.txt"_s, "<H>rent</H> and debts");
    item(u"miCompareCoding"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(
        find<QLabel>(u"StatusNote"_s)->toolTip(),
        u"Tags that open or close no segment were left out: 1 in mine.txt (first on line 1)"_s);
}

TEST_F(AgreementWindowTest, CopiesWhoseTextsDifferAreAnErrorAndShowNothing) {
    ready("<H>rent</H> now");
    choice = folder.write(u"theirs.txt"_s, "<H>rent</H> later");
    item(u"miCompareCoding"_s)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: "_s)) << messages[0].toStdString();
    EXPECT_FALSE(find<QDockWidget>(u"dckAgreement"_s)->isVisible());
}

// A project file chosen as a coder's copy is refused for what it is, and changes nothing.
TEST_F(AgreementWindowTest, AProjectFileIsNoCodersCopy) {
    ready("<H>rent</H> now");
    choice = folder.path(u"study.tessmark"_s);
    item(u"miNewProject"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QString before = rich().text();
    for (const QString& command : {u"miMergeCoding"_s, u"miCompareCoding"_s}) {
        messages.clear();
        choice = folder.path(u"study.tessmark"_s);
        item(command)->trigger();
        ASSERT_EQ(messages.size(), 1) << command.toStdString();
        EXPECT_TRUE(messages[0].contains(u"is a project, not a document"_s))
            << messages[0].toStdString();
        EXPECT_EQ(rich().text(), before);
        EXPECT_FALSE(find<QDockWidget>(u"dckAgreement"_s)->isVisible());
    }
}

TEST_F(AgreementWindowTest, MergingAddsTheOtherCodersSegmentsAsOneUndoStep) {
    ready("<H>rent</H> and debts soon.");
    choice = folder.write(u"theirs.txt"_s, "<H>rent and</H> <H>debts</H> <O>soon</O>.");
    chooseFromStatisticsMenu(u"miMergeCoding"_s);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(rich().text(), u"<H>rent and</H> <H>debts</H> <O>soon</O>.\r\n"_s);
    EXPECT_EQ(rich().attributesAt(1).color, 0xFF0000) << "coloured as the code list says";
    rich().undo();
    EXPECT_EQ(rich().text(), u"<H>rent</H> and debts soon.\r\n"_s);
}

TEST_F(AgreementWindowTest, MergingKeepsTheDocumentsFormatsAndTakesOutItsStrayTags) {
    open(folder.write(u"mine.rtf"_s, "{\\rtf1\\ansi {\\b rent} and <O>debts {\\i soon}.\\par}"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    choice = folder.write(u"theirs.txt"_s, "<H>rent</H> and debts <H>soon</H>.");
    chooseFromStatisticsMenu(u"miMergeCoding"_s);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QString text = rich().text();
    EXPECT_EQ(text, u"<H>rent</H> and debts <H>soon</H>.\r\n"_s);
    EXPECT_TRUE(rich().attributesAt(text.indexOf(u"rent"_s)).styles & StyleBold);
    EXPECT_TRUE(rich().attributesAt(text.indexOf(u"soon"_s)).styles & StyleItalic);
    EXPECT_FALSE(rich().attributesAt(text.indexOf(u"and"_s)).styles & (StyleBold | StyleItalic));
    EXPECT_EQ(find<QLabel>(u"StatusNote"_s)->toolTip(),
              u"Coding merged from %1; 1 tag that opened or closed no segment taken out"_s.arg(
                  QDir::toNativeSeparators(*choice)));

    // Merging the same again adds nothing, and says so.
    chooseFromStatisticsMenu(u"miMergeCoding"_s);
    EXPECT_EQ(rich().text(), text);
    EXPECT_TRUE(find<QLabel>(u"StatusNote"_s)->toolTip().startsWith(u"Nothing to merge"_s));
}

// The merge the command line's merge writes for the same copies (the command's tests hold it
// to the same texts), as one undo step.
struct WindowMergeCase {
    const char* name;
    const char* mine;
    const char* theirs;
    QString merged;
};

class WindowMerge : public AgreementWindowTest,
                    public testing::WithParamInterface<WindowMergeCase> {};

TEST_P(WindowMerge, GivesWhatTheMergeCommandWrites) {
    const WindowMergeCase& c = GetParam();
    ready(c.mine);
    const QString before = rich().text();
    choice = folder.write(u"theirs.txt"_s, c.theirs);
    chooseFromStatisticsMenu(u"miMergeCoding"_s);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(rich().text(), c.merged);
    rich().undo();
    EXPECT_EQ(rich().text(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Agreement, WindowMerge,
    testing::Values(
        // Together the coders coded "It was hard": the stray end tag after "hard" does not
        // close the merged segment, the new end tag does.
        WindowMergeCase{"strayEndTagWhereTheMergedSegmentEnds", "<H>It was </H>hard</H>.\r\n",
                        "It was <H>hard</H>.\r\n", u"<H>It was hard</H>.\r\n"_s},
        // A stray between the two segment tags of a place: the new tags take the place of all
        // three, once.
        WindowMergeCase{"strayBetweenTwoSegmentTags", "<H>rent </H></O><O>and</O> debts.\r\n",
                        "<H>rent and</H> debts.\r\n", u"<H>rent <O>and</O></H> debts.\r\n"_s}),
    CaseName());

} // namespace
