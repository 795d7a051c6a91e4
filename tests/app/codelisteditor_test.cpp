// The code list editor in the window: lists made and changed there reach the coding panel,
// the document's colours and its tags; the tester shows what an expression codes.
#include "app/codelisteditor.h"
#include "codelist/loadtagfile.h"
#include "tests/app/mainwindowfixture.h"
#include "text/codepage.h"
#include "text/inireader.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char kCodes[] = "; family and places\r\n"
                      "[Family]\r\nabbr=Fam\r\nbegin=<FAM>\r\nend=</FAM>\r\ncolor=0000FF\r\n"
                      "[-]\r\n"
                      "[Place]\r\nabbr=Plc\r\nbegin=<PL>\r\nend=</PL>\r\ncolor=00FF00\r\n";

const char kDocument[] = "My <FAM>mother</FAM> lives at <PL>home</PL>, my <FAM>father</FAM> too.";

class CodeListEditorTest : public MainWindowTest {
protected:
    ~CodeListEditorTest() override { prompts.codeListEditor = nullptr; }

    void ready() {
        open(folder.write(u"doc.txt"_s, kDocument));
        codesPath = folder.write(u"codes.ini"_s, kCodes);
        loadCodes(codesPath);
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }

    // Opens the editor through the named menu item and works it with `work`.
    void edit(const QString& item, const std::function<void(CodeListEditor&)>& work) {
        bool ran = false;
        prompts.codeListEditor = [&](CodeListEditor& editor) {
            ran = true;
            editor.show();
            QApplication::processEvents();
            work(editor);
            click(editor, u"btnCloseCodeList"_s);
        };
        QAction* action = button(u"btnLoadTag"_s)->menu()->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        action->trigger();
        EXPECT_TRUE(ran);
    }

    template <typename T> static T* in(CodeListEditor& editor, const QString& name) {
        T* found = editor.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void set(CodeListEditor& editor, const QString& field, const QString& text) {
        in<QLineEdit>(editor, field)->setText(text);
    }
    static void click(CodeListEditor& editor, const QString& name) {
        in<QPushButton>(editor, name)->click();
    }

    QStringList codeButtons() {
        QStringList captions;
        for (int i = 0; i < codeBar()->layout()->count(); ++i) {
            auto* b = qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(i)->widget());
            captions.append(b ? b->text() : u"|"_s);
        }
        return captions;
    }

    qsizetype at(const QString& what) { return rich().text().indexOf(what); }

    void renameFamilyTags() {
        edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
            editor.selectEntry(0);
            set(editor, u"edtBegin"_s, u"<FAMILY>"_s);
            set(editor, u"edtEnd"_s, u"</FAMILY>"_s);
            click(editor, u"btnSaveCodeList"_s);
        });
    }

    QString codesPath;
};

TEST_F(CodeListEditorTest, ListMadeFromNothingReachesThePanel) {
    open(folder.write(u"doc.txt"_s, kDocument));
    const QString saved = folder.path(u"new.ini"_s);
    edit(u"miNewCodeList"_s, [&](CodeListEditor& editor) {
        click(editor, u"btnAddCode"_s);
        set(editor, u"edtName"_s, u"Family"_s);
        set(editor, u"edtAbbr"_s, u"Fam"_s);
        click(editor, u"btnAddCode"_s);
        set(editor, u"edtName"_s, u"Place"_s);
        set(editor, u"edtAbbr"_s, u"Plc"_s);
        editor.selectEntry(0);
        click(editor, u"btnAddSeparator"_s);
        choice = saved; // the first save asks where
        click(editor, u"btnSaveCodeList"_s);
        EXPECT_EQ(editor.path(), saved);
    });
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The file reads back as written, the tags suggested from the abbreviations.
    IniReader reader(saved, NarrowCodePage::system());
    TTagArray read;
    LoadTagFile(reader, read);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].Name, u"Family"_s);
    EXPECT_EQ(read[0].BeginTag, u"<FAM>"_s);
    EXPECT_EQ(read[0].EndTag, u"</FAM>"_s);
    EXPECT_TRUE(read[1].isSeparator());
    EXPECT_EQ(read[2].EndTag, u"</PLC>"_s);
    // Loaded as the Code List command loads it: panel, buttons, status line.
    EXPECT_EQ(codeButtons(), (QStringList{u"Fam"_s, u"|"_s, u"Plc"_s}));
    EXPECT_TRUE(find<QWidget>(u"plTag"_s)->isVisible());
    EXPECT_EQ(form.panelText(1), u"new.ini"_s);
    EXPECT_EQ(form.tags().size(), 3);
}

