// A code list of a real study, 262 codes in a tree: every code can be applied at the window's
// size, by the coding panel (scrolled or enlarged), by the context menu (nested by the tree)
// and by the code picker (its keys, typing, Enter).
#include "app/codepicker.h"
#include "app/project/retrievalpane.h"
#include "tests/app/mainwindowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Twenty themes of twelve topics each, a detail under one topic, and a last code of its own:
// 262 codes, parents before their children as a list imported from another tool has them.
QByteArray studyCodes() {
    QByteArray ini;
    const auto code = [&ini](const QString& name, const QString& abbr, const QString& tag,
                             const QString& parent) {
        ini +=
            u"[%1]\nabbr=%2\nbegin=<%3>\nend=</%3>\ncolor=0000FF\n"_s.arg(name, abbr, tag).toUtf8();
        if (!parent.isEmpty())
            ini += u"parent=%1\n"_s.arg(parent).toUtf8();
    };
    for (int theme = 1; theme <= 20; ++theme) {
        const QString themeName = u"Theme %1"_s.arg(theme);
        code(themeName, u"T%1"_s.arg(theme), u"T%1"_s.arg(theme), QString());
        for (int topic = 1; topic <= 12; ++topic) {
            const QString topicName = u"Topic %1.%2"_s.arg(theme).arg(topic);
            code(topicName, u"%1.%2"_s.arg(theme).arg(topic), u"T%1.%2"_s.arg(theme).arg(topic),
                 themeName);
            if (theme == 20 && topic == 1)
                code(u"Detail"_s, u"Dtl"_s, u"DTL"_s, topicName);
        }
    }
    code(u"Quote"_s, u"Q"_s, u"Q"_s, QString());
    return ini;
}

class LargeCodeListTest : public MainWindowTest {
protected:
    void SetUp() override {
        open(folder.write(u"doc.txt"_s, "alpha beta gamma delta"));
        loadCodes(folder.write(u"study.ini"_s, studyCodes()));
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        ASSERT_EQ(form.tags().size(), 262);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        select(u"beta"_s);
    }
    void select(const QString& word) {
        view().setSelStart(rich().text().indexOf(word));
        view().setSelLength(word.size());
    }
    // Whether `widget` shows on screen where the user could click it.
    static bool showing(QWidget* widget) { return !widget->visibleRegion().isEmpty(); }
    // A click where the user sees `widget`, delivered by the window as a real one is.
    void clickInWindow(QWidget* widget) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(&form, widget->rect().center()));
    }
    QWidget* codeButton(int entry) { return codeBar()->findChild<QWidget*>(u"tb%1"_s.arg(entry)); }
};

TEST_F(LargeCodeListTest, ThePanelScrollsToEveryButtonAndCanBeEnlarged) {
    QWidget* last = codeButton(261);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(showing(codeButton(0)));
    EXPECT_FALSE(showing(last)) << "the list is longer than the panel";

    // The mouse wheel over the panel brings the last button into view.
    auto* area = find<QScrollArea>(u"scrTag"_s);
    ASSERT_NE(area, nullptr);
    for (int turn = 0; turn < 200 && !showing(last); ++turn) {
        const QPointF at = area->viewport()->rect().center();
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
    ASSERT_TRUE(showing(last));
    clickInWindow(last);
    EXPECT_TRUE(rich().text().contains(u"<Q>beta</Q>"_s)) << rich().text().toStdString();

    // Dragging the splitter's handle down gives the panel more rows than its usual 85 pixels.
    auto* splitter = find<QSplitter>(u"Splitter1"_s);
    QWidget* panel = find<QWidget>(u"plTag"_s);
    QWidget* handle = splitter->handle(1);
    const int before = panel->height();
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip + QPoint(0, 200)),
                     QPointF(handle->mapToGlobal(grip + QPoint(0, 200))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drag);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 200));
    EXPECT_GT(panel->height(), std::max(before, 85)) << "from " << before;
}

TEST_F(LargeCodeListTest, TheContextMenuNestsByTheTreeAndFitsTheScreen) {
    auto* menu = find<QMenu>(u"PopMenu"_s);
    auto* editor = find<RichEditor>(u"rdtText"_s);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                              editor->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->viewport(), &request);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items)
        EXPECT_EQ(menu->actionGeometry(item).left(), menu->actionGeometry(items.first()).left())
            << "one column: " << item->text().toStdString();
    EXPECT_TRUE(menu->screen()->availableGeometry().contains(menu->geometry()));
    EXPECT_EQ(items.first()->text(), u"Theme 1(T1): <T1>...</T1>"_s);
    ASSERT_NE(items.first()->menu(), nullptr) << "a theme with topics opens a submenu";

    // Theme 20, then its Topic 20.1, then the detail under it: each a submenu opened by a
    // click on its item.
    const auto openSubmenu = [](QMenu* in, const QString& name) -> QMenu* {
        for (QAction* item : in->actions()) {
            if (item->text().startsWith(name + u'(') && item->menu()) {
                // The pointer resting on the item opens its submenu.
                QTest::mouseMove(in, in->actionGeometry(item).center());
                EXPECT_TRUE(QTest::qWaitFor([&] { return item->menu()->isVisible(); }));
                return item->menu();
            }
        }
        ADD_FAILURE() << "no submenu " << name.toStdString();
        return nullptr;
    };
    QMenu* theme = openSubmenu(menu, u"Theme 20"_s);
    ASSERT_NE(theme, nullptr);
    QMenu* topic = openSubmenu(theme, u"Topic 20.1"_s);
    ASSERT_NE(topic, nullptr);
    const QList<QAction*> inTopic = topic->actions();
    ASSERT_EQ(inTopic.size(), 3) << "the topic itself, a separator, its detail";
    EXPECT_EQ(inTopic[0]->text(), u"Topic 20.1(20.1): <T20.1>...</T20.1>"_s);
    EXPECT_TRUE(inTopic[1]->isSeparator());
    QTest::mouseClick(topic, Qt::LeftButton, {}, topic->actionGeometry(inTopic[2]).center());
    EXPECT_TRUE(rich().text().contains(u"<DTL>beta</DTL>"_s)) << rich().text().toStdString();

    // The first item of a submenu codes with the parent itself.
    select(u"gamma"_s);
    theme->actions().first()->trigger();
    EXPECT_TRUE(rich().text().contains(u"<T20>gamma</T20>"_s)) << rich().text().toStdString();
}

