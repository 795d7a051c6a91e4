#include "exchange/codebooklist.h"

#include "codelist/codepalette.h"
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

QString uniqueAbbreviation(const QString& name, QSet<QString>& taken,
                           const NarrowCodePage& narrow) {
    const QString letters = abbreviationLetters(name);
    QString candidate = cutToBytes(letters, 4, narrow);
    for (int number = 2; taken.contains(candidate.toCaseFolded()); ++number) {
        const QString suffix = QString::number(number);
        candidate = cutToBytes(letters, 4 - int(suffix.size()), narrow) + suffix;
    }
    taken.insert(candidate.toCaseFolded());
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
}

} // namespace

TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier) {
    QStringList names;
    for (qsizetype i = 0; i < codes.size(); ++i)
        names.append(usableName(codes[i].name, i));

    QStringList earlierNames;
    QHash<QString, qsizetype> earlierByName;
    for (qsizetype i = 0; i < earlier.size(); ++i) {
        if (earlier[i].Name.isEmpty() || earlier[i].isSeparator())
            continue;
        earlierNames.append(earlier[i].Name);
        if (!earlierByName.contains(earlier[i].Name))
            earlierByName.insert(earlier[i].Name, i);
    }
    if (!earlier.isEmpty() && earlierNames == names) {
        TTagArray tags = earlier;
        qsizetype next = 0;
        for (TTagInfo& tag : tags) {
            if (!tag.Name.isEmpty() && !tag.isSeparator())
                takeColorAndDescription(tag, codes[next++]);
        }
        return tags;
    }

    QSet<QString> taken;
    for (const QString& name : names) {
        if (const auto found = earlierByName.constFind(name); found != earlierByName.cend()) {
            const TTagInfo& kept = earlier[*found];
            taken.insert(kept.Abbr.toCaseFolded());
            if (kept.BeginTag.startsWith(u'<') && kept.BeginTag.endsWith(u'>'))
                taken.insert(kept.BeginTag.mid(1, kept.BeginTag.size() - 2).toCaseFolded());
        }
    }
    TTagArray tags;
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
            tag.Abbr = uniqueAbbreviation(names[i], taken, narrow);
            tag.BeginTag = u'<' + tag.Abbr + u'>';
            tag.EndTag = u"</"_s + tag.Abbr + u'>';
            tag.ColorText = u"000000"_s;
            if (codes[i].colorText.isEmpty()) {
                uncoloured.append(tags.size());
                keys.append(codes[i].guid.isNull() ? names[i] : guidText(codes[i].guid));
            }
        }
        takeColorAndDescription(tag, codes[i]);
        tags.append(tag);
    }
    QList<ColorValue> used;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!uncoloured.contains(i) && !tags[i].Name.isEmpty() && !tags[i].isSeparator())
            used.append(tags[i].Color);
    }
    const QList<ColorValue> colours = paletteColours(keys, used);
    for (qsizetype k = 0; k < uncoloured.size(); ++k) {
        TTagInfo& tag = tags[uncoloured[k]];
        tag.Color = colours[k];
        tag.ColorText = colours[k].rrggbb();
    }
    return tags;
}
