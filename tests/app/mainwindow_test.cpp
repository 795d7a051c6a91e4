#include "app/about.h"
#include "app/mainwindow.h"
#include "app/richeditor.h"
#include "tests/app/mainwindowfixture.h"
#include "tests/testutil.h"
#include "text/messages.h"
#include "text/programfiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const char kCodeList[] = "[Opinion]\nabbr=Opinion\nbegin=<OP>\nend=</OP>\ncolor=0000FF\n"
                         "description=What people think\n"
                         "[-]\n"
                         "[Place]\nabbr=Pl&c\nbegin=<PL>\nend=</PL>\ncolor=00FF00\n"
                         "[-]\n"
                         "[Quote]\nbegin=<Q>\nend=</Q>\ncolor=FF0000\nico=missing.ico\n";

TEST_F(MainWindowTest, StartsWithOnlyOpenAndAboutUsable) {
    EXPECT_EQ(form.windowTitle(), u"Tessmark 1.1"_s);
    EXPECT_TRUE(button(u"btnOpen"_s)->isEnabled());
    EXPECT_TRUE(button(u"btnAbout"_s)->isEnabled());
    for (const QString& name :
         {u"btnLoadTag"_s, u"btnAutoTag"_s, u"btnSaveAs"_s, u"btnStat"_s, u"btnSearch"_s})
        EXPECT_FALSE(button(name)->isEnabled()) << name.toStdString();
    EXPECT_FALSE(find<RichEditor>(u"rdtText"_s)->isEnabled());
    EXPECT_EQ(rich().text(), QString());
    EXPECT_FALSE(find<QWidget>(u"plTag"_s)->isVisible());
    EXPECT_FALSE(find<QTimer>(u"Timer1"_s)->isActive());
    EXPECT_EQ(panels(), QStringList({QString(), QString(), QString()}));
    const QStringList captions{u"Open File"_s,  u"Code List"_s, u"Auto Code"_s, u"Save"_s,
                               u"Statistics"_s, u"Search"_s,    u"About"_s};
    QStringList shown;
    for (QToolButton* b : find<QWidget>(u"tbrMenu"_s)
                              ->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!b->text().isEmpty())
            shown.append(b->text());
    EXPECT_EQ(shown, captions);
}

TEST_F(MainWindowTest, EveryChangeMarksTheDocumentUnsaved) {
    rich().setText(u"x"_s);
    EXPECT_EQ(panels(), QStringList({u"Unsaved"_s, QString(), u"*"_s}));
    rich().setText(u"y"_s);
    EXPECT_EQ(form.panelText(2), u"*"_s);
}

TEST_F(MainWindowTest, OpenReadsEveryEncodingAndShowsThePath) {
    const QString expected = u"Zeile \u00E9\u4E2D\r\nzwei\r\n"_s;
    const std::pair<QString, QByteArray> files[] = {
        {u"le.txt"_s, QByteArray("\xFF\xFE"
                                 "Z\0e\0i\0l\0e\0 \0\xE9\0\x2D\x4E\n\0z\0w\0e\0i\0",
                                 28)},
        {u"be.txt"_s, QByteArray("\xFE\xFF\0Z\0e\0i\0l\0e\0 \0\xE9\x4E\x2D\0\r\0z\0w\0e\0i", 28)},
        {u"u8.txt"_s, "\xEF\xBB\xBFZeile \xC3\xA9\xE4\xB8\xAD\r\nzwei\r\n"},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = folder.write(name, bytes);
        open(path);
        EXPECT_EQ(rich().text(), expected) << name.toStdString();
        EXPECT_EQ(panels(), QStringList({u"Doc"_s, QString(), path}));
        EXPECT_TRUE(button(u"btnLoadTag"_s)->isEnabled());
    }
    // Without a signature: the narrow code page.
    open(folder.write(u"narrow.txt"_s, "caf\xE9\rdeux"));
    EXPECT_EQ(rich().text(), u"caf\u00E9\r\ndeux\r\n"_s);
    EXPECT_EQ(dialogFolders.last(), QDir(programFolder()).absolutePath());
    EXPECT_EQ(dialogFilters.last(), QString::fromUtf16(kDocumentFilter));
    EXPECT_FALSE(find<RichEditor>(u"rdtText"_s)->isEnabled()); // until a code list is loaded
}

