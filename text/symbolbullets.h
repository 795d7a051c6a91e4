#pragma once

#include <QStringView>

// Word processors write the bullets of lists in the Symbol and Wingdings fonts as codes of
// those fonts, which reach a file as the private-use characters U+F020 to U+F0FF (or, in RTF,
// as the font's bytes). Shown in any other font they are empty boxes, so readers turn the
// few codes used as bullets into the Unicode characters they look like.

enum class SymbolFont { Other, Symbol, Wingdings };

// The symbol font `name` is (letter case ignored); Other for every other font, Wingdings 2
// and 3 included, whose codes mean other pictures.
SymbolFont symbolFontNamed(QStringView name);

// The Unicode character that the bullet `c` stands for, or `c` itself. `c` is a private-use
// character U+F020-U+F0FF or, in a symbol font, the font's byte (U+0020-U+00FF). Only these
// are mapped: a character of a symbol font (any of its codes), or a private-use character
// in a list's label, whose font may be lost on the way (an office suite's RTF, a list style
// without a font); a private-use character elsewhere in other fonts is somebody's own and
// is kept. Codes that are no bullet, such as the Greek letters of Symbol, are kept too: this
// maps bullets, it is no table of the fonts. In a list's label, the office suite's own
// bullets of OpenSymbol and StarSymbol (private-use U+E000-U+E0FF) are mapped too, whatever
// the font the label names.
char16_t symbolBullet(char16_t c, SymbolFont font, bool inListLabel);
