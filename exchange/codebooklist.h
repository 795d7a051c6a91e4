#pragma once

#include "codelist/taginfo.h"
#include "exchange/codebookxml.h"

class NarrowCodePage;

// The code list of a codebook: names, colours and descriptions (a code without a colour gets
// one of the palette, see paletteColours, keyed by its GUID); abbreviations made from the
// names (letters and digits, at most 4 bytes in `narrow`, unique regardless of case) and the
// tags <ABBR> and </ABBR>; a separator between groups. Where `earlier` (the code list a
// project carries) has a code of the same name, that code's abbreviation, tags, expression
// and icon are kept; when its named codes in tree order are the codebook's, its order and
// separators are kept too. Each code's Parent is the code it is nested in. `entryOfCode`, when
// given, receives the index in the list of each code of `codes`.
TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier = {},
                               QList<qsizetype>* entryOfCode = nullptr);
