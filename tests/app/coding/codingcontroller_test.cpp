// Manual coding on its own, over a host without the window: a code codes the selection, a
// double-click takes back only its own button's coding, Remove Coding takes out the segment
// chosen, and Apply Code codes with the code found by typing.
#include "app/codelist/codelistsession.h"
#include "app/codepicker.h"
#include "app/codeviews.h"
#include "app/coding/codingcontroller.h"
#include "app/document/documentsession.h"
#include "app/editormenu.h"
#include "app/richeditor.h"
#include "tests/app/fakehost.h"
#include "tests/testutil.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCodes = "[Family]\nabbr=Fam\nbegin=<FAM>\nend=</FAM>\ncolor=00A050\n"
                          "[Work]\nabbr=Wk\nbegin=<WORK>\nend=</WORK>\ncolor=0000FF\n";

class CodingControllerTest : public testing::Test {
protected:
    CodingControllerTest() {
        EXPECT_TRUE(codes.load(folder.write(u"codes.ini"_s, kCodes)));
        // As the window does: an edit leaves the document unsaved.
        QObject::connect(&editor, &RichEditor::changed, &document,
                         [this] { document.setModified(true); });
        setCodeEntry(&familyButton, 0);
        setCodeEntry(&workButton, 1);
    }
    void select(const QString& what) {
        editor.view().setSelStart(editor.rich().text().indexOf(what));
        editor.view().setSelLength(what.size());
    }
    // The removal items the menu offers, as it opens at the caret.
    QStringList offered() {
        menu.popup(QPoint());
        QStringList items;
        for (QAction* item : host.window.findChildren<QAction*>()) {
            if (item->objectName().startsWith(u"miRemoveCoding"_s) && item->isVisible())
                items.append(item->text());
        }
        menu.hide();
        return items;
    }

    TempFolder folder;
    FakeHost host;
    RichEditor editor{&host.window};
    QAction editCodeList{u"Edit Code List\u2026"_s};
    EditorMenu menu{editor, &editCodeList,
                    [this](const QString& command, const std::function<void()>& handler) {
                        host.guarded(command, handler);
                    },
                    &host.window};
    DocumentSession document{editor.rich(), host.windowRunner};
    CodeListSession codes;
    CodingController coding{host, editor, menu, document, codes};
    QObject familyButton;
    QObject workButton;
};

TEST_F(CodingControllerTest, ADoubleClickTakesBackOnlyItsOwnButtonsCodingOnce) {
    editor.rich().setText(u"my mother worked"_s);
    for (const bool unsavedBefore : {false, true}) {
        document.setModified(unsavedBefore);
        const QString before = editor.rich().text();
        select(u"mother"_s);
        coding.actionTagExecute(&familyButton);
        const QString coded = editor.rich().text();
        ASSERT_NE(coded, before);
        EXPECT_TRUE(document.isModified());

        // Another button's double-click: the coding stays, and is no longer the last.
        EXPECT_FALSE(coding.takeBackCoding(&workButton));
        EXPECT_EQ(editor.rich().text(), coded);
        EXPECT_FALSE(coding.takeBackCoding(&familyButton));
        EXPECT_EQ(editor.rich().text(), coded);
        editor.rich().undo();
        document.setModified(unsavedBefore);

        // Its own: taken back, the document as unsaved as it was; a second takes nothing.
        select(u"mother"_s);
        coding.actionTagExecute(&familyButton);
        EXPECT_TRUE(coding.takeBackCoding(&familyButton));
        EXPECT_EQ(editor.rich().text(), before);
        EXPECT_EQ(document.isModified(), unsavedBefore);
        EXPECT_FALSE(coding.takeBackCoding(&familyButton));
        EXPECT_EQ(editor.rich().text(), before);
    }

    // An object that stands for no loaded code codes nothing.
    QObject stranger;
    setCodeEntry(&stranger, 2);
    select(u"mother"_s);
    coding.actionTagExecute(&stranger);
    EXPECT_EQ(editor.rich().text(), u"my mother worked"_s);
}

TEST_F(CodingControllerTest, RemoveCodingTakesOutTheSegmentChosenAmongThoseAtTheCaret) {
    editor.rich().setText(u"my <FAM>mother <WORK>worked</WORK></FAM>"_s);
    editor.view().setSelStart(1);
    EXPECT_TRUE(offered().isEmpty());
    editor.view().setSelStart(editor.rich().text().indexOf(u"mother"_s));
    EXPECT_EQ(offered(), QStringList{u"Remove Coding (Family)"_s});

    // Inside both, innermost first; the outer one chosen goes, the inner one stays coloured.
    editor.view().setSelStart(editor.rich().text().indexOf(u"worked"_s) + 2);
    EXPECT_EQ(offered(), (QStringList{u"Work"_s, u"Family"_s}));
    host.window.findChild<QAction*>(u"miRemoveCoding0"_s)->trigger();
    EXPECT_EQ(editor.rich().text(), u"my mother <WORK>worked</WORK>"_s);
    EXPECT_EQ(editor.rich().attributesAt(editor.rich().text().indexOf(u"worked"_s)).color,
              codes.tags()[1].Color);
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
}

TEST_F(CodingControllerTest, ApplyCodeCodesTheSelectionWithTheCodeFoundByTyping) {
    editor.rich().setText(u"my mother worked"_s);
    select(u"worked"_s);
    coding.pickCodeClick();
    auto* picker = qobject_cast<CodePicker*>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), &host.window);
    // Work is the first match, though the second code.
    QTest::keyClicks(picker->filter(), u"wor"_s);
    QTest::keyClick(picker->filter(), Qt::Key_Return);
    EXPECT_EQ(editor.rich().text(), u"my mother <WORK>worked</WORK>"_s);

    // No code loaded: no picker.
    CodeListSession none;
    CodingController idle{host, editor, menu, document, none};
    idle.pickCodeClick();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
