#include "exchange/qdpxreader.h"

#include "codelist/codelistini.h"
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "exchange/qdpxwriter.h"
#include "exchange/tagwriter.h"
#include "exchange/xmlinput.h"
#include "segments/codeddocument.h"
#include "zip/ziparchive.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/textfile.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kProjectNamespace = u"urn:QDA-XML:project:1.0"_s;

struct CodeReference {
    QUuid code;
    qint64 line;
};

struct Selection {
    qint64 start = 0;
    qint64 end = 0;
    qint64 line = 0;
    QList<CodeReference> codings;
};

struct TextSource {
    QString name;
    QString plainTextPath;
    QString content;
    bool hasContent = false;
    qint64 line = 0;
    QList<Selection> selections;
};

// What project.qde says, before its sources are read from the archive.
struct ProjectFile {
    Codebook codes;
    QList<TextSource> sources;
    QString codeListNote;
    qsizetype skippedSelections = 0;
};

qint64 integerAttribute(XmlInput& xml, const QString& name) {
    const QXmlStreamAttributes attributes = xml.reader().attributes();
    bool ok = false;
    const qint64 value = attributes.value(name).trimmed().toLongLong(&ok);
    if (!ok)
        xml.fail(attributes.hasAttribute(name)
                     ? u"%1 \"%2\" is not a whole number"_s.arg(name, attributes.value(name))
                     : u"the selection has no %1"_s.arg(name));
    return value;
}

Selection readSelection(XmlInput& xml) {
    Selection selection;
    selection.line = xml.line();
    selection.start = integerAttribute(xml, u"startPosition"_s);
    selection.end = integerAttribute(xml, u"endPosition"_s);
    while (xml.nextChild()) {
        if (xml.reader().name() != u"Coding") {
            xml.skip();
            continue;
        }
        while (xml.nextChild()) {
            if (xml.reader().name() == u"CodeRef") {
                const QStringView target = xml.reader().attributes().value(u"targetGUID"_s);
                const QUuid code = QUuid::fromString(target.trimmed());
                if (code.isNull())
                    xml.fail(u"the coding refers to the malformed guid \"%1\""_s.arg(target));
                selection.codings.append({code, xml.line()});
            }
            xml.skip();
        }
    }
    return selection;
}

TextSource readTextSource(XmlInput& xml, ProjectFile& project) {
    TextSource source;
    source.line = xml.line();
    const QXmlStreamAttributes attributes = xml.reader().attributes();
    source.name = attributes.value(u"name"_s).trimmed().toString();
    source.plainTextPath = attributes.value(u"plainTextPath"_s).trimmed().toString();
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name == u"PlainTextContent") {
            source.content = xml.elementText();
            source.hasContent = true;
        } else if (name == u"PlainTextSelection") {
            source.selections.append(readSelection(xml));
        } else {
            if (name == u"Coding")
                ++project.skippedSelections;
            xml.skip();
        }
    }
    return source;
}

// Counts the selections below a source Tessmark cannot take (any element named "...Selection")
// and the codings of the source as a whole, and skips them.
void skipSource(XmlInput& xml, ProjectFile& project, bool top = true) {
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name.endsWith(u"Selection") || (top && name == u"Coding")) {
            ++project.skippedSelections;
            xml.skip();
        } else {
            skipSource(xml, project, false);
        }
    }
}

void readSources(XmlInput& xml, ProjectFile& project) {
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name == u"TextSource") {
            project.sources.append(readTextSource(xml, project));
        } else if (name == u"PDFSource") {
            while (xml.nextChild()) {
                const QStringView part = xml.reader().name();
                if (part == u"Representation") {
                    project.sources.append(readTextSource(xml, project));
                } else if (part == u"PDFSelection" || part == u"Coding") {
                    ++project.skippedSelections;
                    xml.skip();
                } else {
                    xml.skip();
                }
            }
        } else {
            skipSource(xml, project);
        }
    }
}

void readNotes(XmlInput& xml, ProjectFile& project) {
    while (xml.nextChild()) {
        if (xml.reader().name() == u"Note" &&
            xml.reader().attributes().value(u"name"_s) == QStringView(kCodeListNoteName)) {
            project.codeListNote = readTextSource(xml, project).content;
        } else {
            xml.skip();
        }
    }
}

