// The panes at the window's first size on a 1280 × 1024 screen show what the user reads: Compare
// Coding's agreement, kappa and alpha and every column of its differences; the retrieval
// view's segments at the width the other columns leave.
#include "app/agreement/agreementpane.h"
#include "app/project/retrievalpane.h"
#include "app/windowplacement.h"
#include "tests/app/mainwindowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n"
                      "[Hope]\nbegin=<O>\nend=</O>\ncolor=FF0000\n";

class PaneColumnsTest : public MainWindowTest {
protected:
    void SetUp() override {
        // The size the window first opens at there.
        form.resize(firstPlacement(QRect(0, 0, 1280, 1024)).size());
        open(folder.write(u"mine.txt"_s, "<H>rent</H> and <H>debts were a weight on us </H>"
                                         "soon, <O>but the children kept us going</O>.\n"));
        loadCodes(folder.write(u"codes.ini"_s, kCodes));
        // A project open beside, as the researcher has it.
        choice = folder.path(u"study.tessmark"_s);
        find<QAction>(u"miNewProject"_s)->trigger();
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    // The columns of `list` whose right edges lie past what its viewport shows.
    static QStringList cutColumns(QTreeWidget* list) {
        QStringList cut;
        const QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            if (header->sectionViewportPosition(column) + header->sectionSize(column) >
                list->viewport()->width())
                cut.append(list->headerItem()->text(column));
        }
        return cut;
    }
    // Waits until the list has laid out its rows and columns for the size it is shown at.
    static void settle(QTreeWidget* list) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->header()->length() > 0; }));
    }
};

struct WindowSize {
    std::string name;
    QSize size;
};

class CompareCodingColumnsTest : public PaneColumnsTest,
                                 public testing::WithParamInterface<WindowSize> {};

TEST_P(CompareCodingColumnsTest, ShowsItsFiguresAndDifferencesWithoutScrolling) {
    form.resize(GetParam().size);
    choice = folder.write(u"theirs.txt"_s, "<H>rent</H> and debts were a weight on us "
                                           "<O>soon</O>, but the children kept us going.\n");
    find<QAction>(u"miCompareCoding"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    AgreementPane* pane = form.agreementPane();
    settle(pane->figures());
    settle(pane->differences());
    const QStringList cut = cutColumns(pane->figures());
    for (const QString& figure : {u"code"_s, u"agreement"_s, u"kappa"_s, u"alpha"_s})
        EXPECT_FALSE(cut.contains(figure)) << figure.toStdString() << " needs scrolling";
    QTreeWidget* differences = pane->differences();
    EXPECT_EQ(cutColumns(differences), QStringList());
    for (const int column : {0, 1, 3})
        EXPECT_GT(differences->columnWidth(2), differences->columnWidth(column))
            << "the differing text has the room";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CompareCodingColumnsTest,
    testing::Values(WindowSize{"firstStart", firstPlacement(QRect(0, 0, 1280, 1024)).size()},
                    WindowSize{"laidOut", QSize(494, 497)}),
    [](const testing::TestParamInfo<WindowSize>& info) { return info.param.name; });

TEST_F(PaneColumnsTest, TheSegmentColumnTakesTheWidthTheOthersLeave) {
    form.retrieveClick();
    RetrievalPane* pane = form.retrievalPane();
    pane->codes()->item(0)->setCheckState(Qt::Checked);
    pane->findChild<QPushButton*>(u"btnRetrieve"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->list()->topLevelItemCount() == 2; }));
    QTreeWidget* list = pane->list();
    settle(list);
    EXPECT_EQ(cutColumns(list), QStringList());
    const QHeaderView* header = list->header();
    const int segment = 4;
    EXPECT_EQ(list->headerItem()->text(segment), u"Segment"_s);
    EXPECT_EQ(header->sectionViewportPosition(segment + 1) + header->sectionSize(segment + 1),
              list->viewport()->width())
        << "the columns fill the list";
    for (int column = 0; column < header->count(); ++column) {
        if (column != segment) {
            EXPECT_GT(header->sectionSize(segment), header->sectionSize(column)) << column;
        }
    }
}

} // namespace
