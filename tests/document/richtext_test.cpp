/*
 * Puts text into a rich text editor, edits or searches it, and compares what reads back with plain
 * strings. Offsets count UTF-16 units, and a paragraph break takes two of them, CR and LF, though
 * the Qt document stores it as one character. A test that works on a selection sets the start,
 * then the length, and then acts, because the view's calls apply to the selection left by the
 * calls before them. Large texts get cases of their own, as they are handled in steps with a
 * callback between.
 */
#include "app/richeditor.h"
#include "tests/testutil.h"
#include "text/codepage.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RichTextTest : public testing::Test {
protected:
    // Must stay declared before the two references, which are bound to parts of it when the
    // fixture is built. Each test gets a new fixture and so an empty editor.
    RichEditor editor;
    RichText& rich = editor.rich();
    TextView& view = editor.view();
};

TEST_F(RichTextTest, TextKeepsEveryCharacterAndCountsBreaksAsTwo) {
    // Qt's own toPlainText() would turn the no-break space into a space and U+2028 into a newline,
    // so equality shows that neither is lost. The length is 14 here: three breaks and the emoji
    // count two units each.
    const QString text = u"a\u00A0b\r\n\r\nc\u2028d\U0001F600\r\n"_s;
    rich.setText(text);
    EXPECT_EQ(rich.text(), text);
    EXPECT_EQ(rich.textLength(), text.size());
    // A lone LF or a lone CR is also a break, and both read back as CR LF.
    rich.setText(u"x\ny\rz"_s);
    EXPECT_EQ(rich.text(), u"x\r\ny\r\nz"_s);
    rich.clear();
    EXPECT_EQ(rich.text(), QString());
    EXPECT_EQ(rich.textLength(), 0);
}

// A large text goes in by parts, with `between` after each; where two parts meet no CR LF
// may become two breaks and no pair may break.
TEST_F(RichTextTest, LargeTextGoesInByPartsUnchanged) {
    // The strings below put their critical pair on units 262143 and 262144, the last of one part
    // and the first of the next. They test the seam only while this equals the size setText cuts
    // by.
    constexpr qsizetype kPart = 1 << 18;
    QString pairAtTheEdge(kPart + 10, u'a');
    pairAtTheEdge[kPart - 1] = QChar(0xD83D);
    pairAtTheEdge[kPart] = QChar(0xDE00);
    QString crLfAtTheEdge(kPart + 10, u'b');
    crLfAtTheEdge[kPart - 1] = u'\r';
    crLfAtTheEdge[kPart] = u'\n';
    // A CR at the edge with another letter after it is a whole break, so it must not be held back
    // or dropped for want of an LF.
    QString loneCrAtTheEdge = crLfAtTheEdge;
    loneCrAtTheEdge[kPart] = u'c';
    QString lines;
    while (lines.size() < 3 * kPart)
        lines += u"a line of text\n"_s;
    const QString texts[] = {
        pairAtTheEdge, crLfAtTheEdge, loneCrAtTheEdge, lines, lines + u"no break at the end"_s,
        u"small\r\n"_s};
    for (const QString& text : texts) {
        // The same text set without a callback gives the expected result; the block count also
        // shows a paragraph too many or too few.
        RichEditor reference;
        reference.rich().setText(text);
        int betweens = 0;
        rich.setText(text, [&betweens] { ++betweens; });
        EXPECT_EQ(rich.text(), reference.rich().text());
        EXPECT_EQ(rich.document()->blockCount(), reference.rich().document()->blockCount());
        // Compares two truths: more than one call exactly when the text is longer than one part.
        // The short text may therefore still bring one call.
        EXPECT_EQ(betweens > 1, text.size() > kPart) << betweens;
        rich.clear();
    }
}

// Putting a large text together lets other work in; an edit made then is in the result.
TEST_F(RichTextTest, TextBuiltWithPausesSeesAnEditMadeInThem) {
    QString lines;
    while (lines.size() < 1'000'000)
        lines += u"a line of text\r\n"_s;
    rich.setText(lines);
    bool edited = false;
    // A new cursor stands at position 0, in text that may already have been gathered when the
    // pause comes, so the X shows up only if the edit is noticed. The flag limits this to one
    // edit, as each further one would change the document again.
    const QString text = rich.text([&] {
        if (!edited) {
            edited = true;
            QTextCursor(rich.document()).insertText(u"X"_s);
        }
    });
    EXPECT_TRUE(edited);
    EXPECT_EQ(text, u"X"_s + lines);
}

