#include "cli/clifiles.h"

#include "codelist/loadtagfile.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/textfile.h"

using namespace Qt::StringLiterals;

TTagArray loadCodeListFile(const QString& path) {
    readFileBytes(path); // throws with the file's name and the reason
    const IniReader reader(path, NarrowCodePage::system());
    TTagArray tags;
    LoadTagFile(reader, tags);
    return tags;
}

bool takeOption(QStringList& args, const QString& name, QString& value) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args[at + 1];
    args.remove(at, 2);
    return true;
}

std::optional<SaveFormat> saveFormatNamed(const QString& name) {
    if (name == u"rtf")
        return SaveFormat::Rtf;
    if (name == u"unicode")
        return SaveFormat::UnicodeText;
    if (name == u"ansi")
        return SaveFormat::AnsiText;
    return std::nullopt;
}