ProjectFile readProjectFile(const QByteArray& bytes, const QString& place) {
    XmlInput xml(bytes, place);
    const QString root = xml.readRoot();
    const QStringView space = xml.reader().namespaceUri();
    if (root != u"Project" || !(space.isEmpty() || space == kProjectNamespace))
        xml.fail(u"this is no REFI-QDA project: its root element is \"%1\", not \"Project\""_s.arg(
            xml.reader().qualifiedName()));
    ProjectFile project;
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name == u"CodeBook") {
            while (xml.nextChild()) {
                if (xml.reader().name() == u"Codes")
                    readCodes(xml, project.codes);
                else
                    xml.skip();
            }
        } else if (name == u"Sources") {
            readSources(xml, project);
        } else if (name == u"Notes") {
            readNotes(xml, project);
        } else {
            xml.skip();
        }
    }
    return project;
}

// The project file of the archive: "project.qde", or its only ".qde" file.
QString projectFileName(const ZipReader& zip, const QString& fileName) {
    if (zip.contains(u"project.qde"_s))
        return u"project.qde"_s;
    QStringList found;
    for (const QString& name : zip.names()) {
        if (name.endsWith(u".qde"_s, Qt::CaseInsensitive) && !name.contains(u'/'))
            found.append(name);
    }
    if (found.size() != 1)
        throw AppError(
            u"\"%1\" is no REFI-QDA project: it holds no \"project.qde\""_s.arg(fileName));
    return found.first();
}

// The plain text of `source`, from the project file or the archive's sources folder.
QString sourceText(const TextSource& source, ZipReader& zip, const QString& place) {
    if (source.hasContent)
        return source.content;
    const QString prefix = u"internal://"_s;
    if (source.plainTextPath.isEmpty())
        throw xmlError(place, source.line,
                       u"the source \"%1\" has no plain text"_s.arg(source.name));
    if (!source.plainTextPath.startsWith(prefix, Qt::CaseInsensitive))
        throw xmlError(place, source.line,
                       u"the source \"%1\" is the file \"%2\" outside the archive; only sources "
                       u"inside it are read"_s.arg(source.name, source.plainTextPath));
    // Sources lie flat in one folder; a path that climbs out or into subfolders is refused
    // before the archive is asked for it.
    const QString file = source.plainTextPath.sliced(prefix.size());
    if (file.isEmpty() || file == u"." || file == u".." || file.contains(u'/') ||
        file.contains(u'\\') || file.contains(u':'))
        throw xmlError(place, source.line,
                       u"the source \"%1\" names \"%2\", which is no file of the archive's "
                       u"sources folder"_s.arg(source.name, source.plainTextPath));
    const QString path = u"sources/"_s + file;
    if (!zip.contains(path))
        throw xmlError(
            place, source.line,
            u"the source \"%1\" is missing: the archive holds no \"%2\""_s.arg(source.name, path));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(zip.read(path));
    if (decoder.hasError())
        throw xmlError(place, source.line,
                       u"the source \"%1\" (\"%2\") is not UTF-8 text"_s.arg(source.name, path));
    return text;
}

// A file name for the document of `source`: its name without folders, characters that file
// systems refuse or an extension, then ".txt"; unique in `taken` regardless of case.
QString documentFileName(const TextSource& source, qsizetype position, QSet<QString>& taken) {
    QString name = source.name.section(u'/', -1).section(u'\\', -1);
    name.removeIf([](QChar c) { return c < u' ' || QStringView(u"<>:\"|?*").contains(c); });
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && name.size() - dot <= 6 &&
        std::all_of(name.begin() + dot + 1, name.end(),
                    [](QChar c) { return c.isLetterOrNumber(); }))
        name.truncate(dot);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    name = name.trimmed();
    if (name.isEmpty())
        name = u"source %1"_s.arg(position + 1);
    QString candidate = name + u".txt"_s;
    for (int number = 2; taken.contains(candidate.toCaseFolded()); ++number)
        candidate = u"%1 (%2).txt"_s.arg(name).arg(number);
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

