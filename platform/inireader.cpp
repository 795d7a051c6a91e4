#include "platform/inireader.h"

#include "platform/lines.h"
#include "platform/textdecode.h"

#include <QFile>

IniReader::IniReader(QString path, const NarrowCodePage& narrow)
    : m_path(std::move(path)), m_narrow(narrow) {}

const std::vector<IniReader::Section>& IniReader::sections() const {
    if (m_sections)
        return *m_sections;
    m_sections.emplace();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return *m_sections;
    const QString text = decodeText(file.readAll(), m_narrow);

    for (const QString& rawLine : splitLines(text)) {
        const QString line = trimBlank(rawLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                m_sections->push_back({line.sliced(1, close - 1), {}});
                continue;
            }
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || m_sections->empty())
            continue;
        m_sections->back().lines.append(trimBlank(QStringView(line).left(equals)) + u'=' +
                                        line.sliced(equals + 1));
    }
    return *m_sections;
}

QStringList IniReader::sectionNames() const {
    QStringList names;
    for (const Section& section : sections())
        names.append(section.name);
    return names;
}

QStringList IniReader::sectionLines(qsizetype index) const {
    const std::vector<Section>& all = sections();
    if (index < 0 || index >= qsizetype(all.size()))
        return {};
    return all[size_t(index)].lines;
}
