#pragma once

#include "text/colorvalue.h"

#include <QList>
#include <QStringList>

// The colours given to codes that come without one: each reads as text on white (a contrast
// of at least 4.5 to 1) and is far from every other, so that codes side by side are told apart.
const QList<ColorValue>& codePalette();

// A palette colour for each code of `keys` (a code's GUID, or its name when it has none),
// the same for the same keys in any order: each key has a colour of its own, derived from
// the key alone, and where two keys would share one the key that sorts later takes the next
// free colour. Colours of `taken` (those other codes already have) are left to them while
// free ones remain; once every colour is in use they repeat.
QList<ColorValue> paletteColours(const QStringList& keys, const QList<ColorValue>& taken = {});

// The colour of the code list editor's new code "Code `number`" (from 1): ten colours in
// turn, as the editor has always given them. They are not codePalette()'s: several of them
// read poorly as text on white, but a list's new codes keep getting the colours they got.
ColorValue numberedCodeColour(int number);
