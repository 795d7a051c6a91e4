#pragma once

#include <QString>
#include <QStringList>

class NarrowCodePage;
class RichText;

// The formats a document is saved in, numbered as the save dialog's filters are.
enum class SaveFormat {
    Rtf = 1,         // RTF with the editor's attributes
    UnicodeText = 2, // UTF-16 LE text with signature
    AnsiText = 3,    // narrow-code-page text
};

// Writes the editor's content to `path` in `format`. True when the write completed; false on
// any failure, and an earlier file of that name is then left whole; `failure`, when given,
// then receives the message naming the file and the system's reason. A value outside the
// enumeration writes nothing: true.
bool SaveDocument(const RichText& editor, const QString& path, SaveFormat format,
                  const NarrowCodePage& narrow, QString* failure = nullptr);

// The format a save dialog's answer asks for: the place of `selectedFilter` in `filters`;
// for a filter not among them, the extension of `chosenName` (".txt": Unicode text, never
// the lossy ANSI one); else RTF.
SaveFormat chosenSaveFormat(const QStringList& filters, const QString& selectedFilter,
                            const QString& chosenName);
