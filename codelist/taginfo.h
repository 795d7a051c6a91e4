#pragma once

#include "text/colorvalue.h"

#include <QList>
#include <QString>

using TColor = ColorValue;

// One code of the code list (one section of its file). An entry named "-" is a separator.
struct TTagInfo {
    QString Name;
    QString Abbr; // at most 4 bytes in the narrow code page
    QString BeginTag;
    QString EndTag;
    TColor Color = 0;
    QString ColorText; // the colour as written, RRGGBB
    QString IconFile;
    QString Description;
    QString RegExpr;
    QString RegExprCase;
    QString RegExprUnicode; // "true": the expression matches every script's case and letters
    QString Parent;         // the name of the code this one is part of; empty for a top-level code
    QString Memo;           // notes on the code, of any number of lines (LF between them)

    bool isSeparator() const { return Name == u"-"; }
};

// The code table: one entry per section, in file order; an entry's index is its identity.
using TTagArray = QList<TTagInfo>;
