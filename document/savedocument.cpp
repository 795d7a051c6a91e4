#include "document/savedocument.h"

#include "document/rtffile.h"
#include "editor/richtext.h"
#include "plaintext/textsave.h"
#include "text/textfile.h"

bool SaveDocument(const RichText& editor, const QString& path, SaveFormat format,
                  const NarrowCodePage& narrow) {
    try {
        switch (format) {
        case SaveFormat::Rtf:
            writeFileAtomically(path, documentRtf(editor, narrow));
            return true;
        case SaveFormat::UnicodeText:
            writeFileAtomically(path, unicodeTextBytes(editor.text()));
            return true;
        case SaveFormat::AnsiText:
            writeFileAtomically(path, ansiTextBytes(editor.text(), narrow));
            return true;
        default:
            return true;
        }
    } catch (...) {
        return false;
    }
}
