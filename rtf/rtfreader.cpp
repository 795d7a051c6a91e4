#include "rtf/rtfreader.h"

#include "rtf/rtfcharsets.h"

#include "document/runinserter.h"
#include "text/codepage.h"
#include "text/hexdigit.h"
#include "text/symbolbullets.h"

#include <climits>

#include <QHash>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Groups deeper than this share the state of the deepest one: no real document nests so
// far, and the reader keeps one state per open group.
constexpr int kMaxDepth = 256;

// A control word's parameter saturates here, well past any value RTF uses.
constexpr qint64 kMaxParameter = qint64(1) << 40;

// Font sizes: at most 1638 points (what word processors offer).
constexpr int kMaxHalfPoints = 3276;

struct Font {
    QString name;
    int codePage = 0; // 0: the document's
    SymbolFont symbol = SymbolFont::Other;
};

struct GroupState {
    CharAttributes attributes;
    int font = -1;
    int uc = 1;
    bool skip = false; // inside a destination whose text is not document text
    bool fontTable = false;
    bool colorTable = false;
    bool listLabel = false; // the text of a list's bullet or number (\listtext, \pntext)
};

// Whether a control word is `literal`: comparing with the literal itself would measure it
// first, and a document has a control word every few characters.
template <size_t N> bool is(QByteArrayView word, const char (&literal)[N]) {
    return word.size() == qsizetype(N - 1) && std::memcmp(word.data(), literal, N - 1) == 0;
}

// Destinations whose content is not part of the document's text.
bool isSkippedDestination(QByteArrayView word) {
    static constexpr QByteArrayView words[] = {"stylesheet",
                                               "info",
                                               "pict",
                                               "object",
                                               "header",
                                               "headerl",
                                               "headerr",
                                               "headerf",
                                               "footer",
                                               "footerl",
                                               "footerr",
                                               "footerf",
                                               "footnote",
                                               "annotation",
                                               "fldinst",
                                               "listtable",
                                               "listoverridetable",
                                               "revtbl",
                                               "rsidtbl",
                                               "xmlnstbl",
                                               "generator",
                                               "themedata",
                                               "colorschememapping",
                                               "datastore",
                                               "latentstyles",
                                               "pgdsctbl",
                                               "filetbl",
                                               "private",
                                               "template",
                                               "userprops",
                                               "nonshppict",
                                               "shppict",
                                               "atnid",
                                               "atnauthor",
                                               "bkmkstart",
                                               "bkmkend",
                                               "field_dummy"};
    for (const QByteArrayView w : words) {
        if (word.size() == w.size() && std::memcmp(word.data(), w.data(), size_t(w.size())) == 0)
            return true;
    }
    return false;
}

// Whether controlWord may act on `word`: most control words of a word processor's file
// (revision ids, paragraph and language properties) it ignores, and they are told apart here
// by their first letter and length before its comparisons.
bool mayBeHandledWord(QByteArrayView word) {
    // Every word controlWord handles.
    static constexpr QByteArrayView handled[] = {
        "ansicpg", "b",         "blue",   "bullet",   "cell",     "cf",      "colortbl", "cpg",
        "deff",    "emdash",    "endash", "f",        "fcharset", "fonttbl", "fs",       "green",
        "i",       "ldblquote", "line",   "lquote",   "nestcell", "nestrow", "page",     "par",
        "plain",   "rdblquote", "red",    "row",      "rquote",   "sect",    "strike",   "tab",
        "uc",      "ul",        "ulnone", "listtext", "pntext"};
    static constexpr std::array<quint32, 26> lengths = [] {
        std::array<quint32, 26> byLetter{}; // bit n: a word of n letters starts so
        for (const QByteArrayView w : handled)
            byLetter[size_t(w.front() - 'a')] |= quint32(1) << w.size();
        return byLetter;
    }();
    const char first = word.isEmpty() ? 0 : word[0];
    return first >= 'a' && first <= 'z' && word.size() < 32 &&
           (lengths[size_t(first - 'a')] >> word.size() & 1) != 0;
}

