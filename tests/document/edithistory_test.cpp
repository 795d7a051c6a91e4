// The undo history's own rules: which edits make one step, what ends the history, its cap.
#include "document/edithistory.h"
#include "document/richtext.h"
#include "document/textview.h"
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
        view.enableHistory();
    }
    // Replaces `length` characters at `start` as one step.
    void replace(qsizetype start, qsizetype length, const QString& text, bool typing = false,
                 qsizetype reach = 0) {
        view.setSelStart(start);
        view.setSelLength(length);
        const RichText::EditStep step(rich, reach, typing);
        view.replaceSelection(text);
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
    TextView view{rich};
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
    view.setSelStart(0);
    {
        const RichText::EditStep step(rich, 1); // may touch one character around the caret
        view.setSelLength(5);
        view.replaceSelection(u"far"_s);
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
    QList<int> alignments; // each paragraph's
    bool operator==(const Runs&) const = default;
};

void PrintTo(const Runs& runs, std::ostream* out) {
    *out << runs.text.size() << " characters in " << runs.runs.size() << " runs and breaks, "
         << runs.alignments.size() << " paragraphs; ";
    for (qsizetype i = 0; i < runs.runs.size() && i < 12; ++i)
        *out << runs.runs[i].first << '/' << runs.runs[i].second.pointSize << ' ';
    *out << "aligned";
    for (qsizetype i = 0; i < runs.alignments.size() && i < 12; ++i)
        *out << ' ' << runs.alignments[i];
}

Runs runsOf(const RichText& rich) {
    Runs shown{rich.text(), {}, {}};
    for (QTextBlock block = rich.document()->begin(); block.isValid(); block = block.next()) {
        shown.alignments.append(int(block.blockFormat().alignment()));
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

// A document of several parts' worth of copying: one paragraph longer than two parts with a
// surrogate pair where the first part ends, then short paragraphs, some centred or with a
// break in a format of its own, and runs in other fonts, sizes and colours across them all.
class LargeStep : public testing::Test {
protected:
    static constexpr int kPart = EditHistory::kCopyPart;

    LargeStep() {
        QTextCursor c(document.get());
        QString line(int(2.5 * kPart), u'a');
        line[kPart - 1] = QChar(0xD83D);
        line[kPart] = QChar(0xDE00);
        c.insertText(line);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        QTextCharFormat large;
        large.setFontPointSize(30);
        for (int paragraph = 0; c.position() < 3 * kPart + 1000; ++paragraph) {
            if (paragraph % 5 == 0)
                c.insertBlock(centred, large);
            else
                c.insertBlock(QTextBlockFormat(), QTextCharFormat());
            c.insertText(paragraph % 3 == 0 ? QString() : u"some words"_s);
        }
        for (int at = 500; at < c.position(); at += 2000) {
            c.setPosition(at);
            c.setPosition(at + 700, QTextCursor::KeepAnchor);
            c.mergeCharFormat(formatOf({u"Arial"_s, double(8 + at % 7), ColorValue(at), 1}));
        }
        for (const int cut : {kPart, 2 * kPart, 3 * kPart}) {
            c.setPosition(cut - 5);
            c.setPosition(cut + 5, QTextCursor::KeepAnchor);
            QTextCharFormat red;
            red.setForeground(Qt::red);
            c.mergeCharFormat(red);
        }
        view.enableHistory();
        before = runsOf(rich);
    }

    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
    TextView view{rich};
    Runs before;
};

// A whole-document step is copied with pauses; undo must put back every character, run and
// paragraph with its formats.
TEST_F(LargeStep, WholeDocumentComesBackExactly) {
    int betweens = 0;
    {
        const RichText::EditStep step(rich, -1, false, false, [&betweens] { ++betweens; });
        rich.setText(u"new\r\ntext"_s);
    }
    EXPECT_GE(betweens, 2) << "the window gets its turn while the copy is made";
    const Runs after = runsOf(rich);
    rich.undo();
    EXPECT_EQ(runsOf(rich), before);
    rich.redo();
    EXPECT_EQ(runsOf(rich), after);
    rich.undo();
    EXPECT_EQ(runsOf(rich), before);
}

// A step that may touch everything but changes a part in the middle keeps only that part,
// cut from the copy of everything.
TEST_F(LargeStep, PartOfTheCopyComesBackExactly) {
    for (const int start : {kPart - 3, 2 * kPart - 10, kPart + 100, 3 * kPart}) {
        {
            const RichText::EditStep step(rich, -1);
            QTextCursor c(document.get());
            c.setPosition(start);
            c.setPosition(start + kPart / 2, QTextCursor::KeepAnchor);
            c.insertText(u"x"_s);
        }
        rich.undo();
        EXPECT_EQ(runsOf(rich), before) << "edit at " << start;
    }
}

} // namespace