// Joins the spans of one code that overlap; returns how many were joined into others.
qsizetype mergeOverlaps(QList<TagSpan>& spans) {
    QList<qsizetype> order(spans.size());
    for (qsizetype i = 0; i < spans.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&spans](qsizetype a, qsizetype b) {
        const TagSpan& x = spans[a];
        const TagSpan& y = spans[b];
        return std::tie(x.code, x.start, x.end, a) < std::tie(y.code, y.start, y.end, b);
    });
    QList<bool> dropped(spans.size(), false);
    qsizetype merged = 0;
    qsizetype open = -1;
    for (const qsizetype i : order) {
        TagSpan& span = spans[i];
        if (open >= 0) {
            TagSpan& into = spans[open];
            if (into.code == span.code &&
                (span.start < into.end || (span.start == into.start && span.end == into.end))) {
                into.end = std::max(into.end, span.end);
                dropped[i] = true;
                ++merged;
                continue;
            }
        }
        open = i;
    }
    QList<TagSpan> kept;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        if (!dropped[i])
            kept.append(spans[i]);
    }
    spans = kept;
    return merged;
}

} // namespace

ImportedProject readProjectArchive(const QByteArray& bytes, const QString& fileName,
                                   const NarrowCodePage& narrow, qint64 maxUnpacked) {
    ZipReader zip(bytes, fileName, maxUnpacked);
    const QString qde = projectFileName(zip, fileName);
    const QString place = u"\"%1\", %2"_s.arg(fileName, qde);
    const ProjectFile file = readProjectFile(zip.read(qde), place);

    ImportedProject project;
    project.skippedSelections = file.skippedSelections;
    TTagArray earlier;
    if (!file.codeListNote.isEmpty()) {
        try {
            earlier = codeListFromText(file.codeListNote, narrow);
        } catch (const AppError&) {
            // A note edited into something unreadable: the codebook alone will do.
            earlier.clear();
        }
    }
    project.tags = codeListFromCodebook(file.codes, narrow, earlier);
    QHash<QUuid, qsizetype> tagOfCode;
    qsizetype next = 0;
    for (qsizetype i = 0; i < project.tags.size(); ++i) {
        const TTagInfo& tag = project.tags[i];
        if (!tag.Name.isEmpty() && !tag.isSeparator())
            tagOfCode.insert(file.codes[next++].guid, i);
    }

    QSet<QString> taken;
    for (qsizetype index = 0; index < file.sources.size(); ++index) {
        const TextSource& source = file.sources[index];
        const QString plain = sourceText(source, zip, place);
        const qint64 length = codePointCount(plain);
        QList<TagSpan> spans;
        for (const Selection& selection : source.selections) {
            if (selection.start < 0 || selection.start > selection.end || selection.end > length)
                throw xmlError(place, selection.line,
                               u"the selection %1..%2 lies outside the source \"%3\", which has "
                               u"%4 characters"_s.arg(selection.start)
                                   .arg(selection.end)
                                   .arg(source.name)
                                   .arg(length));
            for (const CodeReference& coding : selection.codings) {
                const auto tag = tagOfCode.constFind(coding.code);
                if (tag == tagOfCode.cend() || coding.code.isNull())
                    throw xmlError(place, coding.line,
                                   u"the coding refers to the code \"%1\", which the codebook "
                                   u"lacks"_s.arg(coding.code.toString(QUuid::WithoutBraces)));
                spans.append({selection.start, selection.end, *tag});
            }
        }
        project.mergedCodings += mergeOverlaps(spans);
        project.documents.append({documentFileName(source, index, taken),
                                  textWithTags(plain, spans, project.tags), spans.size()});
    }
    return project;
}

void writeImportedProject(const ImportedProject& project, const QString& folder) {
    const QDir dir(folder);
    if (!QDir().mkpath(folder) || !dir.exists())
        throw AppError(u"Cannot create folder \"%1\""_s.arg(QDir::toNativeSeparators(folder)));
    writeFileAtomically(dir.filePath(QString::fromUtf16(kImportedCodeListName)),
                        codeListFileBytes(project.tags));
    for (const ImportedDocument& document : project.documents)
        saveTextLinesUtf16(dir.filePath(document.fileName), splitLines(document.text));
}
