#include "codelist/codelistfile.h"

#include "codelist/codelistini.h"
#include "codelist/loadtagfile.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"

#include <QStringDecoder>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// What a line is to the ini reader (see parseIniText).
struct LineKind {
    enum { Other, Header, Key } kind = Other;
    QStringView name;  // Header: as written between the brackets
    QStringView key;   // Key: without blanks around it
    QStringView value; // Key: everything after the first "=", up to the line's trimmed end
};

LineKind classify(QStringView rawLine) {
    const QStringView line = trimBlankView(rawLine);
    LineKind kind;
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
        return kind;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.lastIndexOf(u']');
        if (close > 0) {
            kind.kind = LineKind::Header;
            kind.name = line.sliced(1, close - 1);
            return kind;
        }
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return kind;
    kind.kind = LineKind::Key;
    kind.key = trimBlankView(line.left(equals));
    kind.value = line.sliced(equals + 1);
    return kind;
}

bool isKeyLine(QStringView text, QStringView key) {
    const LineKind kind = classify(text);
    return kind.kind == LineKind::Key && kind.key.compare(key, Qt::CaseInsensitive) == 0;
}

// One line of a text and where it stands: [start, start + length) then its line end.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype endingLength = 0;
};

// The lines of `units` split as splitLines splits them, line ends kept apart.
template <typename Unit> std::vector<Span> splitSpans(const Unit* units, qsizetype size) {
    std::vector<Span> spans;
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i] != Unit('\r') && units[i] != Unit('\n'))
            continue;
        const qsizetype ending =
            units[i] == Unit('\r') && i + 1 < size && units[i + 1] == Unit('\n') ? 2 : 1;
        spans.push_back({start, i - start, ending});
        i += ending - 1;
        start = i + 1;
    }
    if (start < size)
        spans.push_back({start, size - start, 0});
    return spans;
}

QByteArray signatureOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8WithSignature:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TextEncoding::Utf16Le:
        return QByteArrayLiteral("\xFF\xFE");
    case TextEncoding::Utf16Be:
        return QByteArrayLiteral("\xFE\xFF");
    case TextEncoding::Utf8:
    case TextEncoding::Narrow:
        break;
    }
    return {};
}

bool isUtf8(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8WithSignature;
}

// A value as a line can hold it and the loader reads it back: one line, no blanks around.
QString storableValue(const QString& value) {
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    return trimBlank(flat);
}

} // namespace

CodeListFile::CodeListFile(const NarrowCodePage& narrow) : m_narrow(&narrow) {}

CodeListFile CodeListFile::fromBytes(QByteArrayView bytes, const NarrowCodePage& narrow) {
    CodeListFile file(narrow);
    file.m_readBytes = bytes.toByteArray();
    const QString decoded = decodeText(bytes, narrow, &file.m_encoding);
    const QString text = isZipArchive(bytes) ? QString() : decoded;
    const QByteArrayView body = bytes.sliced(signatureOf(file.m_encoding).size());

    std::vector<Line> lines;
    for (const Span& span : splitSpans(text.utf16(), text.size()))
        lines.push_back({text.sliced(span.start, span.length),
                         text.sliced(span.start + span.length, span.endingLength),
                         {},
                         false});

    // Each line keeps its own bytes where they can be told apart: UTF-16 maps unit for unit,
    // the byte encodings split at the same CR and LF bytes (checked by decoding them again).
    const bool utf16 =
        file.m_encoding == TextEncoding::Utf16Le || file.m_encoding == TextEncoding::Utf16Be;
    const std::vector<Span> spans =
        utf16 ? splitSpans(text.utf16(), text.size())
              : splitSpans(reinterpret_cast<const uchar*>(body.data()), body.size());
    // A signature at the start of a line's bytes is a character of that line: the decoder of
    // the whole file drops one right after the file's own signature, so a first line that
    // starts with a second one must not keep those bytes (moved down, they would hide the
    // section header they stand before).
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    for (size_t i = 0; i < spans.size() && i < lines.size(); ++i) {
        Line& line = lines[i];
        if (utf16) {
            line.raw = body.sliced(2 * spans[i].start, 2 * spans[i].length).toByteArray();
            line.hasRaw = true;
            continue;
        }
        const QByteArrayView raw = body.sliced(spans[i].start, spans[i].length);
        const QString decoded =
            isUtf8(file.m_encoding) ? QString(utf8.decode(raw)) : narrow.toUnicode(raw);
        if (decoded == line.text) {
            line.raw = raw.toByteArray();
            line.hasRaw = true;
        }
    }

    if (!lines.empty() && !lines.front().ending.isEmpty())
        file.m_newLine = lines.front().ending;
    for (Line& line : lines) {
        if (classify(line.text).kind == LineKind::Header) {
            Entry& entry = file.m_entries.emplace_back();
            entry.fromFile = true;
            entry.lines.push_back(std::move(line));
        } else if (file.m_entries.empty()) {
            file.m_preamble.push_back(std::move(line));
        } else {
            file.m_entries.back().lines.push_back(std::move(line));
        }
    }
    for (Entry& entry : file.m_entries) {
        file.parseEntry(entry);
        entry.read = entry.tag;
    }
    return file;
}