TEST_F(MainWindowTest, ThePathDecidesBetweenTextAndRtf) {
    // A name in capitals takes the RTF path; what is not RTF is still read by its signature,
    // so a UTF-16 file is not read byte by byte as narrow text.
    open(folder.write(u"caps.TXT"_s, "\xEF\xBB\xBFx"));
    EXPECT_EQ(rich().text(), u"x"_s);
    open(folder.write(u"NOTES.TXT"_s, QByteArray("\xFF\xFEn\0\xE9\0", 6)));
    EXPECT_EQ(rich().text(), u"n\u00E9"_s);
    open(folder.write(u"narrow.TXT"_s, "caf\xE9"));
    EXPECT_EQ(rich().text(), u"caf\u00E9"_s);
    open(folder.write(u"doc.rtf"_s, "{\\rtf1 a\\par b}"));
    EXPECT_EQ(rich().text(), u"a\r\nb"_s);
}

TEST_F(MainWindowTest, CancelAndMissingFile) {
    const QString path = folder.write(u"doc.txt"_s, "text");
    open(path);
    rich().setText(u"edited"_s);
    choice.reset();
    answers = {Answer::No}; // the edit may go, but the dialog is cancelled
    button(u"btnOpen"_s)->click();
    EXPECT_EQ(panels(), QStringList({u"Doc"_s, QString(), path + u"*"_s}));
    EXPECT_EQ(rich().text(), u"edited"_s);

    answers = {Answer::No};
    open(folder.path(u"gone.txt"_s));
    EXPECT_EQ(questions, QStringList(2, u"Save the file?"_s));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"error: Cannot open file \""_s))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(u"."_s));
    EXPECT_EQ(rich().text(), u"edited"_s) << "a file that cannot be read replaces nothing";
    EXPECT_EQ(form.panelText(2), path + u"*"_s);
}

TEST_F(MainWindowTest, BlankDocumentKeepsCodeListDisabled) {
    open(folder.write(u"blank.txt"_s, " \t\r\n\r\n  "));
    EXPECT_FALSE(button(u"btnLoadTag"_s)->isEnabled());
}

