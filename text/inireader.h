#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class NarrowCodePage;

// One section of an ini text: its name as written between the brackets, and its lines
// "key=value" with blanks around the key dropped.
struct IniSection {
    QString name;
    QStringList lines;
};

// The sections of an ini text, each occurrence on its own, in text order.
std::vector<IniSection> parseIniText(QStringView text);

// True when `bytes` begin as a zip archive does (a Word, OpenDocument or REFI-QDA file). Its
// entry names, such as "[Content_Types].xml", can stand at a line's start as a section header
// would, so such bytes are read as no ini text at all.
bool isZipArchive(QByteArrayView bytes);

// Reads an ini file: sections in square brackets, each followed by lines of key "=" value.
// Blank lines and lines starting with ";" or "#" are skipped, and blanks around a key are
// dropped. A file with a UTF-8 or UTF-16 signature is read in that encoding, any other in
// the narrow code page. The file is read at the first question, not at creation; a file
// that cannot be read, or a zip archive such as a Word file, has no sections.
class IniReader {
public:
    IniReader(QString path, const NarrowCodePage& narrow);

    const QString& fileName() const { return m_path; }
    const NarrowCodePage& codePage() const { return m_narrow; }

    // The name of every section in file order, each occurrence on its own, as written
    // between the brackets.
    QStringList sectionNames() const;

    // The lines "key=value" of the section at `index` in sectionNames(), in file order.
    QStringList sectionLines(qsizetype index) const;

    // Every section in file order, each occurrence on its own.
    const std::vector<IniSection>& sections() const;

private:
    QString m_path;
    const NarrowCodePage& m_narrow;
    mutable std::optional<std::vector<IniSection>> m_sections;
};
