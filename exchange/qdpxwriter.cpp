#include "exchange/qdpxwriter.h"

#include "exchange/codebookxml.h"
#include "exchange/codelistini.h"
#include "exchange/guids.h"
#include "exchange/ziparchive.h"

#include "text/version.h"

#include <QDateTime>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kProjectNamespace = u"urn:QDA-XML:project:1.0"_s;

// Deflate's fastest level: the project file of a large corpus is mostly numbers and GUIDs
// of the same form, which higher levels hardly shrink further but take far longer over.
constexpr int kCompressionLevel = 1;

// How many selections, or UTF-16 units of plain text, go into one piece of an entry: pieces
// stay well below the size from which the C library maps fresh pages for every allocation.
constexpr qsizetype kSelectionsPerPiece = 128;
constexpr qsizetype kUnitsPerPiece = 1 << 13;

constexpr qsizetype kGuidLength = 36;

QString userName() {
    for (const char* variable : {"USER", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return u"Tessmark"_s;
}

// The GUIDs of one export's sources, selections and codings: a random GUID with a running
// number in its last twelve digits, unique within the project and, by the random rest,
// across projects. Unlike GUIDs random throughout, a project of thousands of selections
// then compresses to a fifth, several times faster.
class GuidSequence {
public:
    GuidSequence() {
        const QString base = guidText(QUuid::createUuid());
        m_prefix = base.left(24).toLatin1();
        m_first = base.sliced(24).toULongLong(nullptr, 16);
    }

    // Writes the GUID `number` places after the base at `at` and returns the end.
    char* write(char* at, quint64 number) const {
        std::memcpy(at, m_prefix.constData(), 24);
        const quint64 node = (m_first + number) & 0xFFFF'FFFF'FFFFull;
        for (int i = 0; i < 12; ++i)
            at[24 + i] = "0123456789abcdef"[(node >> (4 * (11 - i))) & 0xF];
        return at + kGuidLength;
    }
    QString text(quint64 number) const {
        char guid[kGuidLength];
        write(guid, number);
        return QString::fromLatin1(guid, kGuidLength);
    }

private:
    QByteArray m_prefix;
    quint64 m_first = 0;
};

qsizetype digitCount(qint64 number) {
    qsizetype digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

// UTF-8 made by hand, so that the size of a text is known before it is written and the
// bytes then match it: a lone surrogate becomes U+FFFD, as with Qt's encoder.
qsizetype utf8Length(QStringView text) {
    qsizetype length = 0;
    qsizetype surrogates = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        length += 1 + (u >= 0x80) + (u >= 0x800);
        surrogates += QChar::isSurrogate(u);
    }
    if (surrogates == 0)
        return length;
    // A pair counted as two three-byte characters takes four bytes.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            length -= 2;
            ++i;
        }
    }
    return length;
}

void appendUtf8(QByteArray& out, QStringView text) {
    const qsizetype used = out.size();
    out.resize(used + 3 * text.size());
    auto* at = reinterpret_cast<unsigned char*>(out.data() + used);
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    const char16_t* end = from + text.size();
    while (from < end) {
        char32_t c = *from++;
        if (c < 0x80) {
            *at++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c < 0x800) {
            *at++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && from < end && QChar::isLowSurrogate(*from)) {
            c = QChar::surrogateToUcs4(char16_t(c), *from++);
            *at++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        } else {
            if (QChar::isSurrogate(c))
                c = QChar::ReplacementCharacter;
            *at++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        }
        *at++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    out.truncate(reinterpret_cast<char*>(at) - out.constData());
}

// Writes the decimal digits of `number` at `at` and returns the end.
char* writeNumber(char* at, qint64 number) {
    return std::to_chars(at, at + 20, number).ptr;
}

char* writeBytes(char* at, const QByteArray& bytes) {
    std::memcpy(at, bytes.constData(), size_t(bytes.size()));
    return at + bytes.size();
}

// The plain text of a document in UTF-8, made from the document a piece at a time.
class PlainTextContent : public ZipContent {
public:
    explicit PlainTextContent(const CodedDocument& document) : m_document(document) {}
    // Measured when first asked for, on the thread that compresses the text.
    qint64 size() const override {
        if (m_size < 0)
            m_size = plainTextLength();
        return m_size;
    }
    void rewind() override {
        m_at = 0;
        m_nextTag = 0;
    }
    bool nextPiece(QByteArray& out) override {
        const QList<TextRange>& tags = m_document.tags;
        const qsizetype end = m_document.text.size();
        while (m_at < end) {
            while (m_nextTag < tags.size() && tags[m_nextTag].to <= m_at)
                ++m_nextTag;
            if (m_nextTag < tags.size() && tags[m_nextTag].from <= m_at) {
                m_at = tags[m_nextTag].to;
                continue;
            }
            qsizetype stop = m_nextTag < tags.size() ? tags[m_nextTag].from : end;
            stop = std::min(stop, m_at + kUnitsPerPiece);
            // A surrogate pair stays in one piece.
            if (stop < end && stop > m_at + 1 && m_document.text[stop - 1].isHighSurrogate())
                --stop;
            appendUtf8(out, QStringView(m_document.text).sliced(m_at, stop - m_at));
            m_at = stop;
            return true;
        }
        return false;
    }

private:
    qint64 plainTextLength() const {
        const QStringView text(m_document.text);
        // Without surrogates no character lies across a tag's edge: the whole text in one
        // long loop, less the tags, is quicker than the many short pieces between them.
        if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            qint64 length = utf8Length(text);
            for (const TextRange& tag : m_document.tags)
                length -= utf8Length(text.sliced(tag.from, tag.to - tag.from));
            return length;
        }
        qint64 length = 0;
        qsizetype at = 0;
        for (const TextRange& tag : m_document.tags) {
            length += utf8Length(text.sliced(at, tag.from - at));
            at = tag.to;
        }
        return length + utf8Length(text.sliced(at));
    }

    const CodedDocument& m_document;
    mutable qint64 m_size = -1;
    qsizetype m_at = 0;
    qsizetype m_nextTag = 0;
};

