#include "exchange/qdpxparse.h"

#include "exchange/qdpxwriter.h" // kCodeListNoteName
#include "exchange/xmlinput.h"

#include "text/apperror.h"
#include "text/xmlreader.h"
#include "zip/ziparchive.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kProjectNamespace = u"urn:QDA-XML:project:1.0"_s;

// The last part of a path, as a name for what has none.
QString fileNameOf(const QString& path) {
    return path.section(u'/', -1).section(u'\\', -1);
}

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

ParsedSelection readSelection(XmlInput& xml) {
    ParsedSelection selection;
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

ParsedSource readTextSource(XmlInput& xml, ParsedProject& project) {
    ParsedSource source;
    source.line = xml.line();
    const QXmlStreamAttributes attributes = xml.reader().attributes();
    source.name = attributes.value(u"name"_s).trimmed().toString();
    source.plainTextPath = attributes.value(u"plainTextPath"_s).trimmed().toString();
    source.richTextPath = attributes.value(u"richTextPath"_s).trimmed().toString();
    if (source.name.isEmpty())
        source.name =
            fileNameOf(source.plainTextPath.isEmpty() ? source.richTextPath : source.plainTextPath);
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name == u"PlainTextContent") {
            source.content = xml.elementText();
            source.hasContent = true;
        } else if (name == u"PlainTextSelection") {
            source.selections.append(readSelection(xml));
        } else if (name == u"Description") {
            source.description = xml.elementText();
        } else if (name == u"NoteRef") {
            source.noteRefs.append(
                QUuid::fromString(xml.reader().attributes().value(u"targetGUID"_s).trimmed()));
            xml.skip();
        } else {
            if (name == u"Coding")
                ++project.skippedSelections;
            xml.skip();
        }
    }
    return source;
}

SkippedKind sourceKind(QStringView element) {
    if (element == u"PictureSource")
        return SkippedKind::PictureSource;
    if (element == u"AudioSource")
        return SkippedKind::AudioSource;
    if (element == u"VideoSource")
        return SkippedKind::VideoSource;
    if (element == u"PDFSource")
        return SkippedKind::PdfSource;
    return SkippedKind::OtherSource;
}

// Counts the selections below a source Tessmark cannot take (any element named "...Selection")
// and the codings of the source as a whole, and skips them.
void skipSource(XmlInput& xml, ParsedProject& project, bool top = true) {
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

void readSources(XmlInput& xml, ParsedProject& project) {
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        const QString sourceName = xml.reader().attributes().value(u"name"_s).trimmed().toString();
        if (name == u"TextSource") {
            ParsedSource source = readTextSource(xml, project);
            source.richOnly = !source.hasContent && source.plainTextPath.isEmpty() &&
                              !source.richTextPath.isEmpty();
            project.sources.append(std::move(source));
        } else if (name == u"PDFSource") {
            bool represented = false;
            while (xml.nextChild()) {
                const QStringView part = xml.reader().name();
                if (part == u"Representation") {
                    ParsedSource source = readTextSource(xml, project);
                    if (source.name.isEmpty())
                        source.name = sourceName;
                    project.sources.append(std::move(source));
                    represented = true;
                } else if (part == u"PDFSelection" || part == u"Coding") {
                    ++project.skippedSelections;
                    xml.skip();
                } else {
                    if (part == u"Description")
                        project.skipped.append({SkippedKind::Note, {}});
                    xml.skip();
                }
            }
            if (!represented)
                project.skipped.append({SkippedKind::PdfSource, sourceName});
        } else {
            project.skipped.append({sourceKind(name), sourceName});
            skipSource(xml, project);
        }
    }
}

// Counts the children of a list element such as "Sets" as parts of `kind`, and skips them.
void skipList(XmlInput& xml, ParsedProject& project, SkippedKind kind) {
    while (xml.nextChild()) {
        project.skipped.append({kind, {}});
        xml.skip();
    }
}

void readNotes(XmlInput& xml, ParsedProject& project) {
    while (xml.nextChild()) {
        if (xml.reader().name() != u"Note") {
            project.skipped.append({SkippedKind::Note, {}});
            xml.skip();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.reader().attributes();
        const QUuid guid = QUuid::fromString(attributes.value(u"guid"_s).trimmed());
        const bool codeList = attributes.value(u"name"_s) == QStringView(kCodeListNoteName);
        ParsedSource note = readTextSource(xml, project);
        if (codeList)
            project.codeListNote = note.content;
        else
            project.notes.append({guid, std::move(note)});
    }
}

// Makes every CR LF in `text` an LF, in one pass in place: QString::replace moves the rest
// of a large text again for every thousand breaks.
void crLfAsLf(QString& text) {
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            continue;
        data[kept++] = data[i];
    }
    text.truncate(kept);
}

} // namespace

