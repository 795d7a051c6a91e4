// The status line on its own: its panels by number, the status word, and the note that says
// what the open document's file left out going when another document opens.
#include "app/statusline.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StatusLine, PanelsByNumberTheWordInPanelZeroAndTheDocumentsNote) {
    StatusLine line;
    line.setStatusWord(u"Doc"_s);
    line.setPanelText(1, u"codes.ini"_s);
    line.setPanelText(2, u"/work/anna.txt*"_s);
    EXPECT_EQ(line.statusWord(), u"Doc"_s);
    for (int panel = 0; panel < 3; ++panel) {
        auto* label = line.findChild<QLabel*>(u"StatusPanel%1"_s.arg(panel));
        ASSERT_NE(label, nullptr) << panel;
        EXPECT_EQ(label->text(), line.panelText(panel));
    }
    EXPECT_EQ(line.panelText(0), u"Doc"_s);
    EXPECT_EQ(line.panelText(1), u"codes.ini"_s);
    EXPECT_EQ(line.panelText(2), u"/work/anna.txt*"_s);

    // A note about the document goes when another opens; any other note stays.
    auto* note = line.findChild<QLabel*>(u"StatusNote"_s);
    ASSERT_NE(note, nullptr);
    line.showNote(u"/work/anna.docx: a chart was left out"_s, u"anna.docx: a chart was left out"_s,
                  true);
    EXPECT_EQ(note->text(), u"anna.docx: a chart was left out"_s);
    EXPECT_EQ(note->toolTip(), u"/work/anna.docx: a chart was left out"_s);
    line.clearDocumentNote();
    EXPECT_TRUE(note->toolTip().isEmpty());
    line.showNote(u"Report written to /work/report.htm"_s);
    line.clearDocumentNote();
    EXPECT_EQ(note->toolTip(), u"Report written to /work/report.htm"_s);
}

} // namespace
