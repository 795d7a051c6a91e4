// Undo and redo in the window: every kind of edit comes back exactly, text and colours, also
// after a highlighting pass; the menu items follow the history.
#include "tests/app/mainwindowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "[Opinion]\nabbr=Opin\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n"
                      "regExpr=\\bthink\\b\n"
                      "[Place]\nabbr=Plc\nbegin=<PL>\nend=</PL>\ncolor=00FF00\n"
                      "regExpr=home\n";

// What the user sees: the text and every character's attributes.
struct Shown {
    QString text;
    QList<CharAttributes> attributes;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.text.toStdString() << " with colours";
    for (const CharAttributes& a : shown.attributes)
        *out << ' ' << std::hex << a.color << '/' << a.pointSize;
}

enum class Edit { Typing, ManualCoding, AutoCode, Paste };
enum class Then { Undo, UndoThenRedo, UndoAfterHighlighting };

struct UndoRow {
    std::string name;
    Edit edit;
    Then then;
};

class UndoTest : public MainWindowTest, public testing::WithParamInterface<UndoRow> {
protected:
    RichEditor* editor() { return find<RichEditor>(u"rdtText"_s); }
    Shown shown() {
        Shown now{rich().text(), {}};
        for (qsizetype i = 0; i < now.text.size(); ++i)
            now.attributes.append(rich().attributesAt(i));
        return now;
    }
    void select(const QString& words) {
        view().setSelStart(rich().text().indexOf(words));
        view().setSelLength(words.size());
    }
    void edit(Edit kind) {
        editor()->setFocus();
        switch (kind) {
        case Edit::Typing:
            view().setSelStart(2);
            QTest::keyClicks(editor(), u"really "_s);
            break;
        case Edit::ManualCoding:
            select(u"I think"_s);
            qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(1)->widget())->click();
            break;
        case Edit::AutoCode:
            button(u"btnAutoTag"_s)->click();
            break;
        case Edit::Paste:
            QApplication::clipboard()->setText(u"pasted\nacross lines"_s);
            select(u"at home"_s);
            QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
            break;
        }
    }
    void undo() { QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier); }
    void redo() { QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier); }
};

TEST_P(UndoTest, EditComesBackExactly) {
    const UndoRow& row = GetParam();
    open(folder.write(u"doc.txt"_s, "I think at home.\r\nA second line"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    button(u"btnAutoTag"_s)->click(); // coloured segments to keep
    if (row.edit == Edit::AutoCode)
        rich().setText(rich().text() + u"think"_s); // something left to code
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const Shown before = shown();
    edit(row.edit);
    const Shown after = shown();
    ASSERT_NE(after.text, before.text);

    if (row.then == Then::UndoAfterHighlighting)
        loadCodes(folder.path(u"codes.ini"_s)); // a pass that recolours everything
    undo();
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(form.panelText(2).endsWith(u'*')) << "undo keeps the document unsaved";
    if (row.then == Then::UndoThenRedo) {
        redo();
        EXPECT_EQ(shown(), after);
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(shown(), after) << "nothing left to redo";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EditKinds, UndoTest,
    testing::Values(
        UndoRow{"typingUndo", Edit::Typing, Then::Undo},
        UndoRow{"typingRedo", Edit::Typing, Then::UndoThenRedo},
        UndoRow{"typingAfterHighlighting", Edit::Typing, Then::UndoAfterHighlighting},
        UndoRow{"codingUndo", Edit::ManualCoding, Then::Undo},
        UndoRow{"codingRedo", Edit::ManualCoding, Then::UndoThenRedo},
        UndoRow{"codingAfterHighlighting", Edit::ManualCoding, Then::UndoAfterHighlighting},
        UndoRow{"autoCodeUndo", Edit::AutoCode, Then::Undo},
        UndoRow{"autoCodeRedo", Edit::AutoCode, Then::UndoThenRedo},
        UndoRow{"autoCodeAfterHighlighting", Edit::AutoCode, Then::UndoAfterHighlighting},
        UndoRow{"pasteUndo", Edit::Paste, Then::Undo},
        UndoRow{"pasteRedo", Edit::Paste, Then::UndoThenRedo},
        UndoRow{"pasteAfterHighlighting", Edit::Paste, Then::UndoAfterHighlighting}),
    CaseName());

TEST_F(MainWindowTest, UndoAndRedoItemsFollowTheHistory) {
    const auto enabled = [this] {
        auto* menu = find<QMenu>(u"PopMenu"_s);
        menu->popup(QPoint(0, 0)); // the items are brought up to date as the menu opens
        const QList<bool> state{find<QAction>(u"miUndo"_s)->isEnabled(),
                                find<QAction>(u"miRedo"_s)->isEnabled()};
        menu->hide();
        return state;
    };
    open(folder.write(u"doc.txt"_s, "text"));
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    auto* menu = find<QMenu>(u"PopMenu"_s);
    EXPECT_TRUE(menu->actions().first()->text().startsWith(u"Opinion"_s)) << "code items first";
    // After the code items and a separator, before the code list's own item.
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 5);
    EXPECT_EQ(items[items.size() - 4]->text(), u"Undo"_s);
    EXPECT_EQ(items[items.size() - 3]->text(), u"Redo"_s);
    EXPECT_EQ(enabled(), QList<bool>({false, false})) << "after open";

    auto* editor = find<RichEditor>(u"rdtText"_s);
    editor->setFocus();
    QTest::keyClicks(editor, u"ab"_s);
    EXPECT_EQ(enabled(), QList<bool>({true, false})) << "after an edit";
    find<QAction>(u"miUndo"_s)->trigger();
    EXPECT_EQ(rich().text(), u"text\r\n"_s);
    EXPECT_EQ(enabled(), QList<bool>({false, true})) << "after undo to the start";

    answers = {Answer::No};
    open(folder.path(u"doc.txt"_s));
    EXPECT_EQ(enabled(), QList<bool>({false, false})) << "a new document, a new history";
}

} // namespace