// project.qde: the part QXmlStreamWriter writes, with the selections of every source put in
// where its TextSource element opens. Selections hold only GUIDs and numbers, which need no
// escaping, so they are formatted directly: through the writer they took longer than
// finding the segments.
class ProjectFileContent : public ZipContent {
public:
    ProjectFileContent(const QList<CodedDocument>& documents, QList<QByteArray> skeleton,
                       const GuidSequence& guids, QList<quint64> firstGuids,
                       QList<QByteArray> codeGuids)
        : m_documents(documents), m_skeleton(std::move(skeleton)), m_guids(guids),
          m_firstGuids(std::move(firstGuids)), m_codeGuids(std::move(codeGuids)) {
        m_openSelection = "\n   <PlainTextSelection guid=\"";
        m_start = "\" startPosition=\"";
        m_end = "\" endPosition=\"";
        m_coding = "\"><Coding guid=\"";
        m_codeRef = "\"><CodeRef targetGUID=\"";
        m_close = "\"/></Coding></PlainTextSelection>";
        for (const QByteArray& piece : std::as_const(m_skeleton))
            m_size += piece.size();
        m_fixedLength = m_openSelection.size() + m_start.size() + m_end.size() + m_coding.size() +
                        m_codeRef.size() + m_close.size() + 3 * kGuidLength;
        for (const CodedDocument& document : documents) {
            for (const CodedSegment& segment : document.segments)
                m_size += m_fixedLength + digitCount(segment.start) + digitCount(segment.end);
            if (!document.segments.isEmpty())
                m_size += 3; // the line break and indentation before </TextSource>
        }
    }

    qint64 size() const override { return m_size; }
    void rewind() override {
        m_part = 0;
        m_segment = 0;
    }
    bool nextPiece(QByteArray& out) override {
        while (m_part < 2 * m_skeleton.size() - 1) {
            if (m_part % 2 == 0) {
                out = m_skeleton[m_part++ / 2];
                return true;
            }
            const qsizetype index = m_part / 2;
            const QList<CodedSegment>& segments = m_documents[index].segments;
            if (m_segment == segments.size()) {
                if (!segments.isEmpty())
                    out += "\n  ";
                ++m_part;
                m_segment = 0;
                if (!out.isEmpty())
                    return true;
                continue;
            }
            const qsizetype stop = std::min(segments.size(), m_segment + kSelectionsPerPiece);
            out.resize((stop - m_segment) * (m_fixedLength + 40));
            char* at = out.data();
            for (; m_segment < stop; ++m_segment) {
                const CodedSegment& segment = segments[m_segment];
                const quint64 guid = m_firstGuids[index] + 2 * quint64(m_segment);
                at = writeBytes(at, m_openSelection);
                at = m_guids.write(at, guid);
                at = writeBytes(at, m_start);
                at = writeNumber(at, segment.start);
                at = writeBytes(at, m_end);
                at = writeNumber(at, segment.end);
                at = writeBytes(at, m_coding);
                at = m_guids.write(at, guid + 1);
                at = writeBytes(at, m_codeRef);
                at = writeBytes(at, m_codeGuids[segment.code]);
                at = writeBytes(at, m_close);
            }
            out.truncate(at - out.constData());
            return true;
        }
        return false;
    }

private:
    const QList<CodedDocument>& m_documents;
    QList<QByteArray> m_skeleton;
    const GuidSequence& m_guids;
    QList<quint64> m_firstGuids;
    QList<QByteArray> m_codeGuids;
    QByteArray m_openSelection, m_start, m_end, m_coding, m_codeRef, m_close;
    qsizetype m_fixedLength = 0;
    qint64 m_size = 0;
    qsizetype m_part = 0;
    qsizetype m_segment = 0;
};

} // namespace