CodeListFile CodeListFile::read(const QString& path, const NarrowCodePage& narrow) {
    return fromBytes(readRegularFileBytes(path, u"code list"_s), narrow);
}

void CodeListFile::parseEntry(Entry& entry) const {
    const auto value = [&entry](QStringView key) {
        for (size_t i = 1; i < entry.lines.size(); ++i) {
            const LineKind kind = classify(entry.lines[i].text);
            if (kind.kind == LineKind::Key && kind.key.compare(key, Qt::CaseInsensitive) == 0)
                return kind.value.toString();
        }
        return QString();
    };
    // The loader's reading, except that a bad colour is kept for checkCodeList to name.
    entry.tag = TTagInfo();
    readCode(entry.tag, classify(entry.lines.front().text).name, value, *m_narrow, BadColour::Keep);
    const bool code = !entry.tag.Name.isEmpty() && !entry.tag.isSeparator();
    entry.writtenAbbr = code ? trimBlank(value(kAbbrKey)) : QString();
}

const TTagInfo& CodeListFile::tag(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    return m_entries[size_t(i)].tag;
}

TTagArray CodeListFile::tags() const {
    TTagArray all;
    all.reserve(size());
    for (const Entry& entry : m_entries)
        all.append(entry.tag);
    return all;
}

const TTagInfo* CodeListFile::readTag(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    const Entry& entry = m_entries[size_t(i)];
    return entry.fromFile ? &entry.read : nullptr;
}

QString CodeListFile::writtenAbbr(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    return m_entries[size_t(i)].writtenAbbr;
}

int CodeListFile::lineOf(qsizetype i, QStringView key) const {
    Q_ASSERT(i >= 0 && i < size());
    const Entry& entry = m_entries[size_t(i)];
    if (!entry.fromFile)
        return 0;
    qsizetype before = qsizetype(m_preamble.size());
    for (qsizetype j = 0; j < i; ++j)
        before += qsizetype(m_entries[size_t(j)].lines.size());
    return lineOf(i, key, int(before + 1));
}

QList<int> CodeListFile::sectionLines() const {
    QList<int> lines;
    lines.reserve(size());
    qsizetype before = qsizetype(m_preamble.size());
    for (const Entry& entry : m_entries) {
        lines.append(entry.fromFile ? int(before + 1) : 0);
        before += qsizetype(entry.lines.size());
    }
    return lines;
}

int CodeListFile::lineOf(qsizetype i, QStringView key, int sectionLine) const {
    Q_ASSERT(i >= 0 && i < size());
    const Entry& entry = m_entries[size_t(i)];
    if (!entry.fromFile)
        return 0;
    if (!key.isEmpty()) {
        for (size_t k = 1; k < entry.lines.size(); ++k) {
            if (isKeyLine(entry.lines[k].text, key))
                return sectionLine + int(k);
        }
    }
    return sectionLine;
}

void CodeListFile::insertLine(Entry& entry, size_t at, const QString& text) {
    entry.lines.insert(entry.lines.begin() + qsizetype(at), Line{text, m_newLine, {}, false});
}

void CodeListFile::endEveryLineButTheLast() {
    // Only the file's last line may go without a line end, and lines that moved or gained a
    // follower must not run into the next one.
    std::vector<Line*> all;
    for (Line& line : m_preamble)
        all.push_back(&line);
    for (Entry& entry : m_entries) {
        for (Line& line : entry.lines)
            all.push_back(&line);
    }
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i]->ending.isEmpty())
            all[i]->ending = m_newLine;
    }
}

