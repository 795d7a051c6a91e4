#include "exchange/qdpxwriter.h"

#include "codelist/codelistini.h"
#include "exchange/codebookxml.h"
#include "exchange/guids.h"
#include "zip/ziparchive.h"

#include "text/utf8.h"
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

// How many selections, or UTF-16 units of plain text, are made in one go: enough to make the
// calls few, few enough that a chunk of the archive is cut close to its size.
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
    bool nextPiece(QByteArray& out) override {
        const QList<TextRange>& tags = m_document.tags;
        const qsizetype end = m_document.text.size();
        const qsizetype from = m_at;
        // Many stretches between tags go into one piece: they are short.
        while (m_at < end && m_at - from < kUnitsPerPiece) {
            while (m_nextTag < tags.size() && tags[m_nextTag].to <= m_at)
                ++m_nextTag;
            if (m_nextTag < tags.size() && tags[m_nextTag].from <= m_at) {
                m_at = tags[m_nextTag].to;
                continue;
            }
            qsizetype stop = m_nextTag < tags.size() ? tags[m_nextTag].from : end;
            stop = std::min(stop, m_at + kUnitsPerPiece);
            // A surrogate pair stays in one stretch.
            if (stop < end && stop > m_at + 1 && m_document.text[stop - 1].isHighSurrogate())
                --stop;
            appendUtf8(out, QStringView(m_document.text).sliced(m_at, stop - m_at));
            m_at = stop;
        }
        return m_at > from;
    }

private:
    const CodedDocument& m_document;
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
        m_fixedLength = m_openSelection.size() + m_start.size() + m_end.size() + m_coding.size() +
                        m_codeRef.size() + m_close.size() + 3 * kGuidLength;
    }

    bool nextPiece(QByteArray& out) override {
        while (m_part < 2 * m_skeleton.size() - 1) {
            if (m_part % 2 == 0) {
                out += m_skeleton[m_part++ / 2];
                return true;
            }
            const qsizetype index = m_part / 2;
            const QList<CodedSegment>& segments = m_documents[index].segments;
            if (m_segment == segments.size()) {
                ++m_part;
                m_segment = 0;
                if (segments.isEmpty())
                    continue;
                out += "\n  "; // before </TextSource>
                return true;
            }
            const qsizetype stop = std::min(segments.size(), m_segment + kSelectionsPerPiece);
            const qsizetype used = out.size();
            out.resize(used + (stop - m_segment) * (m_fixedLength + 40));
            char* at = out.data() + used;
            for (; m_segment < stop; ++m_segment) {
                const CodedSegment& segment = segments[m_segment];
                const quint64 guid = m_firstGuids[index] + 2 * quint64(m_segment);
                at = writeBytes(at, m_openSelection);
                at = m_guids.write(at, guid);
                at = writeBytes(at, m_start);
                at = writeNumber(at, segment.points.start);
                at = writeBytes(at, m_end);
                at = writeNumber(at, segment.points.end);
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
    qsizetype m_part = 0;
    qsizetype m_segment = 0;
};

} // namespace

QByteArray projectArchiveBytes(const TTagArray& tags, const QList<CodedDocument>& documents,
                               const QString& projectName, WorkRunner& runner,
                               const QStringList& memos) {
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
    writeCodes(xml, tags, codes, 2);
    xml.writeEndElement();

    // Each memo is a note on its source.
    QList<QString> noteGuids;
    for (qsizetype i = 0; i < documents.size(); ++i)
        noteGuids.append(memos.value(i).trimmed().isEmpty() ? QString() : guids.text(nextGuid++));

    xml.writeStartElement(u"Sources"_s);
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const CodedDocument& document = documents[i];
        const QString source = guids.text(nextGuid++);
        entries.append(
            {u"sources/%1.txt"_s.arg(source), std::make_shared<PlainTextContent>(document)});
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
        // After the selections, as the schema orders them.
        if (!noteGuids[i].isEmpty()) {
            xml.writeEmptyElement(u"NoteRef"_s);
            xml.writeAttribute(u"targetGUID"_s, noteGuids[i]);
        }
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
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (noteGuids[i].isEmpty())
            continue;
        xml.writeStartElement(u"Note"_s);
        xml.writeAttribute(u"guid"_s, noteGuids[i]);
        xml.writeAttribute(u"name"_s, u"Memo on %1"_s.arg(documents[i].name));
        writeCreation(xml);
        xml.writeTextElement(u"PlainTextContent"_s, memos[i]);
        xml.writeEndElement();
    }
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
    return zipArchiveBytes(entries, kCompressionLevel, runner);
}