TEST_F(CodeListEditorTest, UnchangedListIsSavedByteForByte) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) { click(editor, u"btnSaveCodeList"_s); });
    EXPECT_EQ(TempFolder::read(codesPath), QByteArray(kCodes));
}

TEST_F(CodeListEditorTest, TypedFieldsAreSavedTrimmedUnderTheirKeys) {
    open(folder.write(u"doc.txt"_s, kDocument));
    codesPath = folder.write(u"codes.ini"_s, "[Code]\r\nbegin=<C>\r\nregExprCase= TRUE \r\n");
    loadCodes(codesPath);
    const struct {
        const char* field;
        const char* typed;
    } typed[] = {
        {"edtAbbr", " Cd "},    {"edtEnd", "\t</C> "},         {"edtColor", " 00ff80"},
        {"edtIcon", "c.ico  "}, {"edtDescription", " about "}, {"edtExpression", " \\bc\\b "},
    };
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(0);
        for (const auto& [field, text] : typed)
            set(editor, QString::fromLatin1(field), QString::fromLatin1(text));
        click(editor, u"btnSaveCodeList"_s);
    });
    // The case switch was not touched: its text stays as written.
    QByteArray expected = "[Code]\r\nbegin=<C>\r\nregExprCase= TRUE \r\nabbr=Cd\r\nend=</C>\r\n"
                          "color=00ff80\r\nico=c.ico\r\ndescription=about\r\nregExpr=\\bc\\b\r\n";
    EXPECT_EQ(TempFolder::read(codesPath), expected);

    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(0);
        in<QCheckBox>(editor, u"chkCase"_s)->click();
        click(editor, u"btnSaveCodeList"_s);
    });
    expected.replace("regExprCase= TRUE ", "regExprCase= false ");
    EXPECT_EQ(TempFolder::read(codesPath), expected);
    EXPECT_EQ(form.tags()[0].Color, rgbColor(0x00, 0xFF, 0x80));
}

TEST_F(CodeListEditorTest, IndentOutdentAndMemoAreSavedWithTheCode) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(2); // Place, below the separator
        EXPECT_FALSE(in<QPushButton>(editor, u"btnOutdent"_s)->isEnabled()) << "at the top";
        click(editor, u"btnIndent"_s);
        EXPECT_EQ(in<QLineEdit>(editor, u"edtParent"_s)->text(), u"Family"_s)
            << "under its sibling above, past the separator";
        EXPECT_EQ(in<QListWidget>(editor, u"lstEntries"_s)->item(2)->text(), u"    Plc  Place"_s)
            << "shown under its parent";
        EXPECT_TRUE(in<QPushButton>(editor, u"btnOutdent"_s)->isEnabled());
        in<QPlainTextEdit>(editor, u"edtMemo"_s)->setPlainText(u"Where they live\nand \\ why"_s);
        click(editor, u"btnSaveCodeList"_s);
    });
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    TTagArray read;
    LoadTagFile(IniReader(codesPath, NarrowCodePage::system()), read);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[2].Parent, u"Family"_s);
    EXPECT_EQ(read[2].Memo, u"Where they live\nand \\ why"_s);
    EXPECT_EQ(read[0].Parent, QString()) << "the other codes are as they were";

    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(2);
        EXPECT_EQ(in<QPlainTextEdit>(editor, u"edtMemo"_s)->toPlainText(),
                  u"Where they live\nand \\ why"_s);
        click(editor, u"btnOutdent"_s);
        click(editor, u"btnSaveCodeList"_s);
    });
    LoadTagFile(IniReader(codesPath, NarrowCodePage::system()), read);
    EXPECT_EQ(read[2].Parent, QString());
}

// Drags `row` of the editor's list and lets it go on the middle of row `onto`, as the mouse
// does, with the data the list gives the drag.
void dropOnto(QListWidget* list, int row, int onto) {
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(row, 0)}));
    const QPoint at = list->visualItemRect(list->item(onto)).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
}

