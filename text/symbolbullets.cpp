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
    {0xF02D, u'\u2212', 0, SymbolFont::Symbol},            // − Word's dash bullet
    {0xF02A, u'\u2217', 0, SymbolFont::Symbol},            // ∗ asterisk
    {0xF0AE, u'\u2192', 0, SymbolFont::Symbol},            // → arrow
    {0xF0DE, u'\u21D2', 0, SymbolFont::Symbol},            // ⇒ double arrow
    {0xF0E0, u'\u25CA', 0, SymbolFont::Symbol},            // ◊ lozenge
    {0xF0A1, 0, u'\u25CB', SymbolFont::Wingdings},         // ○ white circle
    {0xF0E8, 0, u'\u2794', SymbolFont::Wingdings},         // ➔ heavy arrow
    {0xF0F0, 0, u'\u21E8', SymbolFont::Wingdings},         // ⇨ white arrow
    {0xF0FB, 0, u'\u2717', SymbolFont::Wingdings},         // ✗ ballot x
    {0xF0FE, 0, u'\u2611', SymbolFont::Wingdings},         // ☑ ballot box with check
};

// The bullets of OpenSymbol (StarSymbol before it), the office suite's own font: it keeps
// them at private-use codes of its own, which its list styles write as they are. Each is
// what the suite shows for it.
struct OwnBullet {
    char16_t code;
    char16_t shown;
};

constexpr OwnBullet kOpenSymbolBullets[] = {
    {0xE002, u'\u2666'}, // ♦
    {0xE003, u'\u25C6'}, // ◆
    {0xE005, u'\u274D'}, // ❍
    {0xE006, u'\u2794'}, // ➔
    {0xE007, u'\u2713'}, // ✓
    {0xE008, u'\u25CF'}, // ●
    {0xE009, u'\u274D'}, // ❍
    {0xE00A, u'\u25A0'}, // ■
    {0xE00B, u'\u2751'}, // ❑
    {0xE00C, u'\u25C6'}, // ◆
    {0xE00D, u'\u2756'}, // ❖
    {0xE00E, u'\u2666'}, // ♦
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
    if (inListLabel && c >= 0xE000 && c <= 0xE0FF) {
        for (const OwnBullet& bullet : kOpenSymbolBullets) {
            if (bullet.code == c)
                return bullet.shown;
        }
        return c;
    }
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
