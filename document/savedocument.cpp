#include "document/savedocument.h"

#include "document/textsave.h"
#include "platform/richtext.h"
#include "platform/textfile.h"

bool SaveDocument(const RichText& editor, const QString& path, int format,
                  const NarrowCodePage& narrow) {
    try {
        switch (format) {
        case 1:
            writeFileAtomically(path, editor.toRtf(narrow));
            return true;
        case 2:
            writeFileAtomically(path, unicodeTextBytes(editor.text()));
            return true;
        case 3:
            writeFileAtomically(path, ansiTextBytes(editor.text(), narrow));
            return true;
        default:
            return true;
        }
    } catch (...) {
        return false;
    }
}
