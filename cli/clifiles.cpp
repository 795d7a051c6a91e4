#include "cli/clifiles.h"

#include "codelist/loadtagfile.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/textfile.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The device and inode of the file at `path`, links followed; none when there is no file.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

} // namespace

TTagArray loadCodeListFile(const QString& path) {
    readFileBytes(path); // throws with the file's name and the reason
    const IniReader reader(path, NarrowCodePage::system());
    TTagArray tags;
    LoadTagFile(reader, tags);
    return tags;
}

bool holdsCode(const TTagArray& tags) {
    return std::any_of(tags.begin(), tags.end(), [](const TTagInfo& tag) {
        return !tag.Name.isEmpty() && !tag.isSeparator();
    });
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

bool takeJobsOption(QStringList& args, int& jobs) {
    QString value;
    if (!takeOption(args, u"--jobs"_s, value))
        return false;
    if (value.isNull())
        return true;
    bool number = false;
    const int parsed = value.toInt(&number);
    if (!number || parsed < 1)
        return false;
    jobs = parsed;
    return true;
}

bool outputIsAnInput(const QString& output, const QStringList& inputs, QTextStream& err,
                     const char* name) {
    const auto written = fileIdentity(output);
    if (!written)
        return false;
    for (const QString& input : inputs) {
        if (fileIdentity(input) == written) {
            err << name << u" is also an input: \"%1\".\n"_s.arg(output);
            return true;
        }
    }
    return false;
}
