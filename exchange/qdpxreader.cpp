#include "exchange/qdpxreader.h"

#include "codelist/codelistini.h"
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "exchange/positioncounting.h"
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
#include <utility>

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
    QString richTextPath;
    QString content;
    bool hasContent = false;
    qint64 line = 0;
    QList<Selection> selections;
    QString description;
    QList<QUuid> noteRefs; // the notes on the source
    bool richOnly = false; // its text is only in its rich text file
};

// What project.qde says, before its sources are read from the archive.
struct ProjectFile {
    Codebook codes;
    QList<TextSource> sources;
    QString codeListNote;
    // The notes but the code list's, by guid: a source's memo where a source refers to them.
    QList<std::pair<QUuid, TextSource>> notes;
    qsizetype skippedSelections = 0;
    QList<SkippedPart> skipped;
    bool ours = false; // written by Tessmark, whose positions are code points
};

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
        const QString sourceName = xml.reader().attributes().value(u"name"_s).trimmed().toString();
        if (name == u"TextSource") {
            TextSource source = readTextSource(xml, project);
            source.richOnly = !source.hasContent && source.plainTextPath.isEmpty() &&
                              !source.richTextPath.isEmpty();
            project.sources.append(std::move(source));
        } else if (name == u"PDFSource") {
            bool represented = false;
            while (xml.nextChild()) {
                const QStringView part = xml.reader().name();
                if (part == u"Representation") {
                    TextSource source = readTextSource(xml, project);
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
void skipList(XmlInput& xml, ProjectFile& project, SkippedKind kind) {
    while (xml.nextChild()) {
        project.skipped.append({kind, {}});
        xml.skip();
    }
}

void readNotes(XmlInput& xml, ProjectFile& project) {
    while (xml.nextChild()) {
        if (xml.reader().name() != u"Note") {
            project.skipped.append({SkippedKind::Note, {}});
            xml.skip();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.reader().attributes();
        const QUuid guid = QUuid::fromString(attributes.value(u"guid"_s).trimmed());
        const bool codeList = attributes.value(u"name"_s) == QStringView(kCodeListNoteName);
        TextSource note = readTextSource(xml, project);
        if (codeList)
            project.codeListNote = note.content;
        else
            project.notes.append({guid, std::move(note)});
    }
}

ProjectFile readProjectFile(const QByteArray& bytes, const ErrorPlace& place) {
    XmlInput xml(bytes, place);
    const QString root = xml.readRoot();
    const QStringView space = xml.reader().namespaceUri();
    if (root != u"Project" || !(space.isEmpty() || space == kProjectNamespace))
        xml.fail(u"this is no REFI-QDA project: its root element is \"%1\", not \"Project\""_s.arg(
            xml.reader().qualifiedName()));
    ProjectFile project;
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

// The path in the archive of the plain text of `source`: "internal://NAME" is NAME in the
// "sources" folder, as the standard has it; a path without a scheme is one inside the
// archive, with or without "sources/" before it, as other tools write it.
QString sourcePath(const TextSource& source, const ZipReader& zip, const ErrorPlace& place) {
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

// The plain text of `source`, from the project file or the archive; for a source with only
// rich text, what `readRichText` reads of its file, with LF between its paragraphs. What the
// file it reads unpacks to draws on `budget`, the archive's.
QString sourceText(const TextSource& source, ZipReader& zip, UnpackBudget& budget,
                   const ErrorPlace& place, const RichTextReader& readRichText = {}) {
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
QString noteText(const TextSource& note, ZipReader& zip, UnpackBudget& budget,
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

// The memo of `source`: its description and the notes it refers to, a blank line apart. The
// notes taken are marked in `used`.
QString sourceMemo(const TextSource& source, const ProjectFile& file, ZipReader& zip,
                   UnpackBudget& budget, const ErrorPlace& place, QList<bool>& used) {
    QStringList parts;
    if (const QString description =
            QString(source.description).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').trimmed();
        !description.isEmpty())
        parts.append(description);
    for (const QUuid& ref : source.noteRefs) {
        for (qsizetype n = 0; n < file.notes.size(); ++n) {
            if (ref.isNull() || file.notes[n].first != ref)
                continue;
            if (const QString text = noteText(file.notes[n].second, zip, budget, place);
                !text.isEmpty())
                parts.append(text);
            used[n] = true;
        }
    }
    return parts.join(u"\n\n"_s);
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
        candidate = u"%1 (%2).txt"_s.arg(name, QString::number(number));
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

// The error for a selection outside its source's text of `length` code points; `anyCounting`
// when no counting of positions puts it inside.
AppError outsideTheSource(const ErrorPlace& place, const Selection& selection,
                          const TextSource& source, qint64 length, bool anyCounting = false) {
    return xmlError(
        place, selection.line,
        u"the selection %1..%2 lies outside the source \"%3\", which has %4 "
        u"characters%5"_s.arg(QString::number(selection.start), QString::number(selection.end),
                              source.name, QString::number(length),
                              anyCounting ? u"; no counting of its positions (characters or UTF-16 "
                                            u"units, CR LF as two or as one) puts every selection "
                                            u"inside it"_s
                                          : QString()));
}

// The begin and end tags of the codes of `tags` that `text` holds, each once with its code's
// name, in the order of the list. Only the places of a tag's first character are looked at,
// with the lengths tags have.
QList<std::pair<QString, QString>> tagsHeldBy(QStringView text, const TTagArray& tags) {
    QHash<QStringView, qsizetype> order;
    QList<qsizetype> lengths;
    QSet<char16_t> firsts;
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        for (const QString* text : {&tag.BeginTag, &tag.EndTag}) {
            if (text->isEmpty() || order.contains(*text))
                continue;
            order.insert(*text, order.size());
            firsts.insert(text->front().unicode());
            if (!lengths.contains(text->size()))
                lengths.append(text->size());
        }
    }
    QList<bool> found(order.size(), false);
    qsizetype left = order.size();
    for (qsizetype at = 0; at < text.size() && left > 0; ++at) {
        if (!firsts.contains(text[at].unicode()))
            continue;
        for (const qsizetype length : std::as_const(lengths)) {
            if (at + length > text.size())
                continue;
            const auto hit = order.constFind(text.sliced(at, length));
            if (hit != order.cend() && !found[*hit]) {
                found[*hit] = true;
                --left;
            }
        }
    }
    QList<std::pair<QString, QString>> held;
    QSet<QStringView> said;
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        for (const QString* text : {&tag.BeginTag, &tag.EndTag}) {
            const auto place = order.constFind(*text);
            if (place != order.cend() && found[*place] && !said.contains(*text)) {
                said.insert(*text);
                held.append({*text, tag.Name});
            }
        }
    }
    return held;
}

// What an import may unpack, the archive and the files read out of it together.
UnpackBudget importBudget(qint64 maxUnpacked) {
    return UnpackBudget(maxUnpacked,
                        u"a project may unpack to, its Word and OpenDocument sources included"_s);
}

} // namespace

struct ProjectArchive::State {
    State(const QByteArray& archive, const QString& name, qint64 cap, const RichTextReader& rich)
        : bytes(archive), fileName(name), maxUnpacked(cap), budget(importBudget(cap)),
          zip(bytes, fileName, budget), readRichText(rich) {}

    QByteArray bytes;
    QString fileName;
    qint64 maxUnpacked;
    UnpackBudget budget;
    ZipReader zip;
    RichTextReader readRichText;
    ErrorPlace place;
    ProjectFile file;
    ImportedProject project;
    // For each document, its source in `file`, its codings, and its plain text where the
    // texts kept stay small next to the budget (a quarter of it): most projects are then
    // read once, and a large one holds one source at a time.
    QList<qsizetype> sources;
    QList<QList<TagSpan>> spans;
    QList<QString> kept;
    qint64 keptBytes = 0;
    // The archive opened again for the documents' texts, with a budget of its own: the first
    // reading has shown that they fit.
    std::unique_ptr<UnpackBudget> againBudget;
    std::unique_ptr<ZipReader> again;
};

ProjectArchive::ProjectArchive(const QByteArray& bytes, const QString& fileName,
                               const NarrowCodePage& narrow, qint64 maxUnpacked,
                               const RichTextReader& readRichText)
    : m(std::make_unique<State>(bytes, fileName, maxUnpacked, readRichText)) {
    ZipReader& zip = m->zip;
    const QString qde = projectFileName(zip, fileName);
    m->place = {fileName, qde};
    const ErrorPlace& place = m->place;
    m->file = readProjectFile(zip.read(qde), place);
    const ProjectFile& file = m->file;

    ImportedProject& project = m->project;
    project.skippedSelections = file.skippedSelections;
    project.skippedParts = file.skipped;
    TTagArray earlier;
    if (!file.codeListNote.isEmpty()) {
        try {
            earlier = codeListFromText(file.codeListNote, narrow);
        } catch (const AppError&) {
            // A note edited into something unreadable: the codebook alone will do.
            earlier.clear();
        }
    }
    QList<qsizetype> entryOfCode;
    project.tags =
        codeListFromCodebook(file.codes, narrow, earlier, &entryOfCode, &project.warnings);
    // The note is text anyone may have edited: tags that would not read back as the codings
    // written with them are made anew.
    if (!earlier.isEmpty()) {
        for (const qsizetype entry : retagUnreadableCodes(project.tags, narrow)) {
            const TTagInfo& tag = project.tags[entry];
            project.warnings.append(
                u"The project's code list gives the code \"%1\" tags that would not read back "
                u"as its codings (empty, alike, or one with another code's tag): it is given "
                u"the tags %2 and %3."_s.arg(tag.Name, tag.BeginTag, tag.EndTag));
        }
    }
    QHash<QUuid, qsizetype> tagOfCode;
    for (qsizetype k = 0; k < file.codes.size(); ++k)
        tagOfCode.insert(file.codes[k].guid, entryOfCode[k]);

    QSet<QString> taken;
    QList<bool> usedNotes(file.notes.size(), false);
    for (qsizetype index = 0; index < file.sources.size(); ++index) {
        const TextSource& source = file.sources[index];
        if (source.richOnly &&
            !(readRichText.knows && readRichText.knows(sourcePath(source, zip, place)))) {
            // Its codings are positions in a plain text the project does not hold.
            project.skippedSelections += source.selections.size();
            project.skippedParts.append({SkippedKind::RichTextSource, source.name});
            continue;
        }
        // Read to be checked; unless it is kept, it is read again when it is written.
        QString plain = sourceText(source, zip, m->budget, place, readRichText);
        const qint64 length = codePointCount(plain);
        QList<PositionRange> ranges;
        ranges.reserve(source.selections.size());
        for (const Selection& selection : source.selections) {
            if (selection.start < 0 || selection.start > selection.end)
                throw outsideTheSource(place, selection, source, length);
            ranges.append({selection.start, selection.end});
        }
        // Tools count positions differently; the counting that fits is the source's.
        const std::optional<PositionCounting> counting =
            file.ours ? detectCounting(plain, ranges, {PositionCounting::CodePoints})
                      : detectCounting(plain, ranges);
        if (!counting) {
            for (const Selection& selection : source.selections) {
                if (selection.end > length)
                    throw outsideTheSource(place, selection, source, length, true);
            }
        }
        const PositionCounting read = counting.value_or(PositionCounting::CodePoints);
        const QList<PositionRange> points = inCodePoints(plain, ranges, read);
        QList<TagSpan> spans;
        for (qsizetype s = 0; s < source.selections.size(); ++s) {
            for (const CodeReference& coding : source.selections[s].codings) {
                const auto tag = tagOfCode.constFind(coding.code);
                if (tag == tagOfCode.cend() || coding.code.isNull())
                    throw xmlError(place, coding.line,
                                   u"the coding refers to the code \"%1\", which the codebook "
                                   u"lacks"_s.arg(coding.code.toString(QUuid::WithoutBraces)));
                spans.append({points[s].start, points[s].end, *tag});
            }
        }
        for (const auto& [tag, code] : tagsHeldBy(plain, project.tags))
            project.warnings.append(
                u"The text of the source \"%1\" holds \"%2\", a tag of the code \"%3\": it is "
                u"kept as it is, and reads as that code's tag."_s.arg(source.name, tag, code));
        project.mergedCodings += mergeOverlaps(spans);
        project.documents.append({documentFileName(source, index, taken), QString(), spans.size(),
                                  sourceMemo(source, file, zip, m->budget, place, usedNotes),
                                  read});
        m->sources.append(index);
        m->spans.append(std::move(spans));
        const qint64 bytes = qint64(plain.size()) * qint64(sizeof(QChar));
        if (m->keptBytes + bytes <= maxUnpacked / 4) {
            m->keptBytes += bytes;
            m->kept.append(std::move(plain));
        } else {
            m->kept.append(QString());
        }
    }
    // Notes on the project, on codes or on selections have no place in Tessmark.
    for (qsizetype n = 0; n < file.notes.size(); ++n) {
        if (!usedNotes[n])
            project.skippedParts.append({SkippedKind::Note, {}});
    }
}

ProjectArchive::~ProjectArchive() = default;

const ImportedProject& ProjectArchive::project() const {
    return m->project;
}

void ProjectArchive::documentText(qsizetype index, const std::function<void(QStringView)>& piece) {
    QString plain = std::exchange(m->kept[index], QString());
    if (plain.isNull()) {
        if (!m->again) {
            m->againBudget = std::make_unique<UnpackBudget>(importBudget(m->maxUnpacked));
            m->again = std::make_unique<ZipReader>(m->bytes, m->fileName, *m->againBudget);
        }
        plain = sourceText(m->file.sources[m->sources[index]], *m->again, *m->againBudget, m->place,
                           m->readRichText);
    }
    // The tags go in as the text is handed on, so that it is never copied whole.
    qsizetype copied = 0;
    for (const TagInsertion& insertion : tagInsertions(plain, m->spans[index], m->project.tags)) {
        piece(QStringView(plain).sliced(copied, insertion.at - copied));
        piece(insertion.tags);
        copied = insertion.at;
    }
    piece(QStringView(plain).sliced(copied));
}

ImportedProject readProjectArchive(const QByteArray& bytes, const QString& fileName,
                                   const NarrowCodePage& narrow, qint64 maxUnpacked,
                                   const RichTextReader& readRichText) {
    ProjectArchive archive(bytes, fileName, narrow, maxUnpacked, readRichText);
    ImportedProject project = archive.project();
    for (qsizetype i = 0; i < project.documents.size(); ++i)
        archive.documentText(i, [&](QStringView piece) { project.documents[i].text += piece; });
    return project;
}

QString skippedMessage(const ImportedProject& project) {
    const struct {
        SkippedKind kind;
        const char16_t* one;
        const char16_t* many;
    } kinds[] = {
        {SkippedKind::RichTextSource, u"text source with only rich text",
         u"text sources with only rich text"},
        {SkippedKind::PdfSource, u"PDF source without plain text",
         u"PDF sources without plain text"},
        {SkippedKind::PictureSource, u"picture source", u"picture sources"},
        {SkippedKind::AudioSource, u"audio source", u"audio sources"},
        {SkippedKind::VideoSource, u"video source", u"video sources"},
        {SkippedKind::OtherSource, u"source of another kind", u"sources of other kinds"},
        {SkippedKind::Note, u"note or description", u"notes and descriptions"},
        {SkippedKind::Set, u"set", u"sets"},
        {SkippedKind::Graph, u"graph", u"graphs"},
        {SkippedKind::Case, u"case", u"cases"},
        {SkippedKind::Variable, u"variable", u"variables"},
        {SkippedKind::Link, u"link", u"links"},
    };
    QStringList parts;
    for (const auto& kind : kinds) {
        qsizetype count = 0;
        QStringList names;
        for (const SkippedPart& part : project.skippedParts) {
            if (part.kind != kind.kind)
                continue;
            ++count;
            if (!part.name.isEmpty())
                names.append(u'"' + part.name + u'"');
        }
        if (count == 0)
            continue;
        QString part =
            u"%1 %2"_s.arg(count).arg(QString::fromUtf16(count == 1 ? kind.one : kind.many));
        if (!names.isEmpty())
            part += u" ("_s + names.join(u", "_s) + u')';
        parts.append(part);
    }
    if (project.skippedSelections > 0)
        parts.append(
            u"%1 %2 of pictures, PDF pages, audio, video, whole sources or skipped sources"_s
                .arg(project.skippedSelections)
                .arg(project.skippedSelections == 1 ? u"coding"_s : u"codings"_s));
    if (parts.isEmpty())
        return {};
    return u"Skipped "_s + parts.join(u", "_s) + u'.';
}