ParsedProject parseProjectFile(const QByteArray& bytes, const ErrorPlace& place) {
    XmlInput xml(bytes, place);
    const QString root = xml.readRoot();
    const QStringView space = xml.reader().namespaceUri();
    if (root != u"Project" || !(space.isEmpty() || space == kProjectNamespace))
        xml.fail(u"this is no REFI-QDA project: its root element is \"%1\", not \"Project\""_s.arg(
            xml.reader().qualifiedName()));
    ParsedProject project;
    project.place = place;
    project.ours = xml.reader().attributes().value(u"origin"_s).startsWith(u"Tessmark "_s);
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name == u"CodeBook") {
            while (xml.nextChild()) {
                if (xml.reader().name() == u"Codes")
                    readCodes(xml, project.codes);
                else if (xml.reader().name() == u"Sets")
                    skipList(xml, project, SkippedKind::Set);
                else
                    xml.skip();
            }
        } else if (name == u"Sources") {
            readSources(xml, project);
        } else if (name == u"Notes") {
            readNotes(xml, project);
        } else if (name == u"Sets") {
            skipList(xml, project, SkippedKind::Set);
        } else if (name == u"Graphs") {
            skipList(xml, project, SkippedKind::Graph);
        } else if (name == u"Cases") {
            skipList(xml, project, SkippedKind::Case);
        } else if (name == u"Variables") {
            skipList(xml, project, SkippedKind::Variable);
        } else if (name == u"Links") {
            skipList(xml, project, SkippedKind::Link);
        } else {
            // Users name who made what; they are no content of their own.
            if (name == u"Description")
                project.skipped.append({SkippedKind::Note, {}});
            xml.skip();
        }
    }
    return project;
}

// The project file of the archive: "project.qde", or its only ".qde" file.
QString projectFileInArchive(const ZipReader& zip, const QString& fileName) {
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

// The path in the archive of the plain text of `source`: "internal://NAME" is NAME in the
// "sources" folder, as the standard has it; a path without a scheme is one inside the
// archive, with or without "sources/" before it, as other tools write it.
QString sourcePath(const ParsedSource& source, const ZipReader& zip, const ErrorPlace& place) {
    const QString prefix = u"internal://"_s;
    const QString& path = source.richOnly ? source.richTextPath : source.plainTextPath;
    const bool internal = path.startsWith(prefix, Qt::CaseInsensitive);
    const QString file = internal ? path.sliced(prefix.size()) : path;
    if (!internal && (file.contains(u':') || file.startsWith(u'/') || file.startsWith(u'\\')))
        throw xmlError(place, source.line,
                       u"the source \"%1\" is the file \"%2\" outside the archive; only sources "
                       u"inside it are read"_s.arg(source.name, path));
    // A path that climbs out is refused before the archive is asked for it; internal sources
    // lie flat in one folder.
    const QStringList parts = QString(file).replace(u'\\', u'/').split(u'/');
    const bool climbs = std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == u"." || part == u"..";
    });
    if (climbs || file.contains(u':') || (internal && parts.size() > 1))
        throw xmlError(place, source.line,
                       u"the source \"%1\" names \"%2\", which is no file of the archive's "
                       u"sources folder"_s.arg(source.name, path));
    const QString inside = parts.join(u'/');
    const QString inSources = u"sources/"_s + inside;
    if (internal || zip.contains(inSources))
        return inSources;
    return inside;
}

// The plain text of `source`, from the project file or the archive; for a source with only
// rich text, what `readRichText` reads of its file, with LF between its paragraphs. What the
// file it reads unpacks to draws on `budget`, the archive's.
QString sourceText(const ParsedSource& source, ZipReader& zip, UnpackBudget& budget,
                   const ErrorPlace& place, const RichTextReader& readRichText) {
    if (source.hasContent)
        return source.content;
    if (source.richOnly) {
        const QString path = sourcePath(source, zip, place);
        if (!zip.contains(path))
            throw xmlError(place, source.line,
                           u"the source \"%1\" is missing: the archive holds no \"%2\""_s.arg(
                               source.name, path));
        QString text = readRichText.read(zip.read(path), path, budget);
        crLfAsLf(text);
        return text;
    }
    if (source.plainTextPath.isEmpty())
        throw xmlError(place, source.line,
                       u"the source \"%1\" has no plain text"_s.arg(source.name));
    const QString path = sourcePath(source, zip, place);
    if (!zip.contains(path))
        throw xmlError(
            place, source.line,
            u"the source \"%1\" is missing: the archive holds no \"%2\""_s.arg(source.name, path));
    // Decoded as it comes out of the archive, so that its bytes and its text never stand in
    // memory side by side; a UTF-8 byte makes at most one UTF-16 unit. The decoder drops a
    // signature at the start.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    if (const qint64 size = zip.statedSize(path); size >= 0 && size <= budget.left())
        text.reserve(qsizetype(size));
    zip.read(path, [&](QByteArrayView piece) { text += decoder(piece); });
    if (decoder.hasError())
        throw xmlError(place, source.line,
                       u"the source \"%1\" (\"%2\") is not UTF-8 text"_s.arg(source.name, path));
    return text;
}

// The text of a note, its line breaks LF; empty when it has none that can be read.
QString noteText(const ParsedSource& note, ZipReader& zip, UnpackBudget& budget,
                 const ErrorPlace& place) {
    if (!note.hasContent && note.plainTextPath.isEmpty())
        return {};
    QString text;
    try {
        text = sourceText(note, zip, budget, place);
    } catch (const AppError&) {
        return {};
    }
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').trimmed();
}