void CodeListFile::setTag(qsizetype i, const TTagInfo& tag) {
    Q_ASSERT(i >= 0 && i < size());
    Entry& entry = m_entries[size_t(i)];
    bool edited = false;

    const QString name = storableValue(tag.Name);
    if (name != entry.tag.Name) {
        Line& header = entry.lines.front();
        const qsizetype open = header.text.indexOf(u'[');
        const qsizetype close = header.text.lastIndexOf(u']');
        // Blanks inside the brackets stay as written around the new name.
        const QStringView inside = QStringView(header.text).sliced(open + 1, close - open - 1);
        const QStringView trimmed = trimBlankView(inside);
        const qsizetype leading =
            trimmed.isEmpty() ? inside.size() : trimmed.data() - inside.data();
        const qsizetype trailing = trimmed.isEmpty() ? 0 : inside.size() - leading - trimmed.size();
        header.text = header.text.left(open + 1) + inside.left(leading) + name +
                      inside.right(trailing) + header.text.sliced(close);
        header.hasRaw = false;
        edited = true;
        // A separator renamed into a code takes up the keys that were ignored under it.
        parseEntry(entry);
    }

    if (!entry.tag.Name.isEmpty() && !entry.tag.isSeparator()) {
        // No colour text reads as "000000"; a changed text wins over a changed value.
        QString colorText = tag.ColorText.isEmpty() ? u"000000"_s : tag.ColorText;
        if (colorText == entry.tag.ColorText && tag.Color != entry.tag.Color)
            colorText = tag.Color.rrggbb();
        const QString memo = escapeMemo(tag.Memo);
        const QString currentMemo = escapeMemo(entry.tag.Memo);
        const struct {
            QStringView key;
            const QString& wanted;
            const QString& current;
        } fields[] = {
            {kAbbrKey, tag.Abbr, entry.tag.Abbr},
            {kBeginKey, tag.BeginTag, entry.tag.BeginTag},
            {kEndKey, tag.EndTag, entry.tag.EndTag},
            {kColorKey, colorText, entry.tag.ColorText},
            {kIconKey, tag.IconFile, entry.tag.IconFile},
            {kDescriptionKey, tag.Description, entry.tag.Description},
            {kRegExprKey, tag.RegExpr, entry.tag.RegExpr},
            {kRegExprCaseKey, tag.RegExprCase, entry.tag.RegExprCase},
            {kRegExprUnicodeKey, tag.RegExprUnicode, entry.tag.RegExprUnicode},
            {kParentKey, tag.Parent, entry.tag.Parent},
            {kMemoKey, memo, currentMemo},
        };
        for (const auto& field : fields) {
            const QString value = storableValue(field.wanted);
            if (value == field.current)
                continue;
            edited = true;
            size_t lastKey = 0;
            bool found = false;
            for (size_t k = 1; k < entry.lines.size() && !found; ++k) {
                const LineKind kind = classify(entry.lines[k].text);
                if (kind.kind != LineKind::Key)
                    continue;
                lastKey = k;
                if (kind.key.compare(field.key, Qt::CaseInsensitive) != 0)
                    continue;
                // The key and the blanks around the value stay as written.
                Line& line = entry.lines[k];
                const qsizetype equals = line.text.indexOf(u'=');
                const QStringView after = QStringView(line.text).sliced(equals + 1);
                const QStringView old = trimBlankView(after);
                const qsizetype leading = old.isEmpty() ? after.size() : old.data() - after.data();
                const qsizetype trailing = old.isEmpty() ? 0 : after.size() - leading - old.size();
                line.text = line.text.left(equals + 1) + after.left(leading) + value +
                            after.right(trailing);
                line.hasRaw = false;
                found = true;
            }
            if (!found)
                insertLine(entry, lastKey + 1, field.key.toString() + u'=' + value);
        }
    }
    if (!edited)
        return;
    endEveryLineButTheLast();
    parseEntry(entry);
    m_edited = m_changed = true;
}

