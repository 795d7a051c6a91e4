#include "app/richeditor.h"
#include "codelist/loadtagfile.h"
#include "highlight/autocodetext.h"
#include "highlight/highlight.h"
#include "highlight/manualcoding.h"
#include "tests/support/expressiontags.h"
#include "tests/support/formatmatches.h"
#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/messages.h"

#include <QApplication>
#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Colours in the code table's layout, red in the lowest byte.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

TTagInfo code(const QString& begin, const QString& end, TColor color) {
    TTagInfo tag;
    tag.Name = begin;
    tag.BeginTag = begin;
    tag.EndTag = end;
    tag.Color = color;
    return tag;
}

class HighlightTest : public testing::Test {
protected:
    HighlightTest() {
        setMessageSink([this](MessageKind, const QString& text) { messages.append(text); });
        editor.show();
    }
    ~HighlightTest() override { setMessageSink({}); }

    // The colour of every character of the text, "." for the default colour, "|" for the
    // units of a line break.
    QString colours() {
        QString map;
        const QString text = rich.text();
        for (qsizetype p = 0; p < rich.textLength(); ++p) {
            if (text[p] == u'\r' || text[p] == u'\n') {
                map += u'|';
                continue;
            }
            const ColorValue c = rich.attributesAt(p).color;
            map += c == 0 ? u'.' : c == kRed ? u'R' : c == kBlue ? u'B' : u'?';
        }
        return map;
    }
    QString sizes() {
        QString map;
        for (qsizetype p = 0; p < rich.textLength(); ++p)
            map += rich.attributesAt(p).pointSize == 9 ? u's' : u'.';
        return map;
    }

    RichEditor editor;
    RichText& rich = editor.rich();
    TextView& view = editor.view();
    QStringList messages;
};

TEST_F(HighlightTest, ColoursSegmentsAndShrinksTags) {
    rich.setText(u"x <A>ab</A> y <a>c</a>"_s);
    HighlightTags({code(u"<A>"_s, u"</A>"_s, kRed)}, rich);
    EXPECT_EQ(colours(), u"..RRRRRRRRR...RRRRRRRR"_s);
    EXPECT_EQ(sizes(), u"..sss..ssss...sss.ssss"_s);
    EXPECT_TRUE(messages.isEmpty());
}

// A runner whose owner edits the text in its first turn after the searches, as a user typing
// during a long pass does while the colours go in.
class TypingRunner final : public WorkRunner {
public:
    explicit TypingRunner(std::function<void()> edit) : m_edit(std::move(edit)) {}
    bool takesTurns() const override { return true; }
    void between(bool) override {
        if (m_searched && m_edit)
            std::exchange(m_edit, {})();
        ++turns;
    }
    void beside(const std::function<void()>& work) override {
        work();
        m_searched = true;
    }
    int turns = 0;

private:
    std::function<void()> m_edit;
    bool m_searched = false;
};

TEST_F(HighlightTest, AnEditInATurnColoursTheNewTextNotTheOld) {
    rich.setText(u"ab <A>cd</A> ef"_s);
    TypingRunner runner([this] { rich.setText(u"<A>x</A> ab cd ef"_s); });
    // Every place that can give a turn gives one, so the edit comes while the colours go in.
    HighlightTags({code(u"<A>"_s, u"</A>"_s, kRed)}, rich, runner, 0);
    EXPECT_GT(runner.turns, 0);
    EXPECT_EQ(rich.text(), u"<A>x</A> ab cd ef"_s);
    EXPECT_EQ(colours(), u"RRRRRRRR........."_s);
    EXPECT_EQ(sizes(), u"sss.ssss........."_s);
}

TEST_F(HighlightTest, NestedSegmentOfTheSameCodeClosesTheOuterOne) {
    rich.setText(u"<A>x<A>y</A>z</A>"_s);
    HighlightTags({code(u"<A>"_s, u"</A>"_s, kRed)}, rich);
    EXPECT_EQ(colours(), u"RRRRRRRRRRRR....."_s);
}

TEST_F(HighlightTest, LaterCodesWinAndSegmentsSpanParagraphs) {
    rich.setText(u"<A>a\r\n<B>b</B></A>"_s);
    HighlightTags({code(u"<B>"_s, u"</B>"_s, kBlue), code(u"<A>"_s, u"</A>"_s, kRed)}, rich);
    EXPECT_EQ(colours(), u"RRRR||RRRRRRRRRRRR"_s);
    HighlightTags({code(u"<A>"_s, u"</A>"_s, kRed), code(u"<B>"_s, u"</B>"_s, kBlue)}, rich);
    EXPECT_EQ(colours(), u"RRRR||BBBBBBBBRRRR"_s);
}

