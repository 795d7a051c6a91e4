#pragma once

#include "codelist/taginfo.h"
#include "text/workrunner.h"

class RichText;

// Runs every code's expression over the editor's text in table order, writing the whole
// text back after each code (untouched when a code changes nothing). A malformed
// expression throws AppError; the codes before it stay applied. The search goes on beside the
// owner of `runner`, which gets its turns (without input) while the editor takes the text.
// Returns how many matches the codes together skipped because they hold no character.
qsizetype AutoCodeText(const TTagArray& tags, RichText& editor,
                       WorkRunner& runner = serialRunner());
