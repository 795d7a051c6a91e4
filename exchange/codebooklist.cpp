#include "exchange/codebooklist.h"

#include "codelist/codepalette.h"
#include "codelist/codetree.h"
#include "codelist/loadtagfile.h"
#include "codelist/newcode.h"
#include "exchange/guids.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Letters and digits only: the tags are pattern text, and these stand for themselves there.
QString abbreviationLetters(const QString& name) {
    QString letters;
    for (const char32_t c : name.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            letters += QString::fromUcs4(&c, 1);
    }
    return letters.isEmpty() ? u"C"_s : letters;
}

// The abbreviations taken so far, and the number the search for a free one went up to for
// each kind of name: a name's numbered candidates are its first letters, the fewer the longer
// the number, so names whose letters cut to 3, 2, 1, 0 bytes are the same count through the
// same candidates. Every number below the one reached stays taken, and the next name of the
// kind starts there instead of counting up through all of them again.
struct Abbreviations {
    QSet<QString> taken; // case-folded
    QHash<QString, int> nextNumber;
};

QString uniqueAbbreviation(const QString& name, Abbreviations& abbreviations,
                           const NarrowCodePage& narrow) {
    const QString letters = abbreviationLetters(name);
    QString candidate = cutToBytes(letters, 4, narrow);
    if (abbreviations.taken.contains(candidate.toCaseFolded())) {
        QString kind;
        for (int bytes = 3; bytes >= -1; --bytes)
            kind += cutToBytes(letters, bytes, narrow) + u'\0';
        int number = abbreviations.nextNumber.value(kind, 2);
        for (;; ++number) {
            const QString suffix = QString::number(number);
            candidate = cutToBytes(letters, 4 - int(suffix.size()), narrow) + suffix;
            if (!abbreviations.taken.contains(candidate.toCaseFolded()))
                break;
        }
        abbreviations.nextNumber.insert(kind, number + 1);
    }
    abbreviations.taken.insert(candidate.toCaseFolded());
    return candidate;
}

// A name a code list can hold: "-" would be a separator, and an empty one no code; half of a
// surrogate pair, which no file can hold, is U+FFFD.
QString usableName(const QString& name, qsizetype position) {
    if (name.isEmpty() || name == u"-")
        return u"Code %1"_s.arg(position + 1);
    QString usable = name;
    for (qsizetype i = 0; i < usable.size(); ++i) {
        if (usable[i].isHighSurrogate() && i + 1 < usable.size() && usable[i + 1].isLowSurrogate())
            ++i;
        else if (usable[i].isSurrogate())
            usable[i] = QChar::ReplacementCharacter;
    }
    return usable;
}

// `names` each unique: a name an earlier code has gets " (2)", " (3)"... (the first number
// that is free), so that a code's children, which name their parent, stay with it. Says what
// it renamed in `said`.
void makeUnique(QStringList& names, QStringList* said) {
    QSet<QString> taken(names.cbegin(), names.cend());
    QSet<QString> seen;
    QHash<QString, int> nextNumber; // where the search for a free number goes on, per name
    for (QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            continue;
        }
        QString unique;
        int number = nextNumber.value(name, 2);
        for (;; ++number) {
            unique = u"%1 (%2)"_s.arg(name, QString::number(number));
            if (!taken.contains(unique))
                break;
        }
        nextNumber.insert(name, number + 1);
        if (said)
            said->append(
                u"Two codes are named \"%1\": the later one is named \"%2\"."_s.arg(name, unique));
        taken.insert(unique);
        seen.insert(unique);
        name = unique;
    }
}

void takeColorAndDescription(TTagInfo& tag, const CodebookCode& code) {
    if (!code.colorText.isEmpty()) {
        tag.ColorText = code.colorText;
        tag.Color = ColorValue::fromCodeListText(code.colorText);
    }
    tag.Description = code.description;
    tag.Memo = code.memo;
}

bool isCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

// The tags of the codes that keep theirs, to tell whether another tag equals, holds or is held
// in one of them: tags and their substrings of the lengths tags have are looked up, so that a
// list of many codes is looked through in about linear time. The texts must outlive it.
class KeptTags {
public:
    explicit KeptTags(QList<qsizetype> lengths) : m_lengths(std::move(lengths)) {}

