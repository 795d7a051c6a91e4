#pragma once

#include "editor/charattributes.h"

#include <QString>

class RichText;

// Replaces the editor's selection with `text`, colours exactly the inserted text and leaves
// the caret right after it with nothing selected.
void InsertTaggedText(RichText& editor, const QString& text, ColorValue color);
