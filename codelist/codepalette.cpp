#include "codelist/codepalette.h"

#include <QCryptographicHash>

#include <algorithm>
#include <numeric>

namespace {

// Picked one by one as the colour farthest (in CIELAB) from those before it.
constexpr qint32 kPalette[] = {0xC0392B, 0x0000E0, 0x008000, 0x1370AE, 0xC2009B, 0x0D0D73,
                               0x665719, 0x008073, 0x661940, 0xB400E0, 0x005AE0, 0xCA165E};
constexpr qsizetype kColours = qsizetype(std::size(kPalette));

// The code list editor's colours for Code 1, Code 2... in turn.
constexpr qint32 kNumbered[] = {0xE6194B, 0x3CB44B, 0x4363D8, 0xF58231, 0x911EB4,
                                0x42D4F4, 0xF032E6, 0x9A6324, 0x469990, 0x808000};

// A number of the key that is the same on every run and machine, unlike qHash.
qsizetype preferredColour(const QString& key) {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    quint32 number = 0;
    for (int i = 0; i < 4; ++i)
        number = number << 8 | quint8(digest[i]);
    return qsizetype(number % quint32(kColours));
}

} // namespace

const QList<ColorValue>& codePalette() {
    static const QList<ColorValue> palette = [] {
        QList<ColorValue> colours;
        for (const qint32 rrggbb : kPalette)
            colours.append(rgbColor(rrggbb >> 16, rrggbb >> 8, rrggbb));
        return colours;
    }();
    return palette;
}

QList<ColorValue> paletteColours(const QStringList& keys, const QList<ColorValue>& taken) {
    const QList<ColorValue>& palette = codePalette();
    QList<int> users(kColours, 0);
    for (qsizetype c = 0; c < kColours; ++c)
        users[c] = taken.contains(palette[c]) ? 1 : 0;
    // Sorted keys take their colours in turn, so that the file's order changes nothing.
    QList<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    QList<ColorValue> colours(keys.size());
    for (const qsizetype i : std::as_const(order)) {
        const qsizetype preferred = preferredColour(keys[i]);
        const int fewest = *std::min_element(users.cbegin(), users.cend());
        qsizetype pick = preferred;
        while (users[pick] > fewest)
            pick = (pick + 1) % kColours;
        ++users[pick];
        colours[i] = palette[pick];
    }
    return colours;
}

ColorValue numberedCodeColour(int number) {
    const qint32 rrggbb = kNumbered[size_t(number - 1) % std::size(kNumbered)];
    return rgbColor(rrggbb >> 16, rrggbb >> 8, rrggbb);
}
