#pragma once

#include "codelist/taginfo.h"

class RichText;

// Runs every code's expression over the editor's text in table order, writing the whole
// text back after each code (untouched when a code changes nothing). A malformed
// expression throws AppError; the codes before it stay applied.
void AutoCodeText(const TTagArray& tags, RichText& editor);
