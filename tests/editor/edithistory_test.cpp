// The undo history's own rules: which edits make one step, what ends the history, its cap.
#include "editor/edithistory.h"
#include "editor/richtext.h"
#include "tests/testutil.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class EditHistoryTest : public testing::Test {
protected:
    EditHistoryTest() {
        rich.setText(u"one two"_s);
        rich.enableHistory();
    }
    // Replaces `length` characters at `start` as one step.
    void replace(qsizetype start, qsizetype length, const QString& text, bool typing = false,
                 qsizetype reach = 0) {
        rich.setSelStart(start);
        rich.setSelLength(length);
        const RichText::EditStep step(rich, reach, typing);
        rich.replaceSelection(text);
    }
    int undoAll() {
        int steps = 0;
        while (rich.canUndo()) {
            rich.undo();
            ++steps;
        }
        return steps;
    }

    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
};

TEST_F(EditHistoryTest, TypingOnFromTheLastTypingIsOneStep) {
    replace(3, 0, u"a"_s, true);
    replace(4, 0, u"b"_s, true);
    replace(5, 0, u"c"_s, true);
    replace(0, 0, u"x"_s, true); // typed elsewhere: a step of its own
    EXPECT_EQ(rich.text(), u"xoneabc two"_s);
    rich.undo();
    EXPECT_EQ(rich.text(), u"oneabc two"_s);
    rich.undo();
    EXPECT_EQ(rich.text(), u"one two"_s);
    EXPECT_FALSE(rich.canUndo());
    rich.redo();
    EXPECT_EQ(rich.text(), u"oneabc two"_s);
}

TEST_F(EditHistoryTest, CodingStepsNeverJoin) {
    replace(0, 3, u"<A>one</A>"_s);
    replace(10, 0, u"!"_s);
    EXPECT_EQ(undoAll(), 2);
    EXPECT_EQ(rich.text(), u"one two"_s);
}

TEST_F(EditHistoryTest, ANewEditDropsWhatWasUndone) {
    replace(0, 3, u"1"_s);
    rich.undo();
    replace(4, 3, u"2"_s);
    EXPECT_FALSE(rich.canRedo());
    EXPECT_EQ(undoAll(), 1);
    EXPECT_EQ(rich.text(), u"one two"_s);
}

TEST_F(EditHistoryTest, AChangeOutsideAnyStepEndsTheHistory) {
    replace(0, 3, u"1"_s);
    rich.setText(u"changed behind the history's back"_s);
    EXPECT_FALSE(rich.canUndo());
}

TEST_F(EditHistoryTest, AChangeBeyondWhatWasCapturedEndsTheHistory) {
    replace(0, 3, u"1"_s);
    rich.setSelStart(0);
    {
        const RichText::EditStep step(rich, 1); // may touch one character around the caret
        rich.setSelLength(5);
        rich.replaceSelection(u"far"_s);
    }
    EXPECT_FALSE(rich.canUndo()) << "an undo would have restored the wrong text";
}

TEST_F(EditHistoryTest, KeepsTheNewestStepsUpToTheCap) {
    for (int i = 0; i < EditHistory::kMaxSteps + 5; ++i)
        replace(0, 0, u"x"_s);
    EXPECT_EQ(undoAll(), EditHistory::kMaxSteps);
    EXPECT_EQ(rich.text(), QString(5, u'x') + u"one two"_s);
}

TEST(EditHistory, DocumentsWithoutHistoryRecordNothing) {
    std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    {
        const RichText::EditStep step(rich, -1);
        rich.setText(u"x"_s);
    }
    EXPECT_FALSE(rich.canUndo());
}

} // namespace
