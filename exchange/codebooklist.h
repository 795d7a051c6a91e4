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
// given, receives the index in the list of each code of `codes`. Names are made unique (a
// name an earlier code has gets " (2)"), so that each code's children stay below it; half of
// a surrogate pair in a name is U+FFFD. `said`, when given, receives a sentence for each code
// renamed.
TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier = {},
                               QList<qsizetype>* entryOfCode = nullptr,
                               QStringList* said = nullptr);

// Gives each code of `tags` whose tags would not read back the tags <ABBR> and </ABBR> of an
// abbreviation made from its name as codeListFromCodebook makes one: an empty begin or end
// tag, begin and end tags alike, or a tag equal to, holding or held in a tag of an earlier
// code that keeps its own. The new tags hold no kept tag and no kept tag holds them. Returns
// the entries of the codes it gave new tags, in list order.
QList<qsizetype> retagUnreadableCodes(TTagArray& tags, const NarrowCodePage& narrow);