class RtfReader {
public:
    RtfReader(QByteArrayView data, RunInserter& runs, const NarrowCodePage& narrow)
        : m_data(data), m_runs(runs), m_narrow(narrow) {
        m_defaults.fontName = u"Times New Roman"_s;
        m_defaults.pointSize = 12;
        m_state.attributes = m_defaults;
    }

    void read() {
        while (!m_done && m_pos < m_data.size()) {
            const char c = m_data[m_pos];
            if (c == '{') {
                ++m_pos;
                openGroup();
            } else if (c == '}') {
                ++m_pos;
                closeGroup();
            } else if (c == '\\') {
                ++m_pos;
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                ++m_pos;
            } else if (m_skipAfterUnicode > 0 || m_state.fontTable || m_state.colorTable) {
                ++m_pos;
                if (!consumeSkip())
                    addByte(c);
            } else if (c == '\0') {
                ++m_pos; // no character of a text, as \u0 is not
            } else {
                // Text comes in long stretches between control words: taken whole.
                const qsizetype start = m_pos;
                const char* data = m_data.data();
                const qsizetype size = m_data.size();
                qsizetype at = m_pos;
                while (at < size && !kEndsText[uchar(data[at])])
                    ++at;
                m_pos = at;
                if (!m_state.skip)
                    addBytes(m_data.sliced(start, m_pos - start));
            }
        }
        flushBytes();
        m_runs.flush();
    }

private:
    // --- groups ---------------------------------------------------------------------
    void openGroup() {
        m_skipAfterUnicode = 0;
        if (m_overflow > 0 || m_stack.size() >= kMaxDepth) {
            ++m_overflow;
            return;
        }
        flushBytes();
        m_stack.append(m_state);
        m_destinationStart = true;
    }

    void closeGroup() {
        m_skipAfterUnicode = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        flushBytes();
        if (m_state.fontTable && m_fontEntry >= 0)
            finishFontEntry();
        if (m_stack.isEmpty())
            return; // unbalanced "}": ignore it
        m_state = m_stack.takeLast();
        if (!m_state.fontTable && m_state.font < 0)
            m_state.attributes.fontName = m_defaults.fontName;
        // The document ends with its outermost group; whatever follows is not part of it.
        m_done = m_stack.isEmpty();
    }

    // --- control words ----------------------------------------------------------------
    void controlSequence() {
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        if (!isLetter(c)) {
            ++m_pos;
            m_destinationStart = false;
            controlSymbol(c);
            return;
        }
        // Scanned with locals: a file has millions of control words.
        const char* data = m_data.data();
        const qsizetype size = m_data.size();
        const qsizetype start = m_pos;
        qsizetype at = m_pos;
        while (at < size && isLetter(data[at]) && at - start < 32)
            ++at;
        const QByteArrayView word = m_data.sliced(start, at - start);
        bool hasParameter = false;
        qint64 parameter = 0;
        bool negative = false;
        if (at < size && data[at] == '-') {
            negative = true;
            ++at;
        }
        // Every digit belongs to the parameter, however many there are; the value saturates.
        const qsizetype digitsStart = at;
        while (at < size && data[at] >= '0' && data[at] <= '9') {
            parameter = qMin<qint64>(parameter * 10 + (data[at] - '0'), kMaxParameter);
            ++at;
        }
        hasParameter = at > digitsStart;
        if (negative)
            parameter = -parameter;
        if (at < size && data[at] == ' ')
            ++at;
        m_pos = at;
        const bool atDestinationStart = m_destinationStart;
        m_destinationStart = false;
        if (is(word, "bin")) {
            // Binary data of the given length follows; it is never text.
            m_pos += qBound<qint64>(0, parameter, m_data.size() - m_pos);
            return;
        }
        if (is(word, "u")) {
            // Values past the 16 bits RTF writes are clamped; U+0000 is no character of a text.
            const qint64 unit = qBound(qint64(-32768), parameter, qint64(65535));
            if (!consumeSkip() && unit != 0)
                addUnicode(char16_t(unit < 0 ? unit + 65536 : unit));
            m_skipAfterUnicode = m_state.uc;
            return;
        }
        if (consumeSkip())
            return;
        if (atDestinationStart && isSkippedDestination(word)) {
            skipDestination();
            return;
        }
        controlWord(word, hasParameter, int(qBound(qint64(INT_MIN), parameter, qint64(INT_MAX))));
    }

