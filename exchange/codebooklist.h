#pragma once

#include "codelist/taginfo.h"
#include "exchange/codebookxml.h"

class NarrowCodePage;

// The code list of a codebook: names, colours and descriptions (a code without a colour gets
// one of the palette, see paletteColours, keyed by its GUID); abbreviations made from the
// names (letters and digits, at most 4 bytes in `narrow`, unique regardless of case) and the
// tags <ABBR> and </ABBR>; a separator between groups. Where `earlier` (the code list a
// project carries) has a code of the same name, that code's abbreviation, tags, expression
// and icon are kept; when its named codes are the codebook's in the same order, its
// separators are kept too.
TTagArray codeListFromCodebook(const Codebook& codes, const NarrowCodePage& narrow,
                               const TTagArray& earlier = {});