TEST_F(MainWindowTest, CodeListBuildsTheViewsAndReadiesTheWindow) {
    open(folder.write(u"doc.txt"_s, "I <OP>think</OP> so"));
    rich().setText(rich().text() + u"!"_s); // modified: panel 2 ends with "*"
    view().setSelStart(5);
    view().setSelLength(4);
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    loadCodes(codes);
    // Coloured, the document shows from its start: the caret there, nothing selected.
    EXPECT_EQ(view().selStart(), 0);
    EXPECT_EQ(view().selLength(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(dialogFilters.last(), u"Tagset File(*.ini)"_s);
    EXPECT_EQ(form.panelText(0), u"Doc"_s);
    EXPECT_EQ(form.panelText(1), u"codes.ini"_s);
    EXPECT_TRUE(form.panelText(2).endsWith(u'*')) << "a change made before the list stays";
    EXPECT_TRUE(find<QWidget>(u"plTag"_s)->isVisible());
    EXPECT_TRUE(find<QTimer>(u"Timer1"_s)->isActive());
    EXPECT_TRUE(find<RichEditor>(u"rdtText"_s)->isEnabled());
    for (const QString& name : {u"btnAutoTag"_s, u"btnSaveAs"_s, u"btnStat"_s, u"btnSearch"_s})
        EXPECT_TRUE(button(name)->isEnabled()) << name.toStdString();

    QLayout* bar = codeBar()->layout();
    ASSERT_EQ(bar->count(), 5);
    const auto* opinion = qobject_cast<QToolButton*>(bar->itemAt(0)->widget());
    ASSERT_NE(opinion, nullptr);
    EXPECT_EQ(opinion->objectName(), u"tb0"_s);
    EXPECT_EQ(opinion->text(), u"Opin"_s);
    EXPECT_EQ(opinion->toolTip(), u"Opinion(Opin): <OP>...</OP>\n\rNotes: What people think"_s);
    EXPECT_EQ(bar->itemAt(1)->widget()->width(), 15);
    EXPECT_EQ(qobject_cast<QToolButton*>(bar->itemAt(2)->widget())->text(), u"Pl&&c"_s);
    EXPECT_EQ(qobject_cast<QToolButton*>(bar->itemAt(4)->widget())->toolTip(),
              u"Quote(): <Q>...</Q>"_s);
    const QList<QAction*> items = find<QMenu>(u"PopMenu"_s)->actions();
    ASSERT_EQ(items.size(), 5 + 13)
        << "the five entries, then a separator, Undo, Redo, a separator, Edit Code List";
    EXPECT_EQ(items[0]->text(), u"Opinion(Opin): <OP>...</OP>"_s);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[4]->objectName(), u"mi4"_s);
    // The document was highlighted.
    EXPECT_EQ(rich().attributesAt(3).color, 0xFF0000);
    EXPECT_EQ(rich().attributesAt(3).pointSize, 9);
}

// A list whose codes name parents shows each code under its parent, where the list has
// it: the buttons and items keep their places, captions and clicks.
TEST_F(MainWindowTest, CodesOfATreeStandUnderTheirParents) {
    open(folder.write(u"doc.txt"_s, "my mother and father"));
    const QByteArray flat = "[Family]\nabbr=Fam\nbegin=<F>\nend=</F>\n"
                            "[Mother]\nabbr=Mum\nbegin=<M>\nend=</M>\n"
                            "[Father]\nabbr=Dad\nbegin=<D>\nend=</D>\n"
                            "[-]\n[Work]\nabbr=Work\nbegin=<W>\nend=</W>\n";
    loadCodes(folder.write(u"flat.ini"_s, flat));
    const int flatMenuWidth = find<QMenu>(u"PopMenu"_s)->sizeHint().width();
    QByteArray tree = flat;
    tree.replace("[Mother]\n", "[Mother]\nparent=Family\n")
        .replace("[Father]\n", "[Father]\nparent=Family\n");
    loadCodes(folder.write(u"tree.ini"_s, tree));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    QLayout* bar = codeBar()->layout();
    ASSERT_EQ(bar->count(), 5);
    const QStringList names{u"tb0"_s, u"tb1"_s, u"tb2"_s, u"tb3"_s, u"tb4"_s};
    const QList<int> widths{75, 87, 87, 15, 75}; // a child stands 12 pixels further in
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar->itemAt(i)->widget()->objectName(), names[i]);
        EXPECT_EQ(bar->itemAt(i)->widget()->width(), widths[i]) << i;
    }
    EXPECT_EQ(qobject_cast<QToolButton*>(bar->itemAt(1)->widget())->text(), u"Mum"_s);
    const QList<QAction*> items = find<QMenu>(u"PopMenu"_s)->actions();
    EXPECT_EQ(items[1]->text(), u"Mother(Mum): <M>...</M>"_s) << "the caption is whole";
    EXPECT_GT(find<QMenu>(u"PopMenu"_s)->sizeHint().width(), flatMenuWidth)
        << "the items under a parent stand further in";

    // A child's button and item still code with their own entry.
    view().setSelStart(3);
    view().setSelLength(6);
    qobject_cast<QToolButton*>(bar->itemAt(1)->widget())->click();
    EXPECT_TRUE(rich().text().startsWith(u"my <M>mother</M>"_s)) << rich().text().toStdString();
    view().setSelStart(rich().text().indexOf(u"father"_s));
    view().setSelLength(6);
    items[2]->trigger();
    EXPECT_TRUE(rich().text().contains(u"<D>father</D>"_s)) << rich().text().toStdString();

    // The code tree report lists them in tree order and opens in the browser.
    find<QAction>(u"miCodeTreeReport"_s)->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ASSERT_FALSE(urls.opened.isEmpty());
    const QString page = QString::fromUtf8(TempFolder::read(urls.opened.last().toLocalFile()));
    EXPECT_TRUE(page.contains(u"<h1>Code tree of tree.ini</h1>"_s));
    EXPECT_LT(page.indexOf(u"Family</td>"_s), page.indexOf(u"Mother</td>"_s));
    EXPECT_TRUE(page.contains(u"<td class=\"s\">2</td>"_s)) << "Family with Mother and Father";
}

TEST_F(MainWindowTest, EmptyAndSeparatorOnlyLists) {
    open(folder.write(u"doc.txt"_s, "text"));
    // An empty file holds no code: it is refused as the command line refuses it.
    const QString empty = folder.write(u"empty.ini"_s, "");
    loadCodes(empty);
    EXPECT_EQ(messages,
              QStringList{u"error: Failed! The code list \"%1\" holds no code."_s.arg(empty)});
    EXPECT_TRUE(form.tags().isEmpty());
    EXPECT_FALSE(find<QWidget>(u"plTag"_s)->isVisible());
    EXPECT_EQ(codeBar()->layout()->count(), 0);
    loadCodes(folder.write(u"seps.ini"_s, "[-]\n[-]\n"));
    EXPECT_EQ(codeBar()->layout()->count(), 2);
    EXPECT_EQ(codeBar()->findChildren<QToolButton*>().size(), 0);
    // The two separators, then the edit items after a separator of their own.
    EXPECT_EQ(find<QMenu>(u"PopMenu"_s)->actions().size(), 2 + 13);
}

