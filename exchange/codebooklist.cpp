#include "exchange/codebooklist.h"

#include "codelist/codepalette.h"
#include "codelist/codetree.h"
#include "codelist/loadtagfile.h"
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

// A name a code list can hold: "-" would be a separator, and an empty one no code.
QString usableName(const QString& name, qsizetype position) {
    return name.isEmpty() || name == u"-" ? u"Code %1"_s.arg(position + 1) : name;
}

void takeColorAndDescription(TTagInfo& tag, const CodebookCode& code) {
    if (!code.colorText.isEmpty()) {
        tag.ColorText = code.colorText;
        tag.Color = ColorValue::fromCodeListText(code.colorText);
    }
    tag.Description = code.description;
    tag.Memo = code.memo;
}

} // namespace

TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier, QList<qsizetype>* entryOfCode) {
    QStringList names;
    names.reserve(codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        names.append(usableName(codes[i].name, i));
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
            tag.BeginTag = u'<' + tag.Abbr + u'>';
            tag.EndTag = u"</"_s + tag.Abbr + u'>';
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
