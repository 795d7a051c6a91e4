// The window opens large enough for its panes the first time, and where the user left it
// afterwards, unless that place is on no screen now.
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "tests/testutil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(WindowPlacementTest, TheFirstPlaceIsFourFifthsOfTheScreenCentredAndBounded) {
    EXPECT_EQ(firstPlacement(QRect(0, 0, 1280, 1024)), QRect(128, 102, 1024, 819));
    EXPECT_EQ(firstPlacement(QRect(0, 0, 3840, 2160)).size(), QSize(1600, 1200));
    EXPECT_EQ(firstPlacement(QRect(1920, 0, 1000, 500)).center(),
              QRect(1920, 0, 1000, 500).center());
}

class WindowPlacementWindowTest : public testing::Test {
protected:
    QString placePath() const { return folder.path(u"window.geometry"_s); }
    TempFolder folder;
};

TEST_F(WindowPlacementWindowTest, TheFirstStartShowsTheWindowLargeNotAtItsLaidOutSize) {
    TForm1 form;
    EXPECT_FALSE(showPlacedWindow(form, placePath()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(form.normalGeometry(), firstPlacement(available()));
}

TEST_F(WindowPlacementWindowTest, ThePlaceTheUserLeftItAtIsKept) {
    const QRect chosen(available().topLeft() + QPoint(30, 20), QSize(600, 450));
    {
        TForm1 form;
        showPlacedWindow(form, placePath());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.showNormal();
        form.setGeometry(chosen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == chosen; }));
        form.close();
    }
    ASSERT_FALSE(TempFolder::read(placePath()).isEmpty());
    TForm1 next;
    EXPECT_TRUE(showPlacedWindow(next, placePath()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.geometry(), chosen);
}

// Left maximised, it opens maximised, and restores to the place it had before.
TEST_F(WindowPlacementWindowTest, AMaximisedWindowIsKeptMaximisedWithItsRestoredPlace) {
    const QRect chosen(available().topLeft() + QPoint(40, 30), QSize(500, 400));
    {
        TForm1 form;
        showPlacedWindow(form, placePath());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.showNormal();
        form.setGeometry(chosen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.geometry() == chosen; }));
        form.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isMaximized(); }));
        form.close();
    }
    TForm1 next;
    EXPECT_TRUE(showPlacedWindow(next, placePath()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_TRUE(next.isMaximized());
    EXPECT_EQ(next.normalGeometry(), chosen);
}

// A project named on the command line opens while the window is coming up maximised: making
// room for the project's list must not turn it into a restored window of another size.
TEST_F(WindowPlacementWindowTest, AProjectOpenedAsTheWindowComesUpLeavesItMaximised) {
    folder.write(u"codes.ini"_s, "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n");
    folder.write(u"anna.txt"_s, "I <H>lost my job</H>\n");
    const QString project = folder.write(
        u"study.tessmark"_s, "[Project]\ncodelist=codes.ini\n[Documents]\ndocument=anna.txt\n");
    TForm1 form;
    showPlacedWindow(form, placePath());
    form.openFileArgument(project); // as the program does once its event loop runs
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(form.normalGeometry(), firstPlacement(available()));
}

// Left restored beside a project's list, the window opens at that size with the project again.
TEST_F(WindowPlacementWindowTest, AKeptPlaceStaysWhenTheProjectOpensWithTheWindow) {
    folder.write(u"codes.ini"_s, "[Hardship]\nbegin=<H>\nend=</H>\ncolor=0000FF\n");
    const QString project =
        folder.write(u"study.tessmark"_s, "[Project]\ncodelist=codes.ini\n[Documents]\n");
    const QRect chosen(available().topLeft() + QPoint(30, 20), QSize(600, 450));
    folder.write(u"window.geometry"_s,
                 u"%1 %2 600 450 0\n"_s.arg(chosen.x()).arg(chosen.y()).toUtf8());
    TForm1 form;
    ASSERT_TRUE(showPlacedWindow(form, placePath()));
    form.keepSizeForFirstProject(); // as the program does for a kept place
    form.openFileArgument(project);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.geometry(), chosen);
}

// A place on a screen that is gone, or a file that is no place, opens as the first time.
TEST_F(WindowPlacementWindowTest, APlaceOnNoScreenOrABrokenFileFallsBack) {
    const QRect farAway(available().right() + 4000, available().bottom() + 3000, 500, 400);
    const QByteArray gone = u"%1 %2 500 400 0\n"_s.arg(farAway.x()).arg(farAway.y()).toUtf8();
    for (const QByteArray& kept : {gone, QByteArray("not a place"), QByteArray("10 10 0 0 0")}) {
        folder.write(u"window.geometry"_s, kept);
        TForm1 form;
        EXPECT_FALSE(showPlacedWindow(form, placePath()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(form.isMaximized());
        EXPECT_EQ(form.normalGeometry(), firstPlacement(available()));
    }
}

} // namespace
