#include "text/symbolbullets.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace {

// The codes word processors offer as bullets, with what each shows in Symbol and in
// Wingdings (0: no bullet in that font). The two fonts share codes with different pictures;
// where the font is unknown, the bullet of the font that word processors use it from is
// taken: Symbol for its round bullet, Wingdings for the others.
struct Bullet {
    char16_t code;
    char16_t symbol;
    char16_t wingdings;
    SymbolFont usualFont;
};

constexpr Bullet kBullets[] = {
    {0xF0B7, u'\u2022', 0, SymbolFont::Symbol},            // • the default bullet
    {0xF0A7, u'\u2663', u'\u25AA', SymbolFont::Wingdings}, // ▪ small square
    {0xF0A8, u'\u2666', u'\u25FB', SymbolFont::Wingdings}, // ◻ hollow square
    {0xF076, 0, u'\u2756', SymbolFont::Wingdings},         // ❖ four diamonds
    {0xF0D8, 0, u'\u27A2', SymbolFont::Wingdings},         // ➢ arrowhead
    {0xF0FC, 0, u'\u2714', SymbolFont::Wingdings},         // ✔ check mark
    {0xF0B2, 0, u'\u2727', SymbolFont::Wingdings},         // ✧ hollow star
    {0xF06C, 0, u'\u25CF', SymbolFont::Wingdings},         // ● round
    {0xF06E, 0, u'\u25A0', SymbolFont::Wingdings},         // ■ square
    {0xF06F, 0, u'\u25A1', SymbolFont::Wingdings},         // □ white square
    {0xF071, 0, u'\u2751', SymbolFont::Wingdings},         // ❑ shadowed square
    {0xF075, 0, u'\u25C6', SymbolFont::Wingdings},         // ◆ diamond
};

} // namespace

SymbolFont symbolFontNamed(QStringView name) {
    const QStringView trimmed = name.trimmed();
    if (trimmed.compare(u"Symbol"_s, Qt::CaseInsensitive) == 0)
        return SymbolFont::Symbol;
    if (trimmed.compare(u"Wingdings"_s, Qt::CaseInsensitive) == 0)
        return SymbolFont::Wingdings;
    return SymbolFont::Other;
}

char16_t symbolBullet(char16_t c, SymbolFont font, bool inListLabel) {
    char16_t code = c;
    if (font != SymbolFont::Other && c >= 0x20 && c <= 0xFF)
        code = char16_t(0xF000 | c);
    if (code < 0xF020 || code > 0xF0FF || (font == SymbolFont::Other && !inListLabel))
        return c;
    for (const Bullet& bullet : kBullets) {
        if (bullet.code != code)
            continue;
        const SymbolFont in = font == SymbolFont::Other ? bullet.usualFont : font;
        const char16_t mapped = in == SymbolFont::Symbol ? bullet.symbol : bullet.wingdings;
        return mapped ? mapped : c;
    }
    return c;
}
