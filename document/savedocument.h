#pragma once

#include <QString>

class NarrowCodePage;
class RichText;

// The formats a document is saved in, numbered as the save dialog's filters are.
enum class SaveFormat {
    Rtf = 1,         // RTF with the editor's attributes
    UnicodeText = 2, // UTF-16 LE text with signature
    AnsiText = 3,    // narrow-code-page text
};

// Writes the editor's content to `path` in `format`. True when the write completed; false on
// any failure, and an earlier file of that name is then left whole. A value outside the
// enumeration writes nothing: true.
bool SaveDocument(const RichText& editor, const QString& path, SaveFormat format,
                  const NarrowCodePage& narrow);