TEST_F(RichTextTest, EverySelectionReadsBackAsThatStretchOfText) {
    const QString text = u"ab\r\n\r\ncd\u00A0\U0001F600\r\ne"_s;
    // Here these are positions 3, 5 and 12. Position 10, between the halves of the emoji, is not
    // skipped, so selections must be able to start and end there too.
    rich.setText(text);
    // Positions between the CR and the LF of a break are not real places in the document.
    const auto insideBreak = [&](qsizetype p) { return p > 0 && text[p - 1] == u'\r'; };
    for (qsizetype start = 0; start <= text.size(); ++start) {
        // The bounds include length 0 and the end of the text, so bare carets are checked as well.
        for (qsizetype length = 0; start + length <= text.size(); ++length) {
            if (insideBreak(start) || insideBreak(start + length))
                continue;
            view.setSelStart(start);
            view.setSelLength(length);
            ASSERT_EQ(view.selStart(), start) << start << "+" << length;
            ASSERT_EQ(view.selLength(), length) << start << "+" << length;
            ASSERT_EQ(view.selText(), text.mid(start, length)) << start << "+" << length;
        }
    }
}

TEST_F(RichTextTest, MappingHoldsOnALargeDocumentInAnyOrder) {
    QStringList lines;
    // Lengths run from 5 to 24 characters, so a paragraph's start can't be worked out from its
    // number alone.
    for (int i = 0; i < 3000; ++i)
        lines.append(u"line %1 with some words"_s.arg(i).left(5 + i % 20));
    rich.appendLines(lines);
    const QString text = rich.text();
    // Increasing positions walk the cached paragraph; jumps back and far ahead search.
    QList<qsizetype> positions;
    // The shortest line takes 7 units with its break, so a step of 7 lands in the same paragraph
    // or the next one.
    for (qsizetype p = 0; p < text.size(); p += 7)
        positions.append(p);
    // Going back 4099 units crosses more than 150 paragraphs, as the longest takes 26 units.
    for (qsizetype p = text.size() - 1; p > 0; p -= 4099)
        positions.append(p);
    for (qsizetype p : positions) {
        if (text[p] == u'\n')
            continue;
        view.setSelStart(p);
        view.setSelLength(1);
        // One unit from a CR reaches the next paragraph, so it selects the whole break.
        ASSERT_EQ(view.selText(), text[p] == u'\r' ? u"\r\n"_s : text.mid(p, 1)) << p;
    }
}

TEST_F(RichTextTest, ChangeNotificationForEveryKindOfChange) {
    QSignalSpy spy(&editor, &RichEditor::changed);
    // Counts only the signals of one action. Most checks ask for at least one, since a single call
    // may signal more than once.
    const auto changesBy = [&](const auto& action) {
        spy.clear();
        action();
        return spy.count();
    };
    EXPECT_GE(changesBy([&] { rich.setText(u"hello world"_s); }), 1);
    EXPECT_EQ(changesBy([&] { rich.setText(u"hello world"_s); }), 0); // same text: nothing
    // The selection made here stays for the next two checks, which resize and then replace the
    // same five characters, so their order matters.
    EXPECT_GE(changesBy([&] {
                  view.setSelStart(0);
                  view.setSelLength(5);
                  view.setSelColor(0x0000FF);
              }),
              1);
    EXPECT_GE(changesBy([&] { view.setSelSize(9); }), 1);
    EXPECT_GE(changesBy([&] { view.replaceSelection(u"bye"_s); }), 1);
    EXPECT_GE(changesBy([&] { rich.appendLines({u"more"_s}); }), 1);
    EXPECT_GE(changesBy([&] {
                  editor.setFocus();
                  QTest::keyClicks(&editor, u"xy"_s);
              }),
              2);
    EXPECT_GE(changesBy([&] { rich.clear(); }), 1);
    EXPECT_EQ(changesBy([&] { view.setSelStart(0); }), 0); // moving the caret is no change
}

TEST_F(RichTextTest, ReplaceSelectionLeavesTheCaretAfterIt) {
    rich.setText(u"one two"_s);
    view.setSelStart(4);
    view.setSelLength(3);
    view.replaceSelection(u"<A>two\r\nmore</A>"_s);
    EXPECT_EQ(rich.text(), u"one <A>two\r\nmore</A>"_s);
    // The caret was at 4 and the new text is 16 units long with its break counted as two, hence
    // 20.
    EXPECT_EQ(view.selStart(), 20);
    EXPECT_EQ(view.selLength(), 0);
}