    void controlSymbol(char c) {
        switch (c) {
        case '*':
            skipDestination(); // an optional destination we do not know
            return;
        case '\'': {
            const int value = hexByte();
            if (!consumeSkip() && value >= 0)
                addByte(char(value));
            return;
        }
        default:
            break;
        }
        if (consumeSkip())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            addByte(c);
            break;
        case '~':
            addChar(u'\u00A0');
            break;
        case '_':
            addChar(u'\u2011');
            break;
        case '-':
            addChar(u'\u00AD'); // the optional hyphen is a character of the text
            break;
        case '\r':
        case '\n':
            addChar(u'\n');
            break;
        default:
            break; // \: index entries and the like
        }
    }

    // A word handled here must be in mayBeHandledWord's list too.
    void controlWord(QByteArrayView word, bool hasParameter, int parameter) {
        if (!mayBeHandledWord(word))
            return;
        const int value = hasParameter ? parameter : 1;
        if (is(word, "fonttbl")) {
            m_state.fontTable = true;
            m_state.skip = true;
        } else if (is(word, "colortbl")) {
            m_state.colorTable = true;
            m_state.skip = true;
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
        } else if (m_state.colorTable &&
                   (is(word, "red") || is(word, "green") || is(word, "blue"))) {
            (is(word, "red") ? m_red : is(word, "green") ? m_green : m_blue) = value;
            m_colorGiven = true;
        } else if (is(word, "f")) {
            if (m_state.fontTable) {
                finishFontEntry();
                m_fontEntry = value;
                m_fonts[value];
            } else {
                flushBytes(); // the bytes so far belong to the font before
                m_state.font = value;
                const auto found = m_fonts.find(value);
                if (found != m_fonts.end())
                    m_state.attributes.fontName = found->second.name;
            }
        } else if (is(word, "fcharset") && m_state.fontTable && m_fontEntry >= 0) {
            m_fonts[m_fontEntry].codePage = codePageOfCharset(value);
        } else if (is(word, "cpg") && m_state.fontTable && m_fontEntry >= 0) {
            m_fonts[m_fontEntry].codePage = value;
        } else if (is(word, "ansicpg")) {
            m_documentCodePage = value;
        } else if (is(word, "deff")) {
            m_defaultFont = value;
        } else if (is(word, "uc")) {
            m_state.uc = qBound(0, value, 8);
        } else if (m_state.skip) {
            return;
        } else if (is(word, "listtext") || is(word, "pntext")) {
            m_state.listLabel = true;
        } else if (is(word, "par") || is(word, "line") || is(word, "row") || is(word, "nestrow") ||
                   is(word, "sect") || is(word, "page")) {
            addChar(u'\n');
        } else if (is(word, "tab") || is(word, "cell") || is(word, "nestcell")) {
            addChar(u'\t');
        } else if (is(word, "emdash")) {
            addChar(u'\u2014');
        } else if (is(word, "endash")) {
            addChar(u'\u2013');
        } else if (is(word, "lquote")) {
            addChar(u'\u2018');
        } else if (is(word, "rquote")) {
            addChar(u'\u2019');
        } else if (is(word, "ldblquote")) {
            addChar(u'\u201C');
        } else if (is(word, "rdblquote")) {
            addChar(u'\u201D');
        } else if (is(word, "bullet")) {
            addChar(u'\u2022');
        } else if (is(word, "plain")) {
            flushBytes();
            m_state.attributes = m_defaults;
            const auto found = m_fonts.find(m_defaultFont);
            if (found != m_fonts.end())
                m_state.attributes.fontName = found->second.name;
            m_state.font = -1;
        } else if (is(word, "b")) {
            setStyle(StyleBold, value != 0);
        } else if (is(word, "i")) {
            setStyle(StyleItalic, value != 0);
        } else if (is(word, "ul")) {
            setStyle(StyleUnderline, value != 0);
        } else if (is(word, "ulnone")) {
            setStyle(StyleUnderline, false);
        } else if (is(word, "strike")) {
            setStyle(StyleStrikeOut, value != 0);
        } else if (is(word, "fs")) {
            flushBytes();
            if (value > 0)
                m_state.attributes.pointSize = m_runs.usableSize(qMin(value, kMaxHalfPoints) / 2.0);
        } else if (is(word, "cf")) {
            flushBytes();
            // Entry 0 is as a rule "auto", the default colour; so is any entry without values.
            m_state.attributes.color = value >= 0 && value < m_colors.size() && m_colors[value]
                                           ? *m_colors[value]
                                           : m_defaults.color;
        }
    }

    void skipDestination() {
        m_state.skip = true;
        m_state.fontTable = false;
        m_state.colorTable = false;
    }

    void setStyle(quint8 bit, bool on) {
        flushBytes();
        m_state.attributes.styles =
            on ? (m_state.attributes.styles | bit) : (m_state.attributes.styles & ~bit);
    }

    // --- text -------------------------------------------------------------------------
    // After \uN the next uc characters are the fallback for readers without Unicode.
    bool consumeSkip() {
        if (m_skipAfterUnicode <= 0)
            return false;
        --m_skipAfterUnicode;
        return true;
    }

    int hexByte() {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (m_pos >= m_data.size())
                return -1;
            const int digit = hexDigitValue(char16_t(uchar(m_data[m_pos])));
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
            ++m_pos;
        }
        return value;
    }

    void addByte(char byte) {
        if (byte == '\0')
            return; // no character of a text, as \u0 is not
        if (m_state.fontTable) {
            if (byte == ';')
                finishFontEntry();
            else
                m_fontNameBytes += byte;
            return;
        }
        if (m_state.colorTable) {
            if (byte == ';') {
                m_colors.append(m_colorGiven
                                    ? std::optional<ColorValue>(rgbColor(m_red, m_green, m_blue))
                                    : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorGiven = false;
            }
            return;
        }
        if (m_state.skip)
            return;
        m_bytes += byte;
    }

    // Bytes of text outside the font and colour tables, none of them NUL.
    void addBytes(QByteArrayView bytes) { m_bytes.append(bytes.data(), bytes.size()); }

    // A \uN character: text of the document, or part of a font's name.
    void addUnicode(char16_t c) {
        if (m_state.fontTable) {
            flushFontNameBytes();
            m_fontName += QChar(c);
            return;
        }
        addChar(symbolBullet(c, symbolFontNow(), m_state.listLabel));
    }

    void addChar(char16_t c) {
        if (m_state.skip)
            return;
        flushBytes();
        appendText(QStringView(&c, 1));
    }

    void appendText(QStringView text) { m_runs.append(text, m_state.attributes); }

    SymbolFont symbolFontNow() const {
        const auto found = m_fonts.find(m_state.font >= 0 ? m_state.font : m_defaultFont);
        return found != m_fonts.end() ? found->second.symbol : SymbolFont::Other;
    }

    int codePageNow() const {
        const auto found = m_fonts.find(m_state.font >= 0 ? m_state.font : m_defaultFont);
        if (found != m_fonts.end() && found->second.codePage != 0)
            return found->second.codePage;
        return m_documentCodePage;
    }

    const NarrowCodePage& codec(int codePage) {
        if (codePage == 0 || codePage == m_narrow.windowsNumber())
            return m_narrow;
        auto found = m_codecs.find(codePage);
        if (found == m_codecs.end()) {
            std::unique_ptr<NarrowCodePage> opened;
            try {
                opened = std::make_unique<NarrowCodePage>(u"windows-%1"_s.arg(codePage));
            } catch (...) {
                try {
                    opened = std::make_unique<NarrowCodePage>(u"cp%1"_s.arg(codePage));
                } catch (...) {
                }
            }
            found = m_codecs.emplace(codePage, std::move(opened)).first;
        }
        return found->second ? *found->second : m_narrow;
    }

    // Bytes of one run decode together, so that double-byte characters stay whole.
    void flushBytes() {
        if (m_bytes.isEmpty())
            return;
        const NarrowCodePage& decoder = codec(codePageNow());
        const SymbolFont symbol = symbolFontNow();
        if (symbol == SymbolFont::Other) {
            m_runs.appendDecoded(m_bytes, decoder, m_state.attributes);
        } else {
            // A symbol font's bytes one at a time: those of bullets become the bullets, the
            // others decode as ever.
            QString decoded;
            for (const char byte : std::as_const(m_bytes)) {
                const char16_t code = char16_t(uchar(byte));
                const char16_t bullet = symbolBullet(code, symbol, m_state.listLabel);
                decoded += bullet != code ? QString(QChar(bullet))
                                          : decoder.toUnicode(QByteArray(1, byte));
            }
            appendText(decoded);
        }
        m_bytes.resize(0);
    }

    // A name may mix \'hh bytes with \uN characters; bytes decode in the font's code page.
    void flushFontNameBytes() {
        if (m_fontNameBytes.isEmpty() || m_fontEntry < 0)
            return;
        const int codePage = m_fonts[m_fontEntry].codePage;
        m_fontName += codec(codePage ? codePage : m_documentCodePage).toUnicode(m_fontNameBytes);
        m_fontNameBytes.clear();
    }

    void finishFontEntry() {
        if (m_fontEntry < 0) {
            m_fontName.clear();
            m_fontNameBytes.clear();
            return;
        }
        flushFontNameBytes();
        Font& font = m_fonts[m_fontEntry];
        // A control character is no part of a font's name (a writer could not give it back).
        for (QChar& c : m_fontName) {
            if (c.unicode() < 0x20)
                c = u' ';
        }
        font.name = m_fontName.trimmed();
        font.symbol = symbolFontNamed(font.name);
        m_fontName.clear();
        if (m_fontEntry == m_defaultFont)
            m_defaults.fontName = font.name;
        m_fontEntry = -1;
    }

    // The bytes that end a stretch of text: a group, a control, a line break, NUL. A table:
    // a file is mostly text, and one look per byte is what reading it costs.
    static constexpr std::array<bool, 256> kEndsText = [] {
        std::array<bool, 256> ends{};
        for (const char c : {'{', '}', '\\', '\r', '\n', '\0'})
            ends[uchar(c)] = true;
        return ends;
    }();

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    RunInserter& m_runs;
    const NarrowCodePage& m_narrow;
    std::map<int, std::unique_ptr<NarrowCodePage>> m_codecs;

    GroupState m_state;
    QList<GroupState> m_stack;
    int m_overflow = 0;
    bool m_done = false;
    bool m_destinationStart = false;
    int m_skipAfterUnicode = 0;

    CharAttributes m_defaults;
    int m_defaultFont = 0;
    int m_documentCodePage = 0;
    std::map<int, Font> m_fonts;
    int m_fontEntry = -1;
    QByteArray m_fontNameBytes;
    QString m_fontName;
    QList<std::optional<ColorValue>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    QByteArray m_bytes;
};

} // namespace

bool looksLikeRtf(QByteArrayView data) {
    return data.startsWith("{\\rtf");
}

void readRtf(QByteArrayView data, QTextDocument& document, const NarrowCodePage& narrow) {
    // One edit: the layout hears of the new text once, not once per run.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    RunInserter runs(document);
    RtfReader(data, runs, narrow).read();
    runs.flush();
    edit.endEditBlock();
}

QString readRtfText(QByteArrayView data, const NarrowCodePage& narrow) {
    // The text is never longer than its RTF: growing it step by step would copy it over and
    // over. What is not written of the reserve is never touched.
    RunInserter runs(data.size());
    RtfReader(data, runs, narrow).read();
    return runs.takeText();
}