QByteArray projectArchiveBytes(const TTagArray& tags, const QList<CodedDocument>& documents,
                               const QString& projectName) {
    const GuidSequence guids;
    quint64 nextGuid = 0;
    const QString user = userName();
    const QString userGuidText = guidText(userGuid(user));
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QList<QUuid> codes = codeGuids(tags);
    const auto writeCreation = [&](QXmlStreamWriter& xml) {
        xml.writeAttribute(u"creatingUser"_s, userGuidText);
        xml.writeAttribute(u"creationDateTime"_s, time);
    };

    QString qde;
    QList<qsizetype> insertions;
    QList<quint64> firstGuids;
    QList<ZipEntry> entries{{u"project.qde"_s, nullptr}};
    QXmlStreamWriter xml(&qde);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartElement(u"Project"_s);
    xml.writeDefaultNamespace(kProjectNamespace);
    xml.writeAttribute(u"name"_s, projectName);
    xml.writeAttribute(u"origin"_s, programTitle());
    xml.writeAttribute(u"creatingUserGUID"_s, userGuidText);
    xml.writeAttribute(u"creationDateTime"_s, time);

    xml.writeStartElement(u"Users"_s);
    xml.writeEmptyElement(u"User"_s);
    xml.writeAttribute(u"guid"_s, userGuidText);
    xml.writeAttribute(u"name"_s, user);
    xml.writeEndElement();

    xml.writeStartElement(u"CodeBook"_s);
    writeCodes(xml, tags, codes);
    xml.writeEndElement();

    xml.writeStartElement(u"Sources"_s);
    for (const CodedDocument& document : documents) {
        const QString source = guids.text(nextGuid++);
        // The texts are compressed on a second thread while the project file is here.
        entries.append(
            {u"sources/%1.txt"_s.arg(source), std::make_shared<PlainTextContent>(document), true});
        xml.writeStartElement(u"TextSource"_s);
        xml.writeAttribute(u"guid"_s, source);
        xml.writeAttribute(u"name"_s, document.name);
        xml.writeAttribute(u"plainTextPath"_s, u"internal://%1.txt"_s.arg(source));
        writeCreation(xml);
        // Ends the start tag, so that the selections go right after it.
        xml.writeCharacters(QString());
        insertions.append(qde.size());
        firstGuids.append(nextGuid);
        nextGuid += 2 * quint64(document.segments.size());
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(u"Notes"_s);
    xml.writeStartElement(u"Note"_s);
    xml.writeAttribute(u"guid"_s, guids.text(nextGuid++));
    xml.writeAttribute(u"name"_s, QString::fromUtf16(kCodeListNoteName));
    writeCreation(xml);
    xml.writeTextElement(u"PlainTextContent"_s, codeListFileText(tags));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();

    // The writer names no encoding when it writes into a string; the file is UTF-8.
    QList<QByteArray> skeleton;
    qsizetype from = 0;
    for (const qsizetype at : std::as_const(insertions)) {
        skeleton.append(QStringView(qde).sliced(from, at - from).toUtf8());
        from = at;
    }
    skeleton.append(QStringView(qde).sliced(from).toUtf8());
    // A project without documents has this one piece only.
    skeleton.first().prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QList<QByteArray> codeGuidTexts;
    for (const QUuid& code : codes)
        codeGuidTexts.append(guidText(code).toLatin1());
    entries.first().content =
        std::make_shared<ProjectFileContent>(documents, skeleton, guids, firstGuids, codeGuidTexts);
    return zipArchiveBytes(entries, kCompressionLevel);
}
