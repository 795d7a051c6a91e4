/*
 * Passes a file's bytes to the RTF loader.
 */
#include "tests/support/rtffileload.h"

#include "files/rtffile.h"
#include "text/textfile.h"

void loadRtfFile(RichText& rich, const QString& path, const NarrowCodePage& narrow) {
    // Arguments come first: a failed read throws before `rich` changes.
    loadRtfBytes(rich, readFileBytes(path), narrow);
}
