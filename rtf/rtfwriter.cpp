#include "rtf/rtfwriter.h"

#include "rtf/rtfcharsets.h"

#include "text/codepage.h"
#include "text/workrunner.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <functional>

namespace {

class RtfWriter {
public:
    RtfWriter(const CharAttributes& defaults, const NarrowCodePage& narrow)
        : m_defaults(defaults), m_narrow(narrow) {}

    // The RTF of `document`, handed to `out` a part at a time: the header first, which names
    // every font and colour the body uses, so those are gathered in a pass of their own.
    void write(const QTextDocument& document, const std::function<void(QByteArrayView)>& out,
               WorkRunner& runner) {
        // A large document takes seconds: the window repaints meanwhile, and the user's
        // input waits, since it could change the document being read.
        Turns turns(runner, 60);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (turns.due())
                turns.take(true);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().isValid())
                    continue;
                const CharAttributes& attributes = attributesOf(it.fragment());
                fontIndex(attributes.fontName);
                colorIndex(attributes.color);
            }
        }
        out(header());
        m_uc = 1; // as the header leaves it
        constexpr qsizetype kPart = 1 << 20;
        QByteArray body;
        body.reserve(kPart + kPart / 4);
        bool first = true;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (turns.due())
                turns.take(true);
            if (!first)
                body += "\\par\n";
            first = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                switchTo(body, attributesOf(fragment));
                appendText(body, fragment.text());
                if (body.size() >= kPart) {
                    out(body);
                    body.truncate(0);
                }
            }
        }
        body += "}\n";
        out(body);
    }

private:
    QByteArray header() {
        QByteArray head =
            "{\\rtf1\\ansi\\ansicpg" +
            QByteArray::number(m_narrow.windowsNumber() ? m_narrow.windowsNumber() : 1252) +
            "\\deff0\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            m_uc = 1; // each font is a group of its own, starting from the default
            head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" +
                    QByteArray::number(charsetOfCodePage(m_narrow.windowsNumber())) + ' ';
            appendText(head, m_fonts[i]);
            head += ";}";
        }
        head += "}\n{\\colortbl;";
        for (ColorValue color : m_colors) {
            head += "\\red" + QByteArray::number(color.red()) + "\\green" +
                    QByteArray::number(color.green()) + "\\blue" +
                    QByteArray::number(color.blue()) + ';';
        }
        head += "}\n\\viewkind4\\uc1\\pard\\plain\n";
        return head;
    }

    // The attributes of a fragment's format, worked out once per format.
    const CharAttributes& attributesOf(const QTextFragment& fragment) {
        const int index = fragment.charFormatIndex();
        auto found = m_attributes.find(index);
        if (found == m_attributes.end())
            found = m_attributes.insert(index, ::attributesOf(fragment.charFormat(), m_defaults));
        return *found;
    }

    int fontIndex(const QString& name) {
        const auto found = m_fontIndex.constFind(name);
        if (found != m_fontIndex.constEnd())
            return *found;
        m_fonts.append(name);
        return m_fontIndex[name] = int(m_fonts.size() - 1);
    }

    int colorIndex(ColorValue color) {
        const auto found = m_colorIndex.constFind(color);
        if (found != m_colorIndex.constEnd())
            return *found;
        m_colors.append(color);
        return m_colorIndex[color] = int(m_colors.size()); // index 0 is "auto"
    }

    void switchTo(QByteArray& out, const CharAttributes& attributes) {
        if (m_current && *m_current == attributes)
            return;
        m_current = attributes;
        out += "\\plain\\f" + QByteArray::number(fontIndex(attributes.fontName)) + "\\fs" +
               QByteArray::number(std::lround(attributes.pointSize * 2)) + "\\cf" +
               QByteArray::number(colorIndex(attributes.color));
        if (attributes.styles & StyleBold)
            out += "\\b";
        if (attributes.styles & StyleItalic)
            out += "\\i";
        if (attributes.styles & StyleUnderline)
            out += "\\ul";
        if (attributes.styles & StyleStrikeOut)
            out += "\\strike";
        out += ' ';
    }

    void appendText(QByteArray& out, QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                out += '\\';
                out += char(c);
            } else if (c == u'\t') {
                out += "\\tab ";
            } else if (c == 0x2028) {
                // Readers take \line for a paragraph break; a line separator is one character.
                appendUnicode(out, text, i, " ");
            } else if (c >= 0x20 && c < 0x7F) {
                out += char(c);
            } else {
                appendUnicode(out, text, i);
            }
        }
    }

    // \uN with the narrow bytes of the character, or `standIn`, as the fallback for older
    // readers.
    void appendUnicode(QByteArray& out, QStringView text, qsizetype& i,
                       QByteArrayView standIn = {}) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        QByteArray fallback = standIn.isEmpty() ? m_narrow.fromUnicode(text.sliced(i, pair ? 2 : 1))
                                                : standIn.toByteArray();
        if (fallback.isEmpty() || (fallback.size() == 1 && uchar(fallback[0]) < 0x20))
            fallback = "?";
        const int units = pair ? 2 : 1;
        for (int u = 0; u < units; ++u) {
            // The fallback goes after the last unit; the units before it skip nothing.
            const qsizetype skip = u == units - 1 ? fallback.size() : 0;
            if (skip != m_uc) {
                out += "\\uc" + QByteArray::number(skip);
                m_uc = skip;
            }
            out += "\\u" + QByteArray::number(qint16(text[i + u].unicode()));
            if (skip == 0) {
                out += ' ';
                continue;
            }
            for (char byte : fallback) {
                static const char hex[] = "0123456789abcdef";
                out += "\\'";
                out += hex[uchar(byte) >> 4];
                out += hex[uchar(byte) & 15];
            }
        }
        i += units - 1;
    }

    const CharAttributes& m_defaults;
    const NarrowCodePage& m_narrow;
    QList<QString> m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<ColorValue> m_colors;
    QHash<ColorValue, int> m_colorIndex;
    std::optional<CharAttributes> m_current;
    QHash<int, CharAttributes> m_attributes; // by the document's format index
    qsizetype m_uc = 1;
};

} // namespace

void writeRtf(const QTextDocument& document, const CharAttributes& defaults,
              const NarrowCodePage& narrow, const std::function<void(QByteArrayView)>& out,
              WorkRunner& runner) {
    RtfWriter(defaults, narrow).write(document, out, runner);
}

QByteArray writeRtf(const QTextDocument& document, const CharAttributes& defaults,
                    const NarrowCodePage& narrow, WorkRunner& runner) {
    QByteArray rtf;
    writeRtf(
        document, defaults, narrow, [&rtf](QByteArrayView part) { rtf += part; }, runner);
    return rtf;
}