    void add(const QString& tag) {
        if (tag.isEmpty())
            return;
        m_whole.insert(tag);
        for (const qsizetype length : std::as_const(m_lengths)) {
            for (qsizetype at = 0; at + length <= tag.size(); ++at)
                m_parts.insert(QStringView(tag).sliced(at, length));
        }
    }

    bool clashesWith(QStringView tag) const {
        if (m_parts.contains(tag))
            return true;
        for (const qsizetype length : m_lengths) {
            for (qsizetype at = 0; at + length <= tag.size(); ++at) {
                if (m_whole.contains(tag.sliced(at, length)))
                    return true;
            }
        }
        return false;
    }

private:
    QList<qsizetype> m_lengths;
    QSet<QStringView> m_whole;
    QSet<QStringView> m_parts; // the substrings of kept tags of the lengths tags have
};

} // namespace

QList<qsizetype> retagUnreadableCodes(TTagArray& tags, const NarrowCodePage& narrow) {
    QList<qsizetype> lengths;
    for (const TTagInfo& tag : std::as_const(tags)) {
        for (const QString* text : {&tag.BeginTag, &tag.EndTag}) {
            if (isCode(tag) && !text->isEmpty() && !lengths.contains(text->size()))
                lengths.append(text->size());
        }
    }
    KeptTags kept(lengths);
    QList<bool> retagged(tags.size(), false);
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const TTagInfo& tag = tags[i];
        if (!isCode(tag))
            continue;
        retagged[i] = tag.BeginTag.isEmpty() || tag.EndTag.isEmpty() ||
                      tag.BeginTag == tag.EndTag || kept.clashesWith(tag.BeginTag) ||
                      kept.clashesWith(tag.EndTag);
        if (!retagged[i]) {
            kept.add(tag.BeginTag);
            kept.add(tag.EndTag);
        }
    }
    if (!retagged.contains(true))
        return {};
    // The new abbreviations are free of the kept codes' and of every <...> their tags hold,
    // so that no kept tag holds a new one.
    Abbreviations abbreviations;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!isCode(tags[i]) || retagged[i])
            continue;
        abbreviations.taken.insert(tags[i].Abbr.toCaseFolded());
        for (const QString* tag : {&tags[i].BeginTag, &tags[i].EndTag}) {
            for (qsizetype open = tag->indexOf(u'<'); open >= 0;
                 open = tag->indexOf(u'<', open + 1)) {
                const qsizetype close = tag->indexOf(u'>', open);
                if (close < 0)
                    break;
                QStringView inner = QStringView(*tag).sliced(open + 1, close - open - 1);
                if (inner.startsWith(u'/'))
                    inner = inner.sliced(1);
                abbreviations.taken.insert(inner.toString().toCaseFolded());
            }
        }
    }
    QList<qsizetype> entries;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!retagged[i])
            continue;
        TTagInfo& tag = tags[i];
        // A new tag may still hold a kept one: then the next abbreviation, for a while (a kept
        // tag "<" is held in every one).
        for (int tries = 0; tries < 100; ++tries) {
            tag.Abbr = uniqueAbbreviation(tag.Name, abbreviations, narrow);
            const NewCodeTags made = newCodeTags(tag.Abbr, TagLetters::AsWritten);
            tag.BeginTag = made.begin;
            tag.EndTag = made.end;
            if (!kept.clashesWith(tag.BeginTag) && !kept.clashesWith(tag.EndTag))
                break;
        }
        entries.append(i);
    }
    return entries;
}

TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier, QList<qsizetype>* entryOfCode,
                               QStringList* said) {
    QStringList names;
    names.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        names.append(usableName(codes[i].name, i));
    makeUnique(names, said);
    const auto parentName = [&](qsizetype i) {
        return codes[i].parent < 0 ? QString() : names[codes[i].parent];
    };
    QList<qsizetype> entries;
    entries.reserve(codes.size());

    // The codebook holds the earlier list's codes in its tree order, as it was exported.
    QStringList earlierNames;
    QList<qsizetype> earlierEntries;
    QHash<QString, qsizetype> earlierByName;
    for (const CodeTreeEntry& entry : codeTreeOrder(earlier)) {
        const TTagInfo& tag = earlier[entry.entry];
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;
        earlierNames.append(tag.Name);
        earlierEntries.append(entry.entry);
        if (!earlierByName.contains(tag.Name))
            earlierByName.insert(tag.Name, entry.entry);
    }
    if (!earlier.isEmpty() && earlierNames == names) {
        TTagArray tags = earlier;
        const QList<CodeParent> parents = codeParents(earlier);
        for (qsizetype k = 0; k < codes.size(); ++k) {
            TTagInfo& tag = tags[earlierEntries[k]];
            // A description as exported leaves the list's description and memo as they were;
            // one changed by another tool replaces them.
            const QString exported = codebookDescription(tag).trimmed();
            const QString now = codes[k].memo.isEmpty() ? codes[k].description : codes[k].memo;
            const QString description = tag.Description;
            const QString memo = tag.Memo;
            takeColorAndDescription(tag, codes[k]);
            if (now == exported) {
                tag.Description = description;
                tag.Memo = memo;
            }
            // A parent the list names but the tree could not take stays as written, as long as
            // the codebook nests the code where the list's tree put it.
            const qsizetype nestedIn = codes[k].parent < 0 ? -1 : earlierEntries[codes[k].parent];
            if (nestedIn != parents[earlierEntries[k]].parent)
                tag.Parent = parentName(k);
        }
        if (entryOfCode)
            *entryOfCode = earlierEntries;
        return tags;
    }
    Abbreviations abbreviations;
    QSet<QString>& taken = abbreviations.taken;
    taken.reserve(codes.size());
    for (const QString& name : names) {
        if (const auto found = earlierByName.constFind(name); found != earlierByName.cend()) {
            const TTagInfo& kept = earlier[*found];
            taken.insert(kept.Abbr.toCaseFolded());
            if (kept.BeginTag.startsWith(u'<') && kept.BeginTag.endsWith(u'>'))
                taken.insert(kept.BeginTag.mid(1, kept.BeginTag.size() - 2).toCaseFolded());
        }
    }
    TTagArray tags;
    tags.reserve(codes.size());
    QList<qsizetype> uncoloured;
    QStringList keys;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (i > 0 && codes[i].group != codes[i - 1].group) {
            TTagInfo separator;
            separator.Name = u"-"_s;
            tags.append(separator);
        }
        TTagInfo tag;
        if (const auto found = earlierByName.constFind(names[i]); found != earlierByName.cend()) {
            tag = earlier[*found];
        } else {
            tag.Name = names[i];
            tag.Abbr = uniqueAbbreviation(names[i], abbreviations, narrow);
            const NewCodeTags made = newCodeTags(tag.Abbr, TagLetters::AsWritten);
            tag.BeginTag = made.begin;
            tag.EndTag = made.end;
            tag.ColorText = u"000000"_s;
            if (codes[i].colorText.isEmpty()) {
                uncoloured.append(tags.size());
                keys.append(codes[i].guid.isNull() ? names[i] : guidText(codes[i].guid));
            }
        }
        takeColorAndDescription(tag, codes[i]);
        tag.Parent = parentName(i);
        entries.append(tags.size());
        tags.append(tag);
    }
    QList<bool> isUncoloured(tags.size(), false);
    for (const qsizetype i : std::as_const(uncoloured))
        isUncoloured[i] = true;
    QList<ColorValue> used;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!isUncoloured[i] && !tags[i].Name.isEmpty() && !tags[i].isSeparator())
            used.append(tags[i].Color);
    }
    const QList<ColorValue> colours = paletteColours(keys, used);
    for (qsizetype k = 0; k < uncoloured.size(); ++k) {
        TTagInfo& tag = tags[uncoloured[k]];
        tag.Color = colours[k];
        tag.ColorText = colours[k].rrggbb();
    }
    if (entryOfCode)
        *entryOfCode = entries;
    return tags;
}
