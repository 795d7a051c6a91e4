#pragma once

#include <QString>

class NarrowCodePage;
class RichText;

// Writes the editor's content to `path`: format 1 RTF, 2 UTF-16 LE text with signature,
// 3 narrow-code-page text. True when the write completed; false on any failure, and an
// earlier file of that name is then left whole. Any other format writes nothing: true.
bool SaveDocument(const RichText& editor, const QString& path, int format,
                  const NarrowCodePage& narrow);