TEST_F(LargeCodeListTest, ThePickerFindsACodeByNameOrAbbreviationAndEnterCodes) {
    struct Row {
        QString typed;
        QString wanted; // what the first match codes "beta" with
    };
    // By name, letter case aside; by abbreviation; the first of several matches.
    const QList<Row> rows{{u"topic 7.1"_s, u"<T7.1>beta</T7.1>"_s},
                          {u"dtl"_s, u"<DTL>beta</DTL>"_s},
                          {u"QUO"_s, u"<Q>beta</Q>"_s}};
    for (const Row& row : rows) {
        const QString before = rich().text();
        auto* editor = find<RichEditor>(u"rdtText"_s);
        editor->setFocus();
        // As the desktop gives the window back its activation once the picker has gone.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keySequence(editor, kPickCodeKeys);
        auto* picker = qobject_cast<CodePicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr) << "the keys open the picker";
        EXPECT_EQ(rich().text(), before) << "the keys do nothing to the text";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
        QTest::keyClicks(picker->filter(), row.typed);
        QTest::keyClick(picker->filter(), Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(rich().text(), QString(before).replace(u"beta"_s, row.wanted))
            << row.typed.toStdString();
        rich().undo();
        select(u"beta"_s);
    }
}

TEST_F(LargeCodeListTest, ThePickerListsEveryCodeAndKeepsOnlyMatches) {
    form.pickCodeClick();
    auto* picker = qobject_cast<CodePicker*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    QListWidget* list = picker->list();
    EXPECT_EQ(list->count(), 262);
    QTest::keyClicks(picker->filter(), u"topic 3."_s);
    int shown = 0;
    for (int row = 0; row < list->count(); ++row)
        shown += list->item(row)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 12);
    // Down moves to the second match while the typing stays in the field; Escape codes nothing.
    QTest::keyClick(picker->filter(), Qt::Key_Down);
    EXPECT_TRUE(list->currentItem()->text().contains(u"Topic 3.2"_s))
        << list->currentItem()->text().toStdString();
    const QString before = rich().text();
    QTest::keyClick(picker->filter(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(rich().text(), before);
}

// The Codes list of the retrieval view shows the tree: a sub-code under its parent, its check
// box further in.
TEST_F(MainWindowTest, RetrievalCodesShowTheTree) {
    const QString project = folder.path(u"study.tessmark"_s);
    const QString doc = folder.write(u"doc.txt"_s, "my <M>mother</M>");
    // The child comes last in the list, far from its parent.
    folder.write(u"codes.ini"_s, "[Family]\nabbr=Fam\nbegin=<F>\nend=</F>\n"
                                 "[Work]\nabbr=Work\nbegin=<W>\nend=</W>\n"
                                 "[Mother]\nabbr=Mum\nbegin=<M>\nend=</M>\nparent=Family\n");
    open(doc);
    loadCodes(folder.path(u"codes.ini"_s));
    choice = project;
    find<QAction>(u"miNewProject"_s)->trigger();
    form.retrieveClick();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    QListWidget* codes = form.retrievalPane()->codes();
    ASSERT_EQ(codes->count(), 3);
    EXPECT_EQ(codes->item(0)->text(), u"Family"_s);
    EXPECT_EQ(codes->item(1)->text(), u"Mother"_s);
    EXPECT_EQ(codes->item(2)->text(), u"Work"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(codes));
    // A click where a top code's check box stands leaves the sub-code unticked; one further in
    // ticks it.
    const auto tickAt = [codes](int row, int x) {
        const QRect place = codes->visualItemRect(codes->item(row));
        QTest::mouseClick(codes->viewport(), Qt::LeftButton, {},
                          QPoint(place.left() + x, place.center().y()));
        return codes->item(row)->checkState() == Qt::Checked;
    };
    const int box = codes->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4;
    EXPECT_TRUE(tickAt(0, box));
    EXPECT_FALSE(tickAt(1, box));
    EXPECT_TRUE(tickAt(1, box + 16));
}

} // namespace