TEST_F(MainWindowTest, FailedLoadsReportAndKeepTheListInUse) {
    open(folder.write(u"doc.txt"_s, "text"));
    loadCodes(folder.write(u"codes.ini"_s, kCodeList));
    const auto unchanged = [this] {
        EXPECT_EQ(form.panelText(1), u"codes.ini"_s);
        EXPECT_EQ(form.tags().size(), 5) << "no half-loaded table";
        EXPECT_EQ(codeBar()->layout()->count(), 5);
        EXPECT_EQ(find<QMenu>(u"PopMenu"_s)->actions().size(), 5 + 13);
        EXPECT_EQ(form.tags().first().Name, u"Opinion"_s);
    };
    // The bad entry comes after a good one, which must not replace the list in use.
    loadCodes(folder.write(u"bad.ini"_s, "[Good]\nbegin=<G>\n[A]\ncolor=#FF0000\n"));
    EXPECT_EQ(messages, QStringList({u"error: '$00F0#F' is not a valid integer value (the color "
                                     u"of code \"A\" in \"%1\")"_s.arg(
                                         QDir::toNativeSeparators(folder.path(u"bad.ini"_s)))}));
    unchanged();

    messages.clear();
    folder.write(u"broken.ico"_s, "this is no icon");
    loadCodes(
        folder.write(u"icon.ini"_s, "[A]\nico=" + folder.path(u"broken.ico"_s).toUtf8() + "\n"));
    EXPECT_EQ(messages, QStringList({u"error: Icon image is not valid."_s}));
    unchanged();
}

TEST_F(MainWindowTest, ButtonAndMenuItemCodeWithTheirEntry) {
    open(folder.write(u"doc.txt"_s, "one two three"));
    loadCodes(folder.write(u"codes.ini"_s, kCodeList));
    view().setSelStart(4);
    view().setSelLength(3);
    qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(2)->widget())->click();
    EXPECT_EQ(rich().text(), u"one <PL>two</PL> three\r\n"_s);
    EXPECT_EQ(view().selStart(), 16);
    EXPECT_EQ(view().selLength(), 0);
    EXPECT_EQ(rich().attributesAt(4).color, 0x00FF00);
    EXPECT_EQ(rich().attributesAt(15).color, 0x00FF00);
    EXPECT_EQ(rich().attributesAt(16).color, 0);
    EXPECT_TRUE(form.panelText(2).endsWith(u'*'));

    // The menu item at the same position applies the same code; coding a coded segment
    // nests the tags.
    view().setSelStart(4);
    view().setSelLength(12);
    find<QMenu>(u"PopMenu"_s)->actions()[2]->trigger();
    EXPECT_EQ(rich().text(), u"one <PL><PL>two</PL></PL> three\r\n"_s);
    view().setSelStart(0);
    find<QMenu>(u"PopMenu"_s)->actions()[4]->trigger();
    EXPECT_EQ(rich().text(), u"<Q></Q>one <PL><PL>two</PL></PL> three\r\n"_s);
    EXPECT_EQ(view().selStart(), 7);
}

TEST_F(MainWindowTest, CodingAcrossLinesSelectsExactlyTheInsertedText) {
    open(folder.write(u"doc.txt"_s, "ab\r\ncd \U0001F600\r\nef"));
    loadCodes(folder.write(u"codes.ini"_s, kCodeList));
    view().setSelStart(1);
    view().setSelLength(9); // "b", CR LF, "cd ", the emoji (two units), CR
    const QString selected = view().selText();
    qobject_cast<QToolButton*>(codeBar()->layout()->itemAt(0)->widget())->click();
    EXPECT_EQ(rich().text(),
              u"a<OP>"_s + selected + u"</OP>"_s + rich().text().mid(1 + 4 + selected.size() + 5));
    const qsizetype end = 1 + 4 + selected.size() + 5;
    EXPECT_EQ(view().selStart(), end);
    EXPECT_EQ(rich().attributesAt(end - 1).color, 0xFF0000);
    EXPECT_EQ(rich().attributesAt(end).color, 0);
}

TEST_F(MainWindowTest, AboutOpensANewWindowEachTime) {
    button(u"btnAbout"_s)->click();
    button(u"btnAbout"_s)->click();
    const QList<TfrmAbout*> windows = form.findChildren<TfrmAbout*>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_TRUE(windows[0]->isVisible() && windows[1]->isVisible());
    EXPECT_FALSE(windows[0]->isModal());
    EXPECT_EQ(windows[0]->windowTitle(), u"About"_s);
    EXPECT_TRUE(form.isEnabled());
}

} // namespace