TEST_F(CodeListEditorTest, ACodeDroppedOntoAnotherBecomesItsSubCode) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        auto* list = in<QListWidget>(editor, u"lstEntries"_s);
        dropOnto(list, 2, 0); // Place onto Family
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->item(1)->text().contains(u"Place"_s); }))
            << "moved under Family, above the separator";
        EXPECT_EQ(list->item(1)->text(), u"    Plc  Place"_s);
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(in<QLineEdit>(editor, u"edtParent"_s)->text(), u"Family"_s);

        // Family onto its own sub-code would make a loop: nothing changes.
        dropOnto(list, 0, 1);
        QApplication::processEvents();
        EXPECT_EQ(list->item(0)->text(), u"Fam  Family"_s);
        EXPECT_EQ(list->item(1)->text(), u"    Plc  Place"_s);

        // A parent that is no code is said beside the field, and the code stands at the top.
        set(editor, u"edtParent"_s, u"Nobody"_s);
        EXPECT_TRUE(
            in<QLabel>(editor, u"edtParentWarning"_s)->text().contains(u"no code of the list"_s));
        set(editor, u"edtParent"_s, u"Family"_s);
        EXPECT_TRUE(in<QLabel>(editor, u"edtParentWarning"_s)->isHidden());
        click(editor, u"btnSaveCodeList"_s);
    });
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    TTagArray read;
    LoadTagFile(IniReader(codesPath, NarrowCodePage::system()), read);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[1].Name, u"Place"_s);
    EXPECT_EQ(read[1].Parent, u"Family"_s);
    EXPECT_TRUE(read[2].isSeparator());
}

TEST_F(CodeListEditorTest, NewColourRecoloursTheSegmentsAndKeepsTheUnsavedMark) {
    ready();
    view().setSelStart(rich().textLength());
    view().replaceSelection(u" Edited."_s);
    ASSERT_TRUE(form.panelText(2).endsWith(u'*'));
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(0);
        set(editor, u"edtColor"_s, u"FF8000"_s);
        click(editor, u"btnSaveCodeList"_s);
    });
    // TColor layout: red in the lowest byte.
    EXPECT_EQ(rich().attributesAt(at(u"mother"_s)).color, 0x0080FF);
    EXPECT_EQ(rich().attributesAt(at(u"home"_s)).color, 0x00FF00);
    EXPECT_TRUE(form.panelText(2).endsWith(u'*')) << "the user's edit is still unsaved";
    // Only the colour's line changed in the file; the comment stayed.
    QByteArray expected(kCodes);
    expected.replace("color=0000FF", "color=FF8000");
    EXPECT_EQ(TempFolder::read(codesPath), expected);
}

TEST_F(CodeListEditorTest, TesterShowsErrorPlaceAndMatchesThatSelectInTheDocument) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(2); // Place: the family words are not its segments yet
        set(editor, u"edtExpression"_s, u"(moth|fath"_s);
        auto* error = in<QLabel>(editor, u"lblExpressionError"_s);
        EXPECT_FALSE(error->isHidden());
        EXPECT_TRUE(error->text().contains(u"background-color"_s)) << "the place is marked";
        EXPECT_TRUE(in<QListWidget>(editor, u"lstMatches"_s)->count() == 0);

        set(editor, u"edtExpression"_s, u"(moth|fath)er"_s);
        editor.waitForTester();
        EXPECT_TRUE(error->isHidden());
        EXPECT_EQ(in<QLabel>(editor, u"lblMatchCount"_s)->text(), u"2 matches in the document."_s);
        auto* matches = in<QListWidget>(editor, u"lstMatches"_s);
        ASSERT_EQ(matches->count(), 2);
        EXPECT_TRUE(matches->item(1)->text().contains(u"[father]"_s))
            << matches->item(1)->text().toStdString();
        const QRect place = matches->visualItemRect(matches->item(1));
        QTest::mouseClick(matches->viewport(), Qt::LeftButton, {}, place.center());
        EXPECT_EQ(view().selText(), u"father"_s);

        // Case-sensitive: the capital letters no longer match.
        set(editor, u"edtExpression"_s, u"MOTHER"_s);
        in<QCheckBox>(editor, u"chkCase"_s)->setChecked(true);
        editor.waitForTester();
        EXPECT_EQ(in<QLabel>(editor, u"lblMatchCount"_s)->text(), u"0 matches in the document."_s);
        answers = {Answer::No};
    });
    EXPECT_EQ(questions, QStringList{u"Save the changes to the code list?"_s});
    EXPECT_EQ(TempFolder::read(codesPath), QByteArray(kCodes)) << "closed without saving";
}