// A begin tag longer than the engine's program can hold: the one tag the engine still refuses.
QString tooLongTag(const QString& name) {
    return u'<' + QString(70'000, u'x') + name + u'>';
}

TEST_F(HighlightTest, RefusedTagReportedOncePerPassAndOthersStillFormatted) {
    rich.setText(u"<A>a</A> <B>b</B>"_s);
    HighlightTags({code(tooLongTag(u"A"_s), u"</A>"_s, kRed), code(u"<B>"_s, u"</B>"_s, kBlue),
                   code(tooLongTag(u"C"_s), u"</C>"_s, kRed)},
                  rich);
    EXPECT_EQ(messages,
              QStringList({u"Regular Expression Error!"_s, u"Regular Expression Error!"_s}));
    EXPECT_EQ(colours(), u".........BBBBBBBB"_s);
    EXPECT_EQ(sizes(), u"sss.ssss.sss.ssss"_s);
}

class ExpressionTagHighlight : public HighlightTest,
                               public testing::WithParamInterface<ExpressionTagRow> {};

// Tags of expression characters colour their own segments, as any tags do, and nothing else.
TEST_P(ExpressionTagHighlight, ColoursExactlyTheSegments) {
    const ExpressionTagRow& row = GetParam();
    rich.setText(expressionTagText(row));
    HighlightTags({code(row.begin, row.end, kRed), code(ordinaryBegin(), ordinaryEnd(), kBlue)},
                  rich);
    const auto segment = [&row](const QString& word) {
        return QString(row.begin.size() + word.size() + row.end.size(), u'R');
    };
    const QString expected = u"..."_s + segment(u"hope"_s) + u"....."_s + segment(u"see"_s) +
                             QString(6 + row.decoy.size(), u'.') + QString(11, u'B') + u".||"_s;
    EXPECT_EQ(colours(), expected);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tags, ExpressionTagHighlight, testing::ValuesIn(expressionTagRows()),
                         [](const testing::TestParamInfo<ExpressionTagRow>& info) {
                             return info.param.name;
                         });

TEST_F(HighlightTest, BlankBeginTagSkipsTheCode) {
    rich.setText(u"<A>a</A>"_s);
    HighlightTags({code(u" "_s, u"</A>"_s, kRed), code(u"-"_s, QString(), kRed)}, rich);
    EXPECT_EQ(colours(), u"........"_s);
}

TEST_F(HighlightTest, EmptyEndTagColoursOnlyTheBeginTag) {
    rich.setText(u"<A>abc"_s);
    HighlightTags({code(u"<A>"_s, QString(), kRed)}, rich);
    EXPECT_EQ(colours(), u"RRR..."_s);
}

TEST_F(HighlightTest, FormatMatchesCountsWithoutApplying) {
    rich.setText(u"ab ab ab"_s);
    view.setSelStart(1);
    TFontInfo red;
    red.FontColor = kRed;
    EXPECT_EQ(FormatMatches(view, u"ab"_s, red, false, false), 3);
    EXPECT_EQ(colours(), u"........"_s);
    EXPECT_EQ(view.selStart(), 1);
    EXPECT_EQ(FormatMatches(view, u" \t"_s, red, true, false), 0);
    EXPECT_EQ(FormatMatches(view, u"AB"_s, red, true, true), 0);
    EXPECT_EQ(FormatMatches(view, u"AB"_s, red, true, false), 3);
    // The last match stays selected.
    EXPECT_EQ(view.selStart(), 6);
    EXPECT_EQ(view.selLength(), 2);
    rich.setText(u" \r\n "_s);
    EXPECT_EQ(FormatMatches(view, u"."_s, red, true, false), 0);
    EXPECT_TRUE(messages.isEmpty());
}

// Auto Code on the editor's paragraphs: the text it works on has CR LF between them, and
// a tag between the two would make a paragraph more.
struct EditorAutoCodeCase {
    const char* name;
    QString expression;
    QString expected;
    qsizetype skipped;
};

void PrintTo(const EditorAutoCodeCase& c, std::ostream* out) {
    *out << c.name;
}

class EditorAutoCodeTest : public HighlightTest,
                           public testing::WithParamInterface<EditorAutoCodeCase> {};

TEST_P(EditorAutoCodeTest, KeepsParagraphsAndWritesNoEmptySegment) {
    const EditorAutoCodeCase& c = GetParam();
    TTagInfo tag = code(u"<A>"_s, u"</A>"_s, kRed);
    tag.RegExpr = c.expression;
    rich.setText(u"a b\r\nca\r\n"_s);
    const int blocks = rich.document()->blockCount();
    EXPECT_EQ(AutoCodeText({tag}, rich), c.skipped);
    EXPECT_EQ(rich.text(), c.expected);
    EXPECT_EQ(rich.document()->blockCount(), blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorAutoCodeTest,
    testing::Values(
        EditorAutoCodeCase{"whitespace", u"\\s"_s, u"a<A> </A>b\r\nca\r\n"_s, 4},
        EditorAutoCodeCase{"anyCharacter", u"."_s,
                           u"<A>a</A><A> </A><A>b</A>\r\n<A>c</A><A>a</A>\r\n"_s, 4},
        EditorAutoCodeCase{"crOrLf", u"\\r|\\n"_s, u"a b\r\nca\r\n"_s, 4},
        EditorAutoCodeCase{"optional", u"x?"_s, u"a b\r\nca\r\n"_s, 10},
        EditorAutoCodeCase{"wordBoundary", u"\\b"_s, u"a b\r\nca\r\n"_s, 6},
        EditorAutoCodeCase{"star", u"a*"_s, u"<A>a</A> b\r\nc<A>a</A>\r\n"_s, 8},
        EditorAutoCodeCase{"lineUpToItsLf", u"[^\\n]+"_s, u"<A>a b</A>\r\n<A>ca</A>\r\n"_s, 0},
        EditorAutoCodeCase{"overAParagraphBreak", u"b\\s+c"_s, u"a <A>b\r\nc</A>a\r\n"_s, 0}),
    CaseName());

TEST_F(HighlightTest, AutoCodeLeavesAMatchInsideItsOwnSegment) {
    TTagInfo fam = code(u"<FAM>"_s, u"</FAM>"_s, kRed);
    fam.RegExpr = u"sister"_s;
    rich.setText(u"My <FAM>big sister</FAM>\r\nher sister"_s);
    EXPECT_EQ(AutoCodeText({fam}, rich), 0);
    EXPECT_EQ(rich.text(), u"My <FAM>big sister</FAM>\r\nher <FAM>sister</FAM>"_s);
}

TEST_F(HighlightTest, EmptyTableStillShrinksTagsAndFocuses) {
    rich.setText(u"a < b\r\nc > d"_s);
    QApplication::setActiveWindow(&editor);
    HighlightTags({}, rich);
    EXPECT_EQ(sizes(), u"..ssssssss.."_s);
    EXPECT_TRUE(editor.hasFocus());
}

// The colour Qt paints the character at `position` of a one-paragraph text in.
QColor shownColour(const RichText& rich, qsizetype position) {
    QTextCursor cursor(rich.document());
    cursor.setPosition(int(position) + 1);
    const QTextCharFormat format = cursor.charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

struct ShownColourCase {
    const char* name;
    QByteArray colorText; // as the code list writes it, RRGGBB
    QColor shown;
};

void PrintTo(const ShownColourCase& c, std::ostream* out) {
    *out << c.name;
}

class CodeColourTest : public HighlightTest, public testing::WithParamInterface<ShownColourCase> {};

TEST_P(CodeColourTest, EditorPaintsTheColourTheCodeListNames) {
    TempFolder folder;
    const NarrowCodePage western(u"windows-1252"_s);
    const IniReader reader(folder.write(u"codes.ini"_s, "[A]\nbegin=<A>\nend=</A>\ncolor=" +
                                                            GetParam().colorText + '\n'),
                           western);
    TTagArray tags;
    LoadTagFile(reader, tags);
    ASSERT_EQ(tags.size(), 1);

    rich.setText(u"x <A>ab</A> y"_s);
    HighlightTags(tags, rich);
    EXPECT_EQ(shownColour(rich, 6), GetParam().shown) << "highlighting";

    rich.setText(u"one two"_s);
    view.setSelStart(4);
    view.setSelLength(3);
    InsertTaggedText(view, u"<A>two</A>"_s, tags[0].Color);
    EXPECT_EQ(shownColour(rich, 8), GetParam().shown) << "manual coding";
}

INSTANTIATE_TEST_SUITE_P(Colours, CodeColourTest,
                         testing::Values(ShownColourCase{"red", "FF0000", QColor(255, 0, 0)},
                                         ShownColourCase{"green", "00FF00", QColor(0, 255, 0)},
                                         ShownColourCase{"blue", "0000FF", QColor(0, 0, 255)},
                                         ShownColourCase{"everyByteDiffers", "123456",
                                                         QColor(0x12, 0x34, 0x56)}),
                         CaseName());

struct UndoCase {
    const char* name;
    bool undoEnabled;
};

void PrintTo(const UndoCase& c, std::ostream* out) {
    *out << c.name;
}

class HighlightUndoTest : public HighlightTest, public testing::WithParamInterface<UndoCase> {};

TEST_P(HighlightUndoTest, ColouringIsNoEditAndLeavesUndoSwitchedAsItWas) {
    QTextDocument* document = rich.document();
    rich.setText(u"<A>ab</A>"_s);
    document->clearUndoRedoStacks();
    document->setUndoRedoEnabled(GetParam().undoEnabled);
    HighlightTags({code(u"<A>"_s, u"</A>"_s, kRed)}, rich);
    EXPECT_EQ(document->isUndoRedoEnabled(), GetParam().undoEnabled);
    EXPECT_FALSE(document->isUndoAvailable());
    document->undo();
    EXPECT_EQ(colours(), u"RRRRRRRRR"_s);
    EXPECT_EQ(sizes(), u"sss..ssss"_s);
}

INSTANTIATE_TEST_SUITE_P(Modes, HighlightUndoTest,
                         testing::Values(UndoCase{"undoOn", true}, UndoCase{"undoOff", false}),
                         CaseName());

// The caller's table changes while the pass runs, as when events handled between matches
// load another code list.
struct TableChangeCase {
    const char* name;
    std::function<void(TTagArray&)> change;
};

void PrintTo(const TableChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class TableChangedDuringPassTest : public HighlightTest,
                                   public testing::WithParamInterface<TableChangeCase> {};

TEST_P(TableChangedDuringPassTest, PassKeepsTheTableItStartedWith) {
    rich.setText(u"<A>a</A> <B>b</B>"_s);
    // The refused first code makes the pass report, and the report changes the table.
    TTagArray tags{code(tooLongTag(u"X"_s), u"</X>"_s, kRed), code(u"<A>"_s, u"</A>"_s, kRed),
                   code(u"<B>"_s, u"</B>"_s, kRed)};
    int reports = 0;
    setMessageSink([&](MessageKind, const QString&) {
        if (reports++ == 0)
            GetParam().change(tags);
    });
    HighlightTags(tags, rich);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(colours(), u"RRRRRRRR.RRRRRRRR"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TableChangedDuringPassTest,
    testing::Values(TableChangeCase{"recolouredInPlace",
                                    [](TTagArray& tags) {
                                        tags[1].Color = kBlue;
                                        tags[2].Color = kBlue;
                                    }},
                    TableChangeCase{"replaced",
                                    [](TTagArray& tags) {
                                        tags = TTagArray{code(u"<B>"_s, u"</B>"_s, kBlue)};
                                    }},
                    // As loading a code list does: emptied, then filled entry by entry.
                    TableChangeCase{"clearedAndRefilled",
                                    [](TTagArray& tags) {
                                        tags.clear();
                                        tags.append(code(u"<A>"_s, u"</A>"_s, kBlue));
                                    }},
                    TableChangeCase{"cleared", [](TTagArray& tags) { tags.clear(); }}),
    CaseName());

} // namespace

namespace {

// Highlighting finds every code's segments first and formats the document in one sweep; the
// result must be the one of formatting code after code in table order, then the tags: the
// later code's colour where segments of two codes cross or nest, 9-point type in every tag.
TEST(HighlightSweep, EqualsFormattingCodeAfterCode) {
    const TTagArray table{code(u"<A>"_s, u"</A>"_s, 0x0000FF), code(u"<B>"_s, u"</B>"_s, 0x00FF00),
                          code(u"<C>"_s, u"</C>"_s, 0xFF0000), code(u"<A>"_s, u"</B>"_s, 0x808080)};
    // Tags thrown in at random, so segments cross, nest, touch and stay open.
    std::mt19937 random(7);
    const QStringList pieces{u"<A>"_s,  u"</A>"_s,  u"<B>"_s, u"</B>"_s, u"<C>"_s,
                             u"</C>"_s, u"word "_s, u"x"_s,   u"\r\n"_s, u"<odd"_s};
    for (int round = 0; round < 20; ++round) {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += pieces[int(random() % pieces.size())];
        RichEditor swept;
        swept.rich().setText(text);
        HighlightTags(table, swept.rich());
        RichEditor oneByOne;
        oneByOne.rich().setText(text);
        for (const TTagInfo& tag : table) {
            TFontInfo colour;
            colour.FontColor = tag.Color;
            FormatMatches(oneByOne.view(), tag.BeginTag + u"(.*?)"_s + tag.EndTag, colour, true,
                          false);
        }
        TFontInfo small;
        small.FontSize = 9;
        FormatMatches(oneByOne.view(), u"<.*?>"_s, small, true, false);
        for (qsizetype p = 0; p < text.size(); ++p) {
            ASSERT_EQ(swept.rich().attributesAt(p), oneByOne.rich().attributesAt(p))
                << "round " << round << " at " << p << " of " << text.toStdString();
        }
    }
}

} // namespace
