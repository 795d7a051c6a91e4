#include "exchange/codebookxml.h"

#include "codelist/codetree.h"
#include "exchange/guids.h"
#include "exchange/xmlinput.h"

#include "text/lines.h"
#include "text/version.h"

#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kCodebookNamespace = u"urn:QDA-XML:codebook:1.0"_s;

// The levels of elements below "Codes" that are indented a step further each.
constexpr qsizetype kIndentedLevels = 8;

// "#RRGGBB" of a code: its colour text where that is the six digits, else its colour value.
QString colorAttribute(const TTagInfo& tag) {
    return ColorValue::fromRrggbb(tag.ColorText).value_or(tag.Color).refiText();
}

// RRGGBB of a colour attribute "#RRGGBB" or "#RGB"; empty for anything else.
QString colorFromAttribute(QStringView value) {
    const std::optional<ColorValue> color = ColorValue::fromRefiText(value.trimmed());
    return color ? color->rrggbb() : QString();
}

QString oneLine(const QString& text) {
    return breaksAsSpaces(text).trimmed();
}

void readCode(XmlInput& xml, Codebook& codes, QSet<QUuid>& guids, qsizetype parent = -1) {
    const QXmlStreamAttributes attributes = xml.reader().attributes();
    if (!attributes.hasAttribute(u"name"_s))
        xml.fail(u"a code has no name"_s);
    CodebookCode code;
    code.parent = parent;
    code.name = oneLine(attributes.value(u"name"_s).toString());
    code.colorText = colorFromAttribute(attributes.value(u"color"_s));
    if (attributes.hasAttribute(u"guid"_s)) {
        const QStringView guid = attributes.value(u"guid"_s).trimmed();
        code.guid = QUuid::fromString(guid);
        if (code.guid.isNull())
            xml.fail(u"the code \"%1\" has a malformed guid \"%2\""_s.arg(code.name, guid));
        if (guids.contains(code.guid))
            xml.fail(u"the guid \"%1\" belongs to two codes"_s.arg(guid));
        guids.insert(code.guid);
    }
    const qsizetype index = codes.size();
    codes.append(code);
    bool described = false;
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        // A code has one description: a second would replace the first's line but not its
        // memo, and the two would no longer say the same.
        if (name == u"Description" && !std::exchange(described, true)) {
            QString text = xml.elementText().trimmed();
            codes[index].description = oneLine(text);
            if (text.contains(u'\n') || text.contains(u'\r'))
                codes[index].memo = text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        } else if (name == u"Code")
            readCode(xml, codes, guids, index);
        else
            xml.skip();
    }
}

} // namespace

QString codebookDescription(const TTagInfo& tag) {
    return tag.Memo.isEmpty() ? tag.Description : tag.Memo;
}

void writeCodes(QXmlStreamWriter& xml, const TTagArray& tags, const QList<QUuid>& guids,
                int level) {
    xml.writeStartElement(u"Codes"_s);
    // The writer would indent each level a step further, which for a deep tree makes the file
    // grow with the square of its depth: the lines are indented here, as the writer does it
    // down to a few levels and no further below them.
    const bool formatted = xml.autoFormatting();
    const int width = xml.autoFormattingIndent();
    const QString step = width >= 0 ? QString(width, u' ') : QString(-width, u'\t');
    xml.setAutoFormatting(false);
    const auto newLine = [&](qsizetype below) {
        if (formatted)
            xml.writeCharacters(u'\n' + step.repeated(level + std::min(below, kIndentedLevels)));
    };
    // Whether each element open from "Codes" down holds an element: one that holds none is
    // closed as an empty element, on its own line.
    QList<bool> filled{false};
    const auto close = [&] {
        if (filled.takeLast())
            newLine(filled.size());
        xml.writeEndElement();
    };
    for (const CodeTreeEntry& entry : codeTreeOrder(tags)) {
        const TTagInfo& tag = tags[entry.entry];
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        while (filled.size() > entry.depth + 1)
            close();
        filled.last() = true;
        newLine(filled.size());
        xml.writeStartElement(u"Code"_s);
        xml.writeAttribute(u"guid"_s, guidText(guids[entry.entry]));
        xml.writeAttribute(u"name"_s, tag.Name);
        xml.writeAttribute(u"isCodable"_s, u"true"_s);
        xml.writeAttribute(u"color"_s, colorAttribute(tag));
        filled.append(false);
        if (const QString description = codebookDescription(tag); !description.isEmpty()) {
            filled.last() = true;
            newLine(filled.size());
            xml.writeTextElement(u"Description"_s, description);
        }
    }
    while (filled.size() > 1)
        close();
    if (filled.first())
        newLine(0);
    xml.setAutoFormatting(formatted);
    xml.writeEndElement();
}

QByteArray codebookFileBytes(const TTagArray& tags) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"CodeBook"_s);
    xml.writeDefaultNamespace(kCodebookNamespace);
    xml.writeAttribute(u"origin"_s, programTitle());
    writeCodes(xml, tags, codeGuids(tags), 1);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void readCodes(XmlInput& xml, Codebook& codes) {
    QSet<QUuid> guids;
    qsizetype group = -1;
    bool afterLeaf = false;
    while (xml.nextChild()) {
        if (xml.reader().name() != u"Code") {
            xml.skip();
            continue;
        }
        const qsizetype first = codes.size();
        readCode(xml, codes, guids);
        // A code that added just itself to the list has none below it.
        const bool leaf = codes.size() - first == 1;
        // A new group starts unless this leaf follows a leaf. For A, B, C with child D, then E,
        // the groups are A and B 0, C and D 1, E 2.
        if (!leaf || !afterLeaf)
            ++group;
        for (qsizetype i = first; i < codes.size(); ++i)
            codes[i].group = group;
        afterLeaf = leaf;
    }
}

Codebook readCodebookFile(const QByteArray& bytes, const QString& fileName) {
    XmlInput xml(bytes, ErrorPlace{fileName});
    const QString root = xml.readRoot();
    const QStringView space = xml.reader().namespaceUri();
    if (root != u"CodeBook" || !(space.isEmpty() || space == kCodebookNamespace))
        xml.fail(
            u"this is no REFI-QDA codebook: its root element is \"%1\", not \"CodeBook\""_s.arg(
                xml.reader().qualifiedName()));
    Codebook codes;
    bool sawCodes = false;
    while (xml.nextChild()) {
        if (xml.reader().name() == u"Codes" && !sawCodes) {
            sawCodes = true;
            readCodes(xml, codes);
        } else {
            xml.skip();
        }
    }
    if (codes.isEmpty())
        xml.fail(u"the codebook holds no code"_s);
    return codes;
}
