#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/textdecode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DetectsTheSignature) {
    const NarrowCodePage gbk(u"GBK"_s);
    EXPECT_EQ(decodeText(GetParam().bytes, gbk), GetParam().text);
}

QByteArray bytes(std::initializer_list<unsigned char> list) {
    QByteArray result;
    for (unsigned char b : list)
        result.append(char(b));
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, DecodeTextTest,
    testing::Values(
        DecodeCase{"utf16le", bytes({0xFF, 0xFE, 'h', 0, 0x2D, 0x4E}), u"h中"_s},
        DecodeCase{"utf16be", bytes({0xFE, 0xFF, 0, 'h', 0x4E, 0x2D}), u"h中"_s},
        DecodeCase{"utf8", bytes({0xEF, 0xBB, 0xBF, 'h', 0xE4, 0xB8, 0xAD}), u"h中"_s},
        DecodeCase{"narrow", bytes({'h', 0xD6, 0xD0}), u"h中"_s},
        DecodeCase{"utf16leOddByteDropped", bytes({0xFF, 0xFE, 'a', 0, 'b'}), u"a"_s},
        DecodeCase{"utf16beOddByteDropped", bytes({0xFE, 0xFF, 0, 'a', 0}), u"a"_s},
        DecodeCase{"signatureOnly", bytes({0xFF, 0xFE}), QString()},
        DecodeCase{"utf8SignatureOnly", bytes({0xEF, 0xBB, 0xBF}), QString()},
        DecodeCase{"oneByte", bytes({'x'}), u"x"_s}, DecodeCase{"empty", QByteArray(), QString()},
        // Too short to be a signature: narrow text, here one GBK character.
        DecodeCase{"halfUtf8Signature", bytes({0xEF, 0xBB}), u"锘"_s},
        DecodeCase{"utf8NonBmp", bytes({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80, '!'}),
                   u"\U0001F600!"_s},
        // A malformed sequence costs only itself, never the rest of the file.
        DecodeCase{"utf8Malformed", bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 'b', 0xFF, 'c'}),
                   u"a\uFFFDb\uFFFDc"_s},
        DecodeCase{"utf8Truncated", bytes({0xEF, 0xBB, 0xBF, 'a', 0xE4, 0xB8}), u"a\uFFFD\uFFFD"_s},
        DecodeCase{"utf16LoneSurrogateKept", bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}),
                   QString(QChar(0xD800)) + u"a"_s}),
    CaseName());

TEST(EncodeUtf16Le, WritesSignatureAndLittleEndianUnits) {
    EXPECT_EQ(encodeUtf16LeWithSignature(u"a中\U0001F600"_s),
              bytes({0xFF, 0xFE, 'a', 0, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(encodeUtf16LeWithSignature(QString()), bytes({0xFF, 0xFE}));
}

TEST(EncodeUtf16Le, RoundTripsThroughDecode) {
    const NarrowCodePage western(u"windows-1252"_s);
    const QString text = u"Line\r\n\u00A0ünï\U0001F600\0end"_s;
    EXPECT_EQ(decodeText(encodeUtf16LeWithSignature(text), western), text);
}

} // namespace