TEST_F(RichTextTest, AppendLinesEndsEveryLineWithABreak) {
    rich.appendLines({u"a"_s, QString(), u"b"_s});
    EXPECT_EQ(rich.text(), u"a\r\n\r\nb\r\n"_s);
    // Text with no final break gets one before the added line, whereas the empty document above
    // got no blank first line.
    rich.setText(u"x"_s);
    rich.appendLines({u"y"_s});
    EXPECT_EQ(rich.text(), u"x\r\ny\r\n"_s);
}

TEST_F(RichTextTest, ShiftEnterMakesAnOrdinaryParagraphBreak) {
    rich.setText(u"ab"_s);
    view.setSelStart(1);
    editor.setFocus();
    // Qt's text editing normally inserts U+2028 for this key, and text() would keep that character
    // as it is, so the editor has to handle the key itself.
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(rich.text(), u"a\r\nb"_s);
}

TEST_F(RichTextTest, SelectionAttributes) {
    rich.setText(u"abcdef"_s);
    view.setSelStart(1);
    view.setSelLength(2);
    // All four setters work on the one selection, so each must leave both the selection and the
    // others' attributes in place.
    view.setSelColor(0x0080FF);
    view.setSelStyles(StyleBold | StyleUnderline);
    view.setSelSize(9);
    view.setSelFontName(u"Courier New"_s);
    const CharAttributes b = rich.attributesAt(1);
    EXPECT_EQ(b.color, 0x0080FF);
    EXPECT_EQ(b.styles, StyleBold | StyleUnderline);
    EXPECT_EQ(b.pointSize, 9);
    EXPECT_EQ(b.fontName, u"Courier New"_s);
    // The selection covers characters 1 and 2; 0 and 3 are its neighbours and must keep the
    // defaults.
    EXPECT_EQ(rich.attributesAt(3), rich.defaults());
    EXPECT_EQ(rich.attributesAt(0), rich.defaults());
}

struct FindCase {
    const char* name;
    QString what;
    qsizetype start;
    bool matchCase;
    bool wholeWord;
    qsizetype expected;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the raw bytes.
void PrintTo(const FindCase& c, std::ostream* out) {
    *out << c.name;
}

class FindTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsForwardInTheRange) {
    RichEditor editor;
    // Useful offsets: "good" at 10, "good_will" at 19, "GOOD" at 29 and the Chinese line at 35.
    const QString text = u"Goods are good.\r\n\r\ngood_will GOOD\r\n我们的中文很好"_s;
    editor.rich().setText(text);
    const FindCase& c = GetParam();
    EXPECT_EQ(editor.rich().find(c.what, c.start, text.size() - c.start, c.matchCase, c.wholeWord),
              c.expected);
}

// A whole word can't touch a letter or an underscore: from 11, "good" at 19 is passed over for 29.
// Chinese has no spaces between words, so a match inside a sentence still counts, at 35 + 3 = 38.
INSTANTIATE_TEST_SUITE_P(
    Options, FindTest,
    testing::Values(FindCase{"wholeWordSkipsLongerWords", u"good"_s, 0, false, true, 10},
                    FindCase{"partsOfWordsWithoutWholeWord", u"good"_s, 0, false, false, 0},
                    FindCase{"matchCase", u"good"_s, 0, true, false, 10},
                    FindCase{"afterLineBreaks", u"GOOD"_s, 11, true, true, 29},
                    FindCase{"underscoreJoinsWords", u"good"_s, 11, false, true, 29},
                    FindCase{"chineseInsideASentence", u"中文"_s, 0, false, true, 38},
                    FindCase{"notFound", u"bad"_s, 0, false, false, -1},
                    FindCase{"startIsInclusive", u"good"_s, 10, true, true, 10},
                    FindCase{"nothingAfterTheLast", u"GOOD"_s, 30, true, false, -1}),
    CaseName());

// The second "abc" fills offsets 4 to 6. A range of 5 from 1 stops after 5 and cuts it off; a
// range of 6 just holds it.
TEST(FindRange, OccurrenceMustEndInsideTheRange) {
    RichEditor editor;
    editor.rich().setText(u"abc abc"_s);
    EXPECT_EQ(editor.rich().find(u"abc"_s, 1, 5, false, false), -1);
    EXPECT_EQ(editor.rich().find(u"abc"_s, 1, 6, false, false), 4);
}

} // namespace
