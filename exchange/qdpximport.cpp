/*
 * Turns a parsed project into a code list and coded documents. importCodings settles the code list
 * first, then takes the sources in turn: it reads the text, detects how positions are counted,
 * converts the selections to code points and makes tag spans of their codings. Documents, source
 * indexes and spans are appended together, so one index serves all three lists. The plain texts go
 * out through `read`; importProject keeps them and then writes the tags into them with
 * writeTagsInto.
 */
#include "exchange/qdpximport.h"

#include "codelist/codelistini.h"
#include "exchange/codebooklist.h"
#include "segments/codeddocument.h"
#include "segments/overlaps.h"

#include "text/apperror.h"
#include "text/literalfinder.h"
#include "text/xmlreader.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The memo of `source`: its description and the notes it refers to, a blank line apart. The
// notes taken are marked in `used`.
QString sourceMemo(const ParsedSource& source, const ParsedProject& file, const SourceTexts& texts,
                   QList<bool>& used) {
    QStringList parts;
    // CR LF is replaced before the lone CR; in the other order each CR LF would become two breaks.
    if (const QString description =
            QString(source.description).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').trimmed();
        !description.isEmpty())
        parts.append(description);
    for (const QUuid& ref : source.noteRefs) {
        for (qsizetype n = 0; n < file.notes.size(); ++n) {
            // A null reference matches nothing, not even a note whose own GUID is null.
            if (ref.isNull() || file.notes[n].first != ref)
                continue;
            if (const QString text =
                    texts.noteText ? texts.noteText(file.notes[n].second) : QString();
                !text.isEmpty())
                parts.append(text);
            // Marked even when the note gave no text, so importCodings does not list it among the
            // skipped parts.
            used[n] = true;
        }
    }
    return parts.join(u"\n\n"_s);
}

