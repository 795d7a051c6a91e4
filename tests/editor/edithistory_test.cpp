// The undo history's own rules: which edits make one step, what ends the history, its cap.
#include "editor/edithistory.h"
#include "editor/richtext.h"
#include "tests/testutil.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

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

// The text and its runs of equal attributes, as the user sees them.
struct Runs {
    QString text;
    QList<std::pair<int, CharAttributes>> runs;
    bool operator==(const Runs&) const = default;
};

void PrintTo(const Runs& runs, std::ostream* out) {
    *out << runs.text.size() << " characters in " << runs.runs.size() << " runs and breaks";
}

Runs runsOf(const RichText& rich) {
    Runs shown{rich.text(), {}};
    for (QTextBlock block = rich.document()->begin(); block.isValid(); block = block.next()) {
        // The paragraph break's own attributes, which an empty line shows, as a run of none.
        shown.runs.append({0, attributesOf(block.charFormat(), rich.defaults())});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const CharAttributes attributes =
                attributesOf(it.fragment().charFormat(), rich.defaults());
            if (shown.runs.back().first > 0 && shown.runs.back().second == attributes)
                shown.runs.back().first += it.fragment().length();
            else
                shown.runs.append({it.fragment().length(), attributes});
        }
    }
    return shown;
}

// A document of several pieces' worth: one paragraph longer than two pieces with a
// surrogate pair where the first piece would end, then short paragraphs with a break where
// the second would end, and coloured runs across every such place.
class LargeStep : public testing::Test {
protected:
    static constexpr int kPiece = EditHistory::kPieceCharacters;

    LargeStep() {
        QTextCursor c(document.get());
        QString line(int(2.5 * kPiece), u'a');
        line[kPiece - 1] = QChar(0xD83D);
        line[kPiece] = QChar(0xDE00);
        c.insertText(line);
        while (c.position() < 3 * kPiece + 1000) {
            c.insertBlock();
            const int toCut = 2 * kPiece - c.position(); // the next break lands on the cut
            c.insertText(toCut > 0 && toCut <= 10 ? QString(toCut, u'b') : u"some words"_s);
        }
        for (int at = 500; at < c.position(); at += 2000) {
            c.setPosition(at);
            c.setPosition(at + 700, QTextCursor::KeepAnchor);
            c.mergeCharFormat(formatOf({u"Arial"_s, double(8 + at % 7), ColorValue(at), 1}));
        }
        for (const int cut : {kPiece, 2 * kPiece, 3 * kPiece}) {
            c.setPosition(cut - 5);
            c.setPosition(cut + 5, QTextCursor::KeepAnchor);
            QTextCharFormat red;
            red.setForeground(Qt::red);
            c.mergeCharFormat(red);
        }
        rich.enableHistory();
        before = runsOf(rich);
    }

    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
    Runs before;
};

// A whole-document step is copied in pieces; undo must put them back seamlessly, with no
// paragraph split or joined and no pair broken where two pieces meet.
TEST_F(LargeStep, WholeDocumentComesBackExactly) {
    int betweens = 0;
    {
        const RichText::EditStep step(rich, -1, false, false, [&betweens] { ++betweens; });
        rich.setText(u"new\r\ntext"_s);
    }
    EXPECT_GE(betweens, 3) << "the copy goes in pieces, with the window's turn between them";
    const Runs after = runsOf(rich);
    rich.undo();
    EXPECT_EQ(runsOf(rich), before);
    rich.redo();
    EXPECT_EQ(runsOf(rich), after);
    rich.undo();
    EXPECT_EQ(runsOf(rich), before);
}

// A step that may touch everything but changes a little in the middle keeps only the part
// it changed, cut from the pieces.
TEST_F(LargeStep, PartOfTheCopyComesBackExactly) {
    for (const int start : {kPiece - 3, 2 * kPiece - 10, kPiece + 100}) {
        {
            const RichText::EditStep step(rich, -1);
            QTextCursor c(document.get());
            c.setPosition(start);
            c.setPosition(start + kPiece / 2, QTextCursor::KeepAnchor);
            c.insertText(u"x"_s);
        }
        rich.undo();
        EXPECT_EQ(runsOf(rich), before) << "edit at " << start;
    }
}

} // namespace
