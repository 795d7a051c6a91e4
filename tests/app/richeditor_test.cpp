// The editor breaks lines anywhere while the document holds a word too long for word
// wrapping to lay out quickly, and only then.
#include "app/richeditor.h"
#include "files/rtffile.h"
#include "text/codepage.h"

#include <QSignalSpy>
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
        EXPECT_EQ(editor.wrapsAnywhere(), c.expected == QTextOption::WrapAnywhere);
    }
}

TEST(RichEditor, WrapsAtWordsAgainOnceTheLongWordIsGone) {
    // More than a long word's length of short words lies between the first paragraph and the
    // word: an edit up there is too far away to see the word, so only the check that follows
    // a pause in the typing looks at it.
    const QString text = u"first\n"_s + u"word "_s.repeated(600) + u"\nwords before "_s +
                         QString(1999, u'x') + u" and after"_s;
    const int word = int(text.indexOf(u'x'));
    RichEditor editor;
    editor.setPlainText(text);
    ASSERT_FALSE(editor.wrapsAnywhere());
    QSignalSpy checked(&editor, &RichEditor::wrapModeChecked);

    // Typing one more letter into the word makes it too long, at once.
    QTextCursor cursor(editor.document());
    cursor.setPosition(word + 20);
    cursor.insertText(u"x"_s);
    EXPECT_TRUE(editor.wrapsAnywhere());
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);

    // A change far from the word leaves it too long: the later check of the whole document
    // still finds it.
    cursor.setPosition(0);
    cursor.insertText(u"more "_s);
    ASSERT_TRUE(checked.wait(5000)) << "no check after the pause";
    EXPECT_TRUE(editor.wrapsAnywhere());
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAnywhere);

    // A space in its middle splits it; the editor notices once the typing pauses.
    cursor.setPosition(word + 5 + 1000);
    cursor.insertText(u" "_s);
    ASSERT_TRUE(checked.wait(5000)) << "no check after the pause";
    EXPECT_FALSE(editor.wrapsAnywhere());
    EXPECT_EQ(editor.wordWrapMode(), kWordWrap);
}

} // namespace