// A file name for the document of `source`: its name without folders, characters that file
// systems refuse or an extension, then ".txt"; unique in `taken` regardless of case.
QString documentFileName(const ParsedSource& source, qsizetype position, QSet<QString>& taken) {
    // Cut at both kinds of slash, whichever system the name comes from: "C:\talks\one.docx" leaves
    // "one.docx".
    QString name = source.name.section(u'/', -1).section(u'\\', -1);
    name.removeIf([](QChar c) { return c < u' ' || QStringView(u"<>:\"|?*").contains(c); });
    const qsizetype dot = name.lastIndexOf(u'.');
    // An extension is a dot and at most five letters or digits: "talk.docx" loses its ending,
    // while "Dr. Smith" stays whole, because seven characters run from its dot to the end.
    if (dot > 0 && name.size() - dot <= 6 &&
        std::all_of(name.begin() + dot + 1, name.end(),
                    [](QChar c) { return c.isLetterOrNumber(); }))
        name.truncate(dot);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    name = name.trimmed();
    // Numbered by the place among all sources of the project, skipped ones included, so the third
    // source becomes "source 3".
    if (name.isEmpty())
        name = u"source %1"_s.arg(position + 1);
    QString candidate = name + u".txt"_s;
    // Compared in folded case, since some file systems do not tell "Talk.txt" from "talk.txt"; the
    // second of the two becomes "Talk (2).txt".
    for (int number = 2; taken.contains(candidate.toCaseFolded()); ++number)
        candidate = u"%1 (%2).txt"_s.arg(name, QString::number(number));
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

// The error for a selection outside its source's text of `length` code points; `anyCounting`
// when no counting of positions puts it inside.
AppError outsideTheSource(const ErrorPlace& place, const ParsedSelection& selection,
                          const ParsedSource& source, qint64 length, bool anyCounting = false) {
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

// The begin and end tags of the codes of `tags` that `text` holds, each once with the name of
// the first code that has it, in the order of the list.
QList<std::pair<QString, QString>> tagsHeldBy(QStringView text, const TTagArray& tags) {
    // The views and the name pointers lead into `tags`, which must stay unchanged while they are
    // in use. The two lists run in parallel.
    std::vector<QStringView> literals;
    std::vector<const QString*> names; // the code of each of `literals`
    for (const TTagInfo& tag : tags) {
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        for (const QString* tagText : {&tag.BeginTag, &tag.EndTag}) {
            literals.push_back(*tagText);
            names.push_back(&tag.Name);
        }
    }
    const LiteralFinder finder(literals);
    // Indexed by the finder's own numbers, not by place in `literals`; numberOf translates between
    // them below.
    std::vector<bool> found(size_t(finder.size()), false);
    // Counts the tags not met yet, so that the search stops as soon as all have been seen.
    qsizetype left = finder.size();
    // Goes on one unit after each candidate rather than behind the tag found, so a tag that
    // overlaps another is met too.
    for (qsizetype at = finder.nextCandidate(text, 0); at < text.size() && left > 0;
         at = finder.nextCandidate(text, at + 1)) {
        finder.forEachAt(text, at, [&found, &left](qsizetype number) {
            if (!found[size_t(number)]) {
                found[size_t(number)] = true;
                --left;
            }
        });
    }
    QList<std::pair<QString, QString>> held;
    // Walking `literals` rather than the hits gives the order of the code list. When two codes
    // share a tag, the first takes it and clears the flag, so the second adds nothing.
    for (size_t i = 0; i < literals.size(); ++i) {
        const qsizetype number = finder.numberOf(literals[i]);
        if (number >= 0 && found[size_t(number)]) {
            found[size_t(number)] = false; // said once
            held.append({literals[i].toString(), *names[i]});
        }
    }
    return held;
}

} // namespace

// Parts that Tessmark cannot take are counted as skipped and the import goes on; a selection
// outside its text or a coding without a known code ends it with an exception.
ImportedCodings importCodings(const ParsedProject& file, const NarrowCodePage& narrow,
                              const SourceTexts& texts,
                              const std::function<void(qsizetype document, QString& plain)>& read) {
    const ErrorPlace& place = file.place;
    ImportedCodings imported;
    ImportedProject& project = imported.project;
    // Starts from what was skipped in parsing; the sources and notes passed over below are added
    // to it.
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
    // Filled by codeListFromCodebook with the tag entry of each code, in the order of
    // `file.codes`.
    QList<qsizetype> entryOfCode;
    project.tags =
        codeListFromCodebook(file.codes, narrow, earlier, &entryOfCode, &project.warnings);
    // The note is text anyone may have edited: tags that would not read back as the codings
    // written with them are made anew.
    if (!earlier.isEmpty()) {
        // Changes `project.tags` in place, so it has to come before the texts are searched for
        // tags and before any tag is written.
        for (const qsizetype entry : retagUnreadableCodes(project.tags, narrow)) {
            const TTagInfo& tag = project.tags[entry];
            project.warnings.append(
                u"The project's code list gives the code \"%1\" tags that would not read back "
                u"as its codings (empty, alike, or one with another code's tag): it is given "
                u"the tags %2 and %3."_s.arg(tag.Name, tag.BeginTag, tag.EndTag));
        }
    }
    QHash<QUuid, qsizetype> tagOfCode;
    // For a GUID that occurs twice the later code replaces the earlier one.
    for (qsizetype k = 0; k < file.codes.size(); ++k)
        tagOfCode.insert(file.codes[k].guid, entryOfCode[k]);

    QSet<QString> taken;
    QList<bool> usedNotes(file.notes.size(), false);
    // `index` counts the skipped sources too and so runs ahead of the documents;
    // `imported.sources` keeps the link back.
    for (qsizetype index = 0; index < file.sources.size(); ++index) {
        const ParsedSource& source = file.sources[index];
        // Without a `readsRichText` function no rich text can be read, and such a source is
        // skipped.
        if (source.richOnly && !(texts.readsRichText && texts.readsRichText(source))) {
            // Its codings are positions in a plain text the project does not hold.
            project.skippedSelections += source.selections.size();
            project.skippedParts.append({SkippedKind::RichTextSource, source.name});
            continue;
        }
        // Read to be checked; `read` may keep it for when the tags are written.
        QString plain = texts.text(source);
        const qint64 length = codePointCount(plain);
        QList<PositionRange> ranges;
        ranges.reserve(source.selections.size());
        for (const ParsedSelection& selection : source.selections) {
            // Checked before the counting is detected, which relies on 0 <= start <= end.
            if (selection.start < 0 || selection.start > selection.end)
                throw outsideTheSource(place, selection, source, length);
            ranges.append({selection.start, selection.end});
        }
        // Tools count positions differently; the counting that fits is the source's.
        const std::optional<PositionCounting> counting =
            file.ours ? detectCounting(plain, ranges, {PositionCounting::CodePoints})
                      : detectCounting(plain, ranges);
        // Code points are among the countings tried in either case, so when none fits, some
        // selection ends beyond `length` and the loop throws, naming the first such one. The
        // fallbacks to CodePoints further down therefore do not hide a failed detection.
        if (!counting) {
            for (const ParsedSelection& selection : source.selections) {
                if (selection.end > length)
                    throw outsideTheSource(place, selection, source, length, true);
            }
        }
        const QList<CodePointRange> points =
            inCodePoints(plain, ranges, counting.value_or(PositionCounting::CodePoints));
        QList<TagSpan> spans;
        // `points` has one range per selection in the same order. A selection with three codings
        // gives three spans over the same range.
        for (qsizetype s = 0; s < source.selections.size(); ++s) {
            for (const ParsedCoding& coding : source.selections[s].codings) {
                const auto tag = tagOfCode.constFind(coding.code);
                // The null test refuses a coding without a code even if the codebook holds an
                // entry with a null GUID.
                if (tag == tagOfCode.cend() || coding.code.isNull())
                    throw xmlError(place, coding.line,
                                   u"the coding refers to the code \"%1\", which the codebook "
                                   u"lacks"_s.arg(coding.code.toString(QUuid::WithoutBraces)));
                spans.append({points[s], *tag});
            }
        }
        // Searched while the text is still plain, so a tag found here comes from the source itself
        // and not from its codings.
        for (const auto& [tag, code] : tagsHeldBy(plain, project.tags))
            project.warnings.append(
                u"The text of the source \"%1\" holds \"%2\", a tag of the code \"%3\": it is "
                u"kept as it is, and reads as that code's tag."_s.arg(source.name, tag, code));
        // Has to run before the document is appended: it changes `spans`, and the document's count
        // is the number left after joining.
        project.mergedCodings += joinOverlaps(spans);
        project.documents.append({documentFileName(source, index, taken), QString(), spans.size(),
                                  sourceMemo(source, file, texts, usedNotes),
                                  counting.value_or(PositionCounting::CodePoints)});
        imported.sources.append(index);
        // Moved only now, as the size was still needed for the document.
        imported.spans.append(std::move(spans));
        // Comes last because `read` may move the text away; `plain` is not used after it.
        if (read)
            read(project.documents.size() - 1, plain);
    }
    // Notes on the project, on codes or on selections have no place in Tessmark.
    for (qsizetype n = 0; n < file.notes.size(); ++n) {
        if (!usedNotes[n])
            project.skippedParts.append({SkippedKind::Note, {}});
    }
    return imported;
}

// The tagged text is handed on in pieces, so a caller can write it to a file without building it
// whole.
void writeTagsInto(const QString& plain, const QList<TagSpan>& spans, const TTagArray& tags,
                   const std::function<void(QStringView)>& piece) {
    forEachEditedPiece(plain, tagInsertions(plain, spans, tags), piece);
}

ImportedProject importProject(const ParsedProject& parsed, const NarrowCodePage& narrow,
                              const SourceTexts& texts) {
    // `read` is called once for each document right after it is appended, so `plains[i]` belongs
    // to `documents[i]`.
    QList<QString> plains;
    ImportedCodings imported =
        importCodings(parsed, narrow, texts,
                      [&plains](qsizetype, QString& plain) { plains.append(std::move(plain)); });
    ImportedProject& project = imported.project;
    for (qsizetype i = 0; i < project.documents.size(); ++i) {
        QString& text = project.documents[i].text;
        writeTagsInto(plains[i], imported.spans[i], project.tags,
                      [&text](QStringView piece) { text += piece; });
        // Frees each plain text once its tagged text is made, so the two do not pile up in memory
        // for all documents.
        plains[i] = QString();
    }
    // `project` is a reference into `imported`, so a plain return would copy all the texts.
    return std::move(project);
}

QString skippedMessage(const ImportedProject& project) {
    // The order of the rows is the order in the message, and a kind without a row here would not
    // be mentioned: a new SkippedKind needs one.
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
        // Parts without a name are counted but not listed, so the number may exceed the names: one
        // picture source named "map" and two unnamed sets give: Skipped 1 picture source ("map"),
        // 2 sets.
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
    // An empty result tells the caller that nothing was skipped.
    if (parts.isEmpty())
        return {};
    return u"Skipped "_s + parts.join(u", "_s) + u'.';
}
