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
    TextEncoding encoding;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

void expectDecodes(const DecodeCase& c, const NarrowCodePage& narrow) {
    TextEncoding detected = TextEncoding(-1);
    EXPECT_EQ(decodeText(c.bytes, narrow, &detected), c.text);
    EXPECT_EQ(int(detected), int(c.encoding));
    EXPECT_EQ(decodeText(c.bytes, narrow), c.text);
}

class DecodeTextTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DetectsTheSignature) {
    expectDecodes(GetParam(), NarrowCodePage(u"GBK"_s));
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
        DecodeCase{"utf16le", bytes({0xFF, 0xFE, 'h', 0, 0x2D, 0x4E}), u"h中"_s,
                   TextEncoding::Utf16Le},
        DecodeCase{"utf16be", bytes({0xFE, 0xFF, 0, 'h', 0x4E, 0x2D}), u"h中"_s,
                   TextEncoding::Utf16Be},
        DecodeCase{"utf8", bytes({0xEF, 0xBB, 0xBF, 'h', 0xE4, 0xB8, 0xAD}), u"h中"_s,
                   TextEncoding::Utf8WithSignature},
        DecodeCase{"narrow", bytes({'h', 0xD6, 0xD0}), u"h中"_s, TextEncoding::Narrow},
        DecodeCase{"utf16leOddByteDropped", bytes({0xFF, 0xFE, 'a', 0, 'b'}), u"a"_s,
                   TextEncoding::Utf16Le},
        DecodeCase{"utf16beOddByteDropped", bytes({0xFE, 0xFF, 0, 'a', 0}), u"a"_s,
                   TextEncoding::Utf16Be},
        DecodeCase{"signatureOnly", bytes({0xFF, 0xFE}), QString(), TextEncoding::Utf16Le},
        DecodeCase{"utf8SignatureOnly", bytes({0xEF, 0xBB, 0xBF}), QString(),
                   TextEncoding::Utf8WithSignature},
        DecodeCase{"oneByte", bytes({'x'}), u"x"_s, TextEncoding::Narrow},
        DecodeCase{"empty", QByteArray(), QString(), TextEncoding::Narrow},
        // Too short to be a signature, and a cut-off sequence as UTF-8: narrow text, here one
        // GBK character.
        DecodeCase{"halfUtf8Signature", bytes({0xEF, 0xBB}), u"锘"_s, TextEncoding::Narrow},
        DecodeCase{"utf8NonBmp", bytes({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80, '!'}),
                   u"\U0001F600!"_s, TextEncoding::Utf8WithSignature},
        // A malformed sequence costs only itself, never the rest of the file.
        DecodeCase{"utf8Malformed", bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 'b', 0xFF, 'c'}),
                   u"a\uFFFDb\uFFFDc"_s, TextEncoding::Utf8WithSignature},
        DecodeCase{"utf8Truncated", bytes({0xEF, 0xBB, 0xBF, 'a', 0xE4, 0xB8}), u"a\uFFFD\uFFFD"_s,
                   TextEncoding::Utf8WithSignature},
        DecodeCase{"utf16LoneSurrogateKept", bytes({0xFF, 0xFE, 0x00, 0xD8, 'a', 0}),
                   QString(QChar(0xD800)) + u"a"_s, TextEncoding::Utf16Le}),
    CaseName());

// Without a signature, well-formed UTF-8 with something past ASCII is UTF-8; everything else
// is the code page, here the Western one.
class WithoutSignatureTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(WithoutSignatureTest, ReadsWellFormedUtf8AsUtf8) {
    expectDecodes(GetParam(), NarrowCodePage(u"windows-1252"_s));
}