TEST_F(CodeListEditorTest, TesterCountsOnlyWhatAutoCodeWouldWrap) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        // "fam" stands only in tags, mother and father are already Family's segments; "home"
        // is another code's segment, which Family may code inside.
        editor.selectEntry(0);
        set(editor, u"edtExpression"_s, u"(moth|fath)er|fam|home"_s);
        editor.waitForTester();
        EXPECT_EQ(in<QLabel>(editor, u"lblMatchCount"_s)->text(), u"1 match in the document."_s);
        auto* matches = in<QListWidget>(editor, u"lstMatches"_s);
        ASSERT_EQ(matches->count(), 1);
        EXPECT_TRUE(matches->item(0)->text().contains(u"<PL>[home]</PL>"_s))
            << matches->item(0)->text().toStdString();
        answers = {Answer::No};
    });
}

TEST_F(CodeListEditorTest, RenamedTagsFollowIntoTheDocumentAsOneUndoStep) {
    ready();
    const QString before = rich().text();
    answers = {Answer::Yes};
    renameFamilyTags();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(u"4"_s)) << questions[0].toStdString();
    QString renamed = before;
    renamed.replace(u"FAM>"_s, u"FAMILY>"_s);
    EXPECT_EQ(rich().text(), renamed);
    // The new tags are the code's: its segments keep its colour.
    EXPECT_EQ(rich().attributesAt(at(u"mother"_s)).color, 0xFF0000);
    rich().undo();
    EXPECT_EQ(rich().text(), before);
}

TEST_F(CodeListEditorTest, RenamedTagsStayWhenTheUserSaysNo) {
    ready();
    const QString before = rich().text();
    answers = {Answer::No};
    renameFamilyTags();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(rich().text(), before);
    EXPECT_EQ(form.tags()[0].BeginTag, u"<FAMILY>"_s);
}

TEST_F(CodeListEditorTest, DraggedAndMovedEntriesAreSavedInTheirNewOrder) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        auto* list = in<QListWidget>(editor, u"lstEntries"_s);
        // A drag of Family below Place, as the list view does it.
        ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        EXPECT_EQ(list->item(2)->text(), u"Fam  Family"_s);
        // Then Family one up again with the button.
        editor.selectEntry(2);
        click(editor, u"btnMoveUp"_s);
        click(editor, u"btnSaveCodeList"_s);
    });
    QStringList names;
    for (const TTagInfo& tag : form.tags())
        names.append(tag.Name);
    EXPECT_EQ(names, (QStringList{u"-"_s, u"Family"_s, u"Place"_s}));
    // Family took its lines along; the comment before the first section stayed first.
    EXPECT_EQ(TempFolder::read(codesPath),
              QByteArray("; family and places\r\n[-]\r\n"
                         "[Family]\r\nabbr=Fam\r\nbegin=<FAM>\r\nend=</FAM>\r\ncolor=0000FF\r\n"
                         "[Place]\r\nabbr=Plc\r\nbegin=<PL>\r\nend=</PL>\r\ncolor=00FF00\r\n"));
}

TEST_F(CodeListEditorTest, ContextMenuAndDoubleClickOpenTheEditor) {
    ready();
    // The editor's context menu ends with the item, after a separator.
    const QList<QAction*> items = find<QMenu>(u"PopMenu"_s)->actions();
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items.last()->objectName(), u"miEditCodeList"_s);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());

    // A double-click on Place's button: its first click codes the selection, which the
    // double-click takes back before the editor opens at Place.
    const QString before = rich().text();
    const QString unsaved = form.panelText(2);
    view().setSelStart(at(u"too"_s));
    view().setSelLength(3);
    auto* place = codeBar()->findChild<QToolButton*>(u"tb2"_s);
    ASSERT_NE(place, nullptr);
    qsizetype openedAt = -1;
    prompts.codeListEditor = [&](CodeListEditor& editor) {
        openedAt = in<QListWidget>(editor, u"lstEntries"_s)->currentRow();
    };
    QTest::mouseClick(place, Qt::LeftButton);
    ASSERT_NE(rich().text(), before);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5),
                            place->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(place, &doubleClick);
    EXPECT_EQ(openedAt, 2);
    EXPECT_EQ(rich().text(), before);
    EXPECT_EQ(form.panelText(2), unsaved);
}

