/*
 * Checks the bytes that text turns into on saving, as UTF-16 LE with a signature and as a narrow
 * code page, with CR LF closing each line.
 */
#include "files/textsave.h"
#include "tests/testutil.h"
#include "text/codepage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TextSave, UnicodeWritesSignatureAndCrLfAfterEveryLine) {
    // Two bytes of signature and twelve for a, b and two CR LF; the length is passed because the
    // literal holds zero bytes.
    EXPECT_EQ(unicodeTextBytes(u"a\nb"_s), QByteArray("\xFF\xFE"
                                                      "a\0\r\0\n\0b\0\r\0\n\0",
                                                      14));
    EXPECT_EQ(unicodeTextBytes(u"a\r\n"_s), QByteArray("\xFF\xFE"
                                                       "a\0\r\0\n\0",
                                                       8));
    EXPECT_EQ(unicodeTextBytes(QString()), QByteArray("\xFF\xFE"));
}

TEST(TextSave, AnsiWritesTheCodePageWithoutSignature) {
    const NarrowCodePage cyrillic(u"windows-1251"_s);
    EXPECT_EQ(ansiTextBytes(u"Жук\r\n中"_s, cyrillic), QByteArray("\xC6\xF3\xEA\r\n?\r\n"));
    EXPECT_EQ(ansiTextBytes(QString(), cyrillic), QByteArray());
}

} // namespace