void CodeListFile::insert(qsizetype i, const TTagInfo& tag) {
    Q_ASSERT(i >= 0 && i <= size());
    // Each value as setTag would store it, so that a new code reads back as an edited one.
    TTagInfo stored = tag;
    for (QString* value :
         {&stored.Name, &stored.Abbr, &stored.BeginTag, &stored.EndTag, &stored.ColorText,
          &stored.IconFile, &stored.Description, &stored.RegExpr, &stored.RegExprCase,
          &stored.RegExprUnicode, &stored.Parent})
        *value = storableValue(*value);
    // The memo keeps its line breaks: they are escaped, not flattened.
    stored.Memo = trimBlank(stored.Memo);
    Entry entry;
    for (const QString& line : codeSectionLines(stored))
        entry.lines.push_back({line, m_newLine, {}, false});
    parseEntry(entry);
    m_entries.insert(m_entries.begin() + i, std::move(entry));
    endEveryLineButTheLast();
    m_edited = m_changed = true;
}

void CodeListFile::remove(qsizetype i) {
    Q_ASSERT(i >= 0 && i < size());
    m_entries.erase(m_entries.begin() + i);
    m_edited = m_changed = true;
}

void CodeListFile::move(qsizetype from, qsizetype to) {
    Q_ASSERT(from >= 0 && from < size() && to >= 0 && to < size());
    if (from == to)
        return;
    Entry entry = std::move(m_entries[size_t(from)]);
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, std::move(entry));
    endEveryLineButTheLast();
    m_edited = m_changed = true;
}

QByteArray CodeListFile::encode(QStringView text, TextEncoding encoding) const {
    switch (encoding) {
    case TextEncoding::Narrow:
        return m_narrow->fromUnicode(text);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithSignature:
        return text.toUtf8();
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        break;
    }
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encoding == TextEncoding::Utf16Le)
            qToLittleEndian<quint16>(text[i].unicode(), out + 2 * i);
        else
            qToBigEndian<quint16>(text[i].unicode(), out + 2 * i);
    }
    return bytes;
}

bool CodeListFile::needsUnicode() const {
    if (m_encoding != TextEncoding::Narrow)
        return false;
    const auto lost = [this](const Line& line) {
        return !line.hasRaw && m_narrow->toUnicode(m_narrow->fromUnicode(line.text)) != line.text;
    };
    for (const Line& line : m_preamble) {
        if (lost(line))
            return true;
    }
    for (const Entry& entry : m_entries) {
        for (const Line& line : entry.lines) {
            if (lost(line))
                return true;
        }
    }
    return false;
}

TextEncoding CodeListFile::savedEncoding() const {
    if (!m_edited)
        return m_encoding;
    if (needsUnicode())
        return TextEncoding::Utf8WithSignature;
    if (m_encoding == TextEncoding::Narrow) {
        // A list in the code page may have been told from UTF-8 only by bytes that an edit took
        // away (a code removed): read again, the rest would be decoded as UTF-8, other
        // characters and other lines. UTF-8 with signature reads back as it was written.
        TextEncoding readBack = TextEncoding::Narrow;
        decodeText(bytesIn(TextEncoding::Narrow), *m_narrow, &readBack);
        if (readBack != TextEncoding::Narrow)
            return TextEncoding::Utf8WithSignature;
    }
    return m_encoding;
}

QByteArray CodeListFile::toBytes() const {
    if (!m_edited)
        return m_readBytes;
    return bytesIn(savedEncoding());
}

QByteArray CodeListFile::bytesIn(TextEncoding encoding) const {
    QByteArray bytes = signatureOf(encoding);
    const auto write = [&](const Line& line) {
        bytes += line.hasRaw && encoding == m_encoding ? line.raw : encode(line.text, encoding);
        bytes += encode(line.ending, encoding);
    };
    for (const Line& line : m_preamble)
        write(line);
    for (const Entry& entry : m_entries) {
        for (const Line& line : entry.lines)
            write(line);
    }
    // Reading drops a signature that follows the file's own, so text that starts with one
    // needs another in front of it to read back.
    const QByteArray signature = signatureOf(TextEncoding::Utf8WithSignature);
    if (encoding == TextEncoding::Utf8WithSignature &&
        QByteArrayView(bytes).sliced(signature.size()).startsWith(signature))
        bytes.insert(signature.size(), signature);
    return bytes;
}
