#include "cli/clifiles.h"

#include "codelist/loadtagfile.h"
#include "platform/codepage.h"
#include "platform/inireader.h"
#include "platform/textfile.h"

TTagArray loadCodeListFile(const QString& path) {
    readFileBytes(path); // throws with the file's name and the reason
    const IniReader reader(path, NarrowCodePage::system());
    TTagArray tags;
    LoadTagFile(reader, tags);
    return tags;
}
