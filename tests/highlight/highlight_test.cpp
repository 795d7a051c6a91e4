#include "app/richeditor.h"
#include "highlight/highlight.h"
#include "tests/testutil.h"
#include "text/messages.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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

    static constexpr TColor kRed = 0x0000FF;
    static constexpr TColor kBlue = 0xFF0000;
    RichEditor editor;
    RichText& rich = editor.rich();
    QStringList messages;
};

TEST_F(HighlightTest, ColoursSegmentsAndShrinksTags) {
    rich.setText(u"x <A>ab</A> y <a>c</a>"_s);
    HighlightTags({code(u"<A>"_s, u"</A>"_s, kRed)}, rich);
    EXPECT_EQ(colours(), u"..RRRRRRRRR...RRRRRRRR"_s);
    EXPECT_EQ(sizes(), u"..sss..ssss...sss.ssss"_s);
    EXPECT_EQ(rich.selStart(), 0);
    EXPECT_EQ(rich.selLength(), 0);
    EXPECT_TRUE(messages.isEmpty());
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

TEST_F(HighlightTest, MalformedTagReportedOncePerPassAndOthersStillFormatted) {
    rich.setText(u"<A>a</A> <B>b</B>"_s);
    HighlightTags({code(u"<A>("_s, u"</A>"_s, kRed), code(u"<B>"_s, u"</B>"_s, kBlue),
                   code(u"<C>("_s, u"</C>"_s, kRed)},
                  rich);
    EXPECT_EQ(messages,
              QStringList({u"Regular Expression Error!"_s, u"Regular Expression Error!"_s}));
    EXPECT_EQ(colours(), u".........BBBBBBBB"_s);
    EXPECT_EQ(sizes(), u"sss.ssss.sss.ssss"_s);
}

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
    rich.setSelStart(1);
    TFontInfo red;
    red.FontColor = kRed;
    EXPECT_EQ(FormatMatches(rich, u"ab"_s, red, false, false), 3);
    EXPECT_EQ(colours(), u"........"_s);
    EXPECT_EQ(rich.selStart(), 1);
    EXPECT_EQ(FormatMatches(rich, u" \t"_s, red, true, false), 0);
    EXPECT_EQ(FormatMatches(rich, u"AB"_s, red, true, true), 0);
    EXPECT_EQ(FormatMatches(rich, u"AB"_s, red, true, false), 3);
    // The last match stays selected.
    EXPECT_EQ(rich.selStart(), 6);
    EXPECT_EQ(rich.selLength(), 2);
    rich.setText(u" \r\n "_s);
    EXPECT_EQ(FormatMatches(rich, u"."_s, red, true, false), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HighlightTest, EmptyTableStillShrinksTagsAndFocuses) {
    rich.setText(u"a < b\r\nc > d"_s);
    QApplication::setActiveWindow(&editor);
    HighlightTags({}, rich);
    EXPECT_EQ(sizes(), u"..ssssssss.."_s);
    EXPECT_TRUE(editor.hasFocus());
}

} // namespace
