// The editor breaks lines anywhere while the document holds a word too long for word
// wrapping to lay out quickly, and only then.
#include "app/richeditor.h"
#include "files/rtffile.h"
#include "text/codepage.h"

#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kWordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

// An RTF of one word in many short runs, each in its own size: the word is only long
// when its runs are counted together.
QByteArray oneWordInRuns(int runs) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int i = 0; i < runs; ++i)
        rtf += "{\\fs" + QByteArray::number(16 + i % 40) + " w" + QByteArray::number(i) + "}";
    return rtf + "}";
}

TEST(RichEditor, BreaksAnywhereOnlyForAWordTooLongToWrap) {
    const NarrowCodePage narrow(u"windows-1252"_s);
    struct Case {
        const char* name;
        QString text;
        QByteArray rtf;
        QTextOption::WrapMode expected;
    };
    const Case cases[] = {
        {"a long paragraph of short words", u"word "_s.repeated(3000), {}, kWordWrap},
        {"a word just short of the limit", u"a "_s + QString(1999, u'x'), {}, kWordWrap},
        {"a word at the limit", u"a "_s + QString(2000, u'x'), {}, QTextOption::WrapAnywhere},
        {"two halves in two paragraphs",
         QString(1500, u'x') + u'\n' + QString(1500, u'x'),
         {},
         kWordWrap},
        {"two halves joined by a hyphen",
         QString(1500, u'x') + u'-' + QString(1500, u'x'),
         {},
         kWordWrap},
        {"ideographs without spaces", QString(5000, QChar(0x4E2D)), {}, kWordWrap},
        {"one word over many formats", {}, oneWordInRuns(600), QTextOption::WrapAnywhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichEditor editor;
        if (c.rtf.isEmpty())
            editor.setPlainText(c.text);
        else
            loadRtfBytes(editor.rich(), c.rtf, narrow);
        EXPECT_EQ(editor.wordWrapMode(), c.expected);
    }
}

TEST(RichEditor, WrapsAtWordsAgainOnceTheLongWordIsGone) {
    RichEditor editor;
    editor.setPlainText(u"words before "_s + QString(1999, u'x') + u" and after"_s);
    ASSERT_EQ(editor.wordWrapMode(), kWordWrap);

    // Typing one more letter into the word makes it too long.
    QTextCursor cursor(editor.document());
    cursor.setPosition(20);
    cursor.insertText(u"x"_s);
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);

    // A change elsewhere leaves it too long.
    cursor.setPosition(0);
    cursor.insertText(u"more "_s);
    QTest::qWait(400);
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);

    // A space in its middle splits it; the editor notices once the typing pauses.
    cursor.setPosition(1000);
    cursor.insertText(u" "_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.wordWrapMode() == kWordWrap; }, 5000));
}

} // namespace