TEST_F(CodeListEditorTest, EditIsDisabledUntilAListIsLoaded) {
    open(folder.write(u"doc.txt"_s, kDocument));
    EXPECT_FALSE(
        button(u"btnLoadTag"_s)->menu()->findChild<QAction*>(u"miEditCodeList"_s)->isEnabled());
    loadCodes(folder.write(u"codes.ini"_s, kCodes));
    EXPECT_TRUE(
        button(u"btnLoadTag"_s)->menu()->findChild<QAction*>(u"miEditCodeList"_s)->isEnabled());
}

TEST_F(CodeListEditorTest, WarningsShowBesideTheFieldsWithoutBlockingTheSave) {
    ready();
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(2);
        set(editor, u"edtName"_s, u"Family"_s);
        set(editor, u"edtBegin"_s, u"<FAM>"_s);
        set(editor, u"edtAbbr"_s, u"Placed"_s);
        EXPECT_FALSE(in<QLabel>(editor, u"edtNameWarning"_s)->isHidden());
        EXPECT_FALSE(in<QLabel>(editor, u"edtBeginWarning"_s)->isHidden());
        EXPECT_TRUE(in<QLabel>(editor, u"edtAbbrWarning"_s)->text().contains(u"\"Plac\""_s));
        click(editor, u"btnSaveCodeList"_s);
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ASSERT_EQ(form.tags().size(), 3);
    EXPECT_EQ(form.tags()[2].Name, u"Family"_s);
    EXPECT_EQ(form.tags()[2].Abbr, u"Plac"_s);
}

} // namespace

TEST_F(CodeListEditorTest, UnicodeBoxFoldsEveryScriptAndNewCodesHaveIt) {
    open(folder.write(u"doc.txt"_s, "\xEF\xBB\xBF\xC3\x9C"
                                    "ber den Umzug, \xC3\xBC"
                                    "ber alles."));
    codesPath = folder.write(u"codes.ini"_s, kCodes);
    loadCodes(codesPath);
    edit(u"miEditCodeList"_s, [&](CodeListEditor& editor) {
        editor.selectEntry(2);
        auto* unicode = in<QCheckBox>(editor, u"chkUnicode"_s);
        EXPECT_FALSE(unicode->isChecked()) << "a list without the key matches as it always did";
        set(editor, u"edtExpression"_s, u"\u00FCber"_s);
        editor.waitForTester();
        EXPECT_EQ(in<QLabel>(editor, u"lblMatchCount"_s)->text(), u"1 match in the document."_s);
        QTest::mouseClick(unicode, Qt::LeftButton, {}, QPoint(4, unicode->height() / 2));
        ASSERT_TRUE(unicode->isChecked());
        editor.waitForTester();
        EXPECT_EQ(in<QLabel>(editor, u"lblMatchCount"_s)->text(), u"2 matches in the document."_s);

        click(editor, u"btnAddCode"_s);
        EXPECT_TRUE(unicode->isChecked()) << "a code made here reads every script";
        click(editor, u"btnSaveCodeList"_s);
    });
    IniReader reader(codesPath, NarrowCodePage::system());
    TTagArray read;
    LoadTagFile(reader, read);
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(read[0].RegExprUnicode, QString()) << "an untouched code gains no key";
    EXPECT_EQ(read[2].RegExprUnicode, u"true"_s);
    EXPECT_EQ(read[3].RegExprUnicode, u"true"_s);
    EXPECT_TRUE(TempFolder::read(codesPath).startsWith(
        "; family and places\r\n[Family]\r\nabbr=Fam\r\nbegin=<FAM>\r\nend=</FAM>\r\n"))
        << "the lines of other codes stay as written";
}
