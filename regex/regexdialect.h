#pragma once

#include <QString>
#include <QStringView>

// An expression of the code-list dialect, translated into PCRE2 syntax.
struct TranslatedPattern {
    QString pattern; // for PCRE2's 16-bit API, compiled with PCRE2_DOTALL and nothing else
    int groupCount = 0;
};

// The most capturing groups one expression may hold.
inline constexpr int kMaxGroups = 14;

// Checks `expression` against the dialect and translates it; `caseInsensitive` is the
// engine's case mode at the start of the expression. With `unicode` the pattern is for
// PCRE2's UTF and UCP modes: case folds over all of Unicode, \w, \d, \s and \b see every
// script's letters, digits and spaces, and a character beyond the BMP is one character.
// Throws AppError naming the fault and ending with " (pos N)", N the 1-based position in
// the expression.
TranslatedPattern translateDialect(QStringView expression, bool caseInsensitive,
                                   bool unicode = false);

// An expression of the dialect that matches exactly `text`: a backslash before each character
// that could mean anything but itself (\ ^ $ . | ? * + ( ) [ ] { }), every other one as written.
QString literalExpression(QStringView text);

// The expression of a pair of tags: `begin`, the shortest text as group 1, `end`, each tag
// as literalExpression writes it.
QString literalPairExpression(QStringView begin, QStringView end);
