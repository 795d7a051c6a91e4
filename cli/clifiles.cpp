#include "cli/clifiles.h"

#include "codelist/loadtagfile.h"
#include "files/opendocument.h"
#include "officedoc/officedocument.h"
#include "rtf/rtfreader.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/textdecode.h"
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
    readRegularFileBytes(path, u"code list"_s); // throws with the file's name and the reason
    const IniReader reader(path, NarrowCodePage::system());
    TTagArray tags;
    LoadTagFile(reader, tags);
    return tags;
}

bool reportsNoCode(const TTagArray& tags, const QString& path, QTextStream& err) {
    if (holdsCode(tags))
        return false;
    err << noCodeMessage(path) << '\n';
    return true;
}

bool looksLikeCodeList(QStringView text) {
    for (const IniSection& section : parseIniText(text)) {
        const auto has = [&section](QStringView key) {
            return std::any_of(section.lines.begin(), section.lines.end(),
                               [key](const QString& line) {
                                   return QStringView(line)
                                              .left(line.indexOf(u'='))
                                              .compare(key, Qt::CaseInsensitive) == 0;
                               });
        };
        if (has(kBeginKey) && has(kEndKey))
            return true;
    }
    return false;
}

void warnAboutCodeListDocuments(const QStringList& documents, QTextStream& err) {
    // A code list names its first code within its first lines; the beginning of a file is
    // enough, and a document of any size costs no more than that.
    constexpr qint64 kBytesLooked = 64 * 1024;
    for (const QString& path : documents) {
        // What is no document is refused by the reading that follows.
        std::unique_ptr<QFile> file;
        try {
            file = openRegularFile(path, u"document"_s);
        } catch (const AppError&) {
            continue;
        }
        const QByteArray start = file->read(kBytesLooked);
        if (looksLikeRtf(start) || opensAsOfficeDocument(path) ||
            !looksLikeCodeList(decodeText(start, NarrowCodePage::system())))
            continue;
        err << u"warning: DOCUMENT \"%1\" looks like a code list (it has sections with begin "
               "and end keys); is the order of the arguments right?"_s.arg(path)
            << '\n';
    }
}

QString readDocumentTextNoting(const QString& path, QTextStream& err) {
    QString note;
    QString text = readDocumentText(path, NarrowCodePage::system(), &note);
    if (!note.isEmpty())
        err << note << '\n';
    return text;
}

bool refusesOfficeOutput(const QString& output, QTextStream& err) {
    if (!opensAsOfficeDocument(output))
        return false;
    err << u"tessmark-cli writes no Word or OpenDocument files: \"%1\"; name it .rtf or .txt."_s
               .arg(output)
        << '\n';
    return true;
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

bool takeRepeatedOption(QStringList& args, const QString& name, QStringList& values) {
    for (qsizetype at = args.indexOf(name); at >= 0; at = args.indexOf(name, at)) {
        if (at + 1 >= args.size())
            return false;
        values.append(args[at + 1]);
        args.remove(at, 2);
    }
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

bool namesAnInputTwice(const QStringList& inputs, QTextStream& err) {
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const auto identity = fileIdentity(inputs[i]);
        for (qsizetype j = 0; identity && j < i; ++j) {
            if (fileIdentity(inputs[j]) == identity) {
                err << u"\"%1\" is named twice (as \"%2\"): each coder's copy must be a file of "
                       "its own.\n"_s.arg(inputs[i], inputs[j]);
                return true;
            }
        }
    }
    return false;
}
