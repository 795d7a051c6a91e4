#include "text/inireader.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/textdecode.h"
#include "text/textfile.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

IniReader::IniReader(QString path, const NarrowCodePage& narrow)
    : m_path(std::move(path)), m_narrow(narrow) {}

std::vector<IniSection> parseIniText(QStringView text) {
    std::vector<IniSection> sections;
    for (const QString& rawLine : splitLines(text)) {
        const QString line = trimBlank(rawLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                sections.push_back({line.sliced(1, close - 1), {}});
                continue;
            }
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || sections.empty())
            continue;
        sections.back().lines.append(trimBlank(QStringView(line).left(equals)) + u'=' +
                                     line.sliced(equals + 1));
    }
    return sections;
}

bool isZipArchive(QByteArrayView bytes) {
    return bytes.startsWith("PK\x03\x04");
}

const std::vector<IniSection>& IniReader::sections() const {
    if (!m_sections) {
        // A pipe or a device would be waited for, or read for ever: it holds no sections.
        std::unique_ptr<QFile> file;
        try {
            file = openRegularFile(m_path, u"code list"_s);
        } catch (const AppError&) {
        }
        const QByteArray bytes = file ? file->readAll() : QByteArray();
        m_sections = isZipArchive(bytes) ? std::vector<IniSection>()
                                         : parseIniText(decodeText(bytes, m_narrow));
    }
    return *m_sections;
}

QStringList IniReader::sectionNames() const {
    QStringList names;
    for (const IniSection& section : sections())
        names.append(section.name);
    return names;
}

QStringList IniReader::sectionLines(qsizetype index) const {
    const std::vector<IniSection>& all = sections();
    if (index < 0 || index >= qsizetype(all.size()))
        return {};
    return all[size_t(index)].lines;
}