const QByteArray kLongAscii(100000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Utf8Detection, WithoutSignatureTest,
    testing::Values(
        DecodeCase{"pureAscii", QByteArray("Koeln\r\n"), u"Koeln\r\n"_s, TextEncoding::Narrow},
        DecodeCase{"twoByte", QByteArray("K\xC3\xB6ln"), u"K\u00F6ln"_s, TextEncoding::Utf8},
        DecodeCase{"threeByte", QByteArray("\xE4\xB8\xAD\xE6\x96\x87"), u"中文"_s,
                   TextEncoding::Utf8},
        // Only four-byte sequences: as many UTF-16 units as bytes, yet not ASCII.
        DecodeCase{"fourByteOnly", QByteArray("a\xF0\x9F\x98\x80"), u"a\U0001F600"_s,
                   TextEncoding::Utf8},
        DecodeCase{"lastCodePoint", QByteArray("\xF4\x8F\xBF\xBF"), u"\U0010FFFF"_s,
                   TextEncoding::Utf8},
        DecodeCase{"nulKept", QByteArray("a\0\xC3\xB6", 4), u"a\0\u00F6"_s, TextEncoding::Utf8},
        // A signature after the start is a character of the text.
        DecodeCase{"signatureInside", QByteArray("x\xEF\xBB\xBF"), u"x\uFEFF"_s,
                   TextEncoding::Utf8},
        DecodeCase{"ansi", QByteArray("K\xF6ln caf\xE9"), u"K\u00F6ln caf\u00E9"_s,
                   TextEncoding::Narrow},
        // The cost of the rule: ANSI text whose bytes happen to be UTF-8 reads as UTF-8.
        DecodeCase{"ansiThatIsUtf8", QByteArray("\xC3\xB6"), u"\u00F6"_s, TextEncoding::Utf8},
        DecodeCase{"truncatedAtEnd", QByteArray("K\xC3\xB6ln \xE4\xB8"),
                   u"K\u00C3\u00B6ln \u00E4\u00B8"_s, TextEncoding::Narrow},
        DecodeCase{"overlongTwoByte", QByteArray("\xC0\xAF"), u"\u00C0\u00AF"_s,
                   TextEncoding::Narrow},
        DecodeCase{"overlongThreeByte", QByteArray("\xE0\x80\xAF"), u"\u00E0\u20AC\u00AF"_s,
                   TextEncoding::Narrow},
        DecodeCase{"surrogate", QByteArray("\xED\xA0\x80"), u"\u00ED\u00A0\u20AC"_s,
                   TextEncoding::Narrow},
        DecodeCase{"beyondLastCodePoint", QByteArray("\xF7\xBF\xBF\xBF"),
                   u"\u00F7\u00BF\u00BF\u00BF"_s, TextEncoding::Narrow},
        // The whole file counts, not a first part of it.
        DecodeCase{"utf8AfterLongAscii", kLongAscii + "\xC3\xB6",
                   QString::fromLatin1(kLongAscii) + u"\u00F6"_s, TextEncoding::Utf8},
        DecodeCase{"ansiAfterLongUtf8", "\xC3\xB6" + kLongAscii + "\xF6",
                   u"\u00C3\u00B6"_s + QString::fromLatin1(kLongAscii) + u"\u00F6"_s,
                   TextEncoding::Narrow}),
    CaseName());

// Sets an environment variable for the life of the guard, then puts back what was there.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentGuard() {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

TEST(DecodeText, ANamedCodePageReadsEvenUtf8) {
    const QByteArray koeln("K\xC3\xB6ln");
    {
        const EnvironmentGuard named("TESSMARK_CODEPAGE", "windows-1251");
        const auto narrow = NarrowCodePage::fromEnvironment();
        TextEncoding detected = TextEncoding::Utf8;
        EXPECT_EQ(decodeText(koeln, *narrow, &detected), u"K\u0413\u00B6ln"_s);
        EXPECT_EQ(int(detected), int(TextEncoding::Narrow));
    }
    {
        const EnvironmentGuard empty("TESSMARK_CODEPAGE", QByteArray());
        const auto narrow = NarrowCodePage::fromEnvironment();
        EXPECT_EQ(decodeText(koeln, *narrow), u"K\u00F6ln"_s);
    }
    const NarrowCodePage off(u"windows-1252"_s, NarrowCodePage::Utf8Detection::Off);
    EXPECT_EQ(decodeText(koeln, off), u"K\u00C3\u00B6ln"_s);
}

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
