// Word and OpenDocument files in the window: opened with a note of what was left out, unsaved
// until saved under a new name, never written themselves; a file that cannot be read leaves
// the open document as it was.
#include "tests/app/mainwindowfixture.h"
#include "tests/officedoc/officedocxml.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace officexml;

namespace {

class OfficeDocumentWindow : public MainWindowTest {
protected:
    // Saving is for coding: it opens with the first code list.
    void loadACodeList() {
        loadCodes(folder.write(u"codes.ini"_s, "[A]\nbegin=<A>\nend=</A>\ncolor=FF0000\n"));
    }
    QString note() { return find<QLabel>(u"StatusNote"_s)->toolTip(); }
};

TEST_F(OfficeDocumentWindow, OpensUnsavedAndSavesOnlyUnderANewName) {
    const QByteArray word = docx("<w:p><w:r><w:t>&lt;A&gt;coded&lt;/A&gt;</w:t></w:r><w:r>"
                                 "<w:footnoteReference w:id=\"1\"/></w:r></w:p>");
    const QString path = folder.write(u"interview.docx"_s, word);
    open(path);
    EXPECT_EQ(rich().text(), u"<A>coded</A>"_s);
    EXPECT_EQ(panels(), (QStringList{u"Unsaved"_s, QString(), path + u'*'}));
    EXPECT_EQ(note(), u"\"%1\": not read: 1 footnote."_s.arg(path));
    loadACodeList();
    EXPECT_EQ(panels().value(2), QString(path + u'*')) << "still unsaved with a code list";

    // Quick Save has no format to write the file back in: it asks, proposing RTF beside it.
    QString proposedName;
    QString proposedFilter;
    const QString saved = folder.path(u"interview.rtf"_s);
    prompts.fileDialog = [&](QFileDialog& dialog) {
        proposedName = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        proposedFilter = dialog.selectedNameFilter();
        dialog.selectFile(saved);
        return true;
    };
    find<QAction>(u"miQuickSave"_s)->trigger();
    EXPECT_EQ(proposedName, u"interview.rtf"_s);
    EXPECT_TRUE(proposedFilter.startsWith(u"Rich Text Format"_s)) << proposedFilter.toStdString();
    EXPECT_EQ(TempFolder::read(path), word) << "the original is never written";
    EXPECT_TRUE(TempFolder::read(saved).startsWith("{\\rtf1"));
    EXPECT_EQ(panels(), (QStringList{u"Saved"_s, u"codes.ini"_s, saved}));
}

// What a Word file left out is its own note: the file's name shows however long its path,
// the whole note is a click away, and the next document does not inherit it.
TEST_F(OfficeDocumentWindow, EachDocumentHasItsOwnNoteReadableWhole) {
    const QString deep = u"transcripts of the second round of interviews/spring/Berlin"_s;
    QDir(folder.path(QString())).mkpath(deep);
    const QString path = folder.write(
        deep + u"/interview-11.docx"_s,
        docx("<w:p><w:r><w:t>text</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
             "<w:r><w:endnoteReference w:id=\"1\"/></w:r>"
             "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>"));
    open(path);
    auto* label = find<QLabel>(u"StatusNote"_s);
    const QString whole = note();
    ASSERT_TRUE(whole.contains(path)) << whole.toStdString();
    EXPECT_TRUE(label->text().contains(u"interview-11.docx"_s)) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->maximumWidth());

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{whole}) << "a click shows the note whole";

    answers = {Answer::No}; // the Word document is unsaved until saved under a new name
    open(folder.write(u"plain.txt"_s, "nothing left out"));
    ASSERT_EQ(form.panelText(2), folder.path(u"plain.txt"_s));
    EXPECT_EQ(label->text(), QString()) << "the Word file's note stays with it";
    EXPECT_EQ(note(), QString());
    messages.clear();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OfficeDocumentWindow, ChoosingTheOriginalNameStillWritesANewFile) {
    const QByteArray writer = odt("<text:p>text</text:p>");
    const QString path = folder.write(u"notes.odt"_s, writer);
    open(path);
    EXPECT_EQ(note(), QString()) << "nothing was left out";
    loadACodeList();
    choice = path;
    filterChoice = 1; // Unicode text
    button(u"btnSaveAs"_s)->click();
    EXPECT_EQ(TempFolder::read(path), writer);
    EXPECT_EQ(panels().value(2), QString(path + u".txt"_s));
}

TEST_F(OfficeDocumentWindow, AFileThatCannotBeReadKeepsTheOpenDocument) {
    const QString text = folder.write(u"a.txt"_s, "kept\r\n");
    open(text);
    const QStringList before = panels();
    open(folder.write(u"broken.docx"_s, zipped({{u"word/document.xml"_s, "<!DOCTYPE x []><x/>"}})));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(u"broken.docx"_s) &&
                messages.first().contains(u"DOCTYPE"_s))
        << messages.first().toStdString();
    EXPECT_EQ(rich().text(), u"kept\r\n"_s);
    EXPECT_EQ(panels(), before);
}

} // namespace
