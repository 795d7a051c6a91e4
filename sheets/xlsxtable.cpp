/*
 * Reads the first sheet of an XLSX workbook, a zip archive of XML parts, into rows of cell texts.
 * The workbook part gives the first sheet's relationship id, the relationships part turns that id
 * into the name of the sheet's part, and the shared strings are loaded before the sheet because
 * its cells refer to them by index. Rows and cells must come in ascending order; gaps between them
 * are filled with empty ones, so that an index in the result is a place in the sheet. Whatever
 * does not fit ends the reading with an AppError.
 */
#include "sheets/xlsxtable.h"

#include "text/xmlreader.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The largest sheet a spreadsheet program writes: columns A to XFD, rows to 2^20.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

const XmlRules kRules{u"a spreadsheet"_s, true};

// Pairs the archive with the place its errors are reported at. The bytes pass through checked()
// while the members are initialised, so empty input is refused before the zip reader gets it.
class Workbook {
public:
    Workbook(const QByteArray& bytes, const ErrorPlace& place, UnpackBudget& budget)
        : m_place(place), m_zip(checked(bytes, place), place.file, budget) {}

    // The part `name`; throws naming it when the workbook lacks it.
    QByteArray part(const QString& name) {
        if (!m_zip.contains(name))
            fail(u"the workbook has no part \"%1\""_s.arg(name));
        return m_zip.read(name);
    }
    bool contains(const QString& name) const { return m_zip.contains(name); }

    ErrorPlace inside(const QString& name) const { return placeInside(m_place, name); }
    [[noreturn]] void fail(const QString& reason) const { throw AppError(m_place, reason); }

private:
    static QByteArray checked(const QByteArray& bytes, const ErrorPlace& place) {
        // libzip takes no bytes for an archive without files.
        if (bytes.isEmpty())
            throw AppError(place, u"the file is empty, not an XLSX workbook"_s);
        return bytes;
    }

    ErrorPlace m_place;
    ZipReader m_zip;
};

// The value of the attribute `name` in any namespace, for the relationship ids that
// transitional and strict workbooks write in namespaces of their own.
QString anyNamespaceAttribute(XmlReader& xml, QStringView name) {
    // Compares the local name only, so the prefix and namespace of the attribute play no part; the
    // first one of that name wins.
    for (const QXmlStreamAttribute& attribute : xml.reader().attributes())
        if (attribute.name() == name)
            return attribute.value().toString();
    return {};
}

// The relationship id of the workbook's first sheet.
QString firstSheetId(Workbook& book) {
    const QString name = u"xl/workbook.xml"_s;
    XmlReader xml(book.part(name), book.inside(name), kRules);
    if (xml.readRoot() != u"workbook")
        xml.fail(u"the root element is not a workbook"_s);
    while (xml.nextChild()) {
        if (xml.reader().name() != u"sheets") {
            xml.skip();
            continue;
        }
        while (xml.nextChild()) {
            if (xml.reader().name() == u"sheet") {
                const QString id = anyNamespaceAttribute(xml, u"id");
                if (id.isEmpty())
                    xml.fail(u"the first sheet names no relationship"_s);
                // The first sheet is the first in document order, whatever its name or its other
                // attributes.
                return id;
            }
            xml.skip();
        }
    }
    book.fail(u"the workbook has no sheet"_s);
}

// The part a relationship's target inside xl/ names: relative to xl/, or from the root.
QString partOfTarget(const QString& target) {
    // A target from the root only loses its slash: "/xl/worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml", the form without a leading slash in which the archive is asked
    // for its parts.
    if (target.startsWith(u'/'))
        return target.mid(1);
    // Starting from xl, "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "../data/s.xml" gives "data/s.xml". A ".." with nothing left to remove is ignored.
    QStringList path{u"xl"_s};
    for (const QString& step : target.split(u'/', Qt::SkipEmptyParts)) {
        if (step == u"..") {
            if (!path.isEmpty())
                path.removeLast();
        } else if (step != u".") {
            path.append(step);
        }
    }
    return path.join(u'/');
}

// The part of the sheet whose relationship is `id`.
QString sheetPart(Workbook& book, const QString& id) {
    const QString name = u"xl/_rels/workbook.xml.rels"_s;
    XmlReader xml(book.part(name), book.inside(name), kRules);
    xml.readRoot();
    while (xml.nextChild()) {
        if (xml.reader().name() == u"Relationship" && xml.attribute(u"Id") == id) {
            const QString target = xml.attribute(u"Target").toString();
            if (target.isEmpty())
                xml.fail(u"the relationship \"%1\" has no target"_s.arg(id));
            return partOfTarget(target);
        }
        xml.skip();
    }
    book.fail(u"no relationship \"%1\" names the first sheet's part"_s.arg(id));
}

// The text of a string item (si, is): its t, or the t of each of its runs; phonetic
// readings (rPh) are not part of it.
QString stringItemText(XmlReader& xml) {
    // Pieces are joined with nothing between them: runs holding "ab" and "cd" give "abcd".
    QString text;
    while (xml.nextChild()) {
        const QStringView name = xml.reader().name();
        if (name == u"t") {
            text += xml.elementText();
        } else if (name == u"r") {
            while (xml.nextChild()) {
                if (xml.reader().name() == u"t")
                    text += xml.elementText();
                else
                    xml.skip();
            }
        } else {
            xml.skip();
        }
    }
    return text;
}

QStringList sharedStrings(Workbook& book) {
    const QString name = u"xl/sharedStrings.xml"_s;
    // A workbook of numbers alone has none.
    if (!book.contains(name))
        return {};
    XmlReader xml(book.part(name), book.inside(name), kRules);
    xml.readRoot();
    // Every si gets an entry, even one with empty text, since cells name a string by its position
    // here and a dropped entry would shift all later ones.
    QStringList strings;
    while (xml.nextChild()) {
        if (xml.reader().name() == u"si")
            strings.append(stringItemText(xml));
        else
            xml.skip();
    }
    return strings;
}

// The column (from 0) and row (from 1, 0 when it names none) of a reference such as C7.
std::optional<std::pair<int, int>> cellReference(QStringView reference) {
    // The letters are digits of base 26 running from 1 to 26, without a zero. AA10 gives 1, then 1
    // * 26 + 1 = 27, so column 26 from 0, and row 10; XFD gives 16384, the last column allowed.
    // Lower case letters count as upper case.
    qsizetype i = 0;
    qint64 column = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t letter = reference[i].toUpper().unicode();
        if (letter < u'A' || letter > u'Z')
            return std::nullopt;
        column = column * 26 + (letter - u'A' + 1);
        // Checked after each letter, so that a long run of letters is refused before the number
        // can overflow.
        if (column > kMaxColumns)
            return std::nullopt;
    }
    if (i == 0)
        return std::nullopt;
    bool ok = true;
    // A reference of letters alone yields row 0, which readRow takes as naming no row.
    const int row = i == reference.size() ? 0 : reference.mid(i).toInt(&ok);
    if (!ok || row < 0 || row > kMaxRows)
        return std::nullopt;
    return std::pair{int(column - 1), row};
}

// Builds the table from one worksheet part. It holds references to the XML reader and the shared
// strings, so both must outlive it, and it is meant for a single read(), which consumes the reader
// and adds to m_rows.
class SheetReader {
public:
    SheetReader(XmlReader& xml, const QStringList& strings) : m_xml(xml), m_strings(strings) {}

    SheetTable read() {
        if (m_xml.readRoot() != u"worksheet")
            m_xml.fail(u"the root element is not a worksheet"_s);
        while (m_xml.nextChild()) {
            if (m_xml.reader().name() != u"sheetData") {
                m_xml.skip();
                continue;
            }
            while (m_xml.nextChild()) {
                if (m_xml.reader().name() == u"row")
                    readRow();
                else
                    m_xml.skip();
            }
        }
        // Only empty rows at the end are dropped; those between filled rows stay, as they keep the
        // later rows at their index.
        while (!m_rows.isEmpty() && m_rows.last().isEmpty())
            m_rows.removeLast();
        return m_rows;
    }

private:
    void readRow() {
        const QStringView number = m_xml.attribute(u"r");
        // A row without a number follows the one before it. A number that is given must be higher
        // than the last, so a repeated row is an error and does not overwrite the earlier one.
        int row = m_lastRow + 1;
        if (!number.isEmpty()) {
            bool ok = false;
            row = number.toInt(&ok);
            if (!ok || row <= m_lastRow || row > kMaxRows)
                m_xml.fail(u"the row number \"%1\" is out of order or out of range"_s.arg(
                    number.toString()));
        }
        if (row > kMaxRows)
            m_xml.fail(u"the sheet has more rows than a spreadsheet holds"_s);
        m_lastRow = row;
        QStringList cells;
        int lastColumn = -1;
        while (m_xml.nextChild()) {
            if (m_xml.reader().name() != u"c") {
                m_xml.skip();
                continue;
            }
            // A cell without a reference stands right of the one before it. One with a reference
            // must lie further right than that cell and, if it names a row, in this row.
            int column = lastColumn + 1;
            const QStringView reference = m_xml.attribute(u"r");
            if (!reference.isEmpty()) {
                const auto place = cellReference(reference);
                if (!place || (place->second != 0 && place->second != row) ||
                    place->first <= lastColumn)
                    m_xml.fail(
                        u"the cell reference \"%1\" is out of place"_s.arg(reference.toString()));
                column = place->first;
            }
            if (column >= kMaxColumns)
                m_xml.fail(u"the row has more cells than a spreadsheet holds"_s);
            // Set before the value is looked at, so that an empty cell still takes up its column:
            // after an empty A1, a cell without a reference is column B.
            lastColumn = column;
            const QString value = cellValue();
            // Formatted empty cells stretch no row.
            if (value.isEmpty())
                continue;
            // With a value in A and the next in D, cells holds 1 entry and column is 3: two empty
            // cells are added, and D's value lands at index 3.
            while (cells.size() < column)
                cells.append(QString());
            cells.append(value);
        }
        // Afterwards row n stands at index n - 1. If row 4 follows row 1, two empty rows are added
        // first; the list then holds as many rows as m_lastRow says.
        while (m_rows.size() < row - 1)
            m_rows.append(QStringList());
        m_rows.append(cells);
    }

    // The value of the cell element the reader stands on, read to its end.
    QString cellValue() {
        // Copied before the children are read, because the reader's attributes belong to the
        // element it currently stands on.
        const QString type = m_xml.attribute(u"t").toString();
        QString value;
        while (m_xml.nextChild()) {
            const QStringView name = m_xml.reader().name();
            if (name == u"v")
                value = m_xml.elementText();
            else if (name == u"is")
                value = stringItemText(m_xml);
            else
                m_xml.skip();
        }
        // For this type the value is an index from 0 into the shared strings, not the text itself;
        // with 3 strings, 0 to 2 are accepted.
        if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            if (!ok || index < 0 || index >= m_strings.size())
                m_xml.fail(u"the shared string \"%1\" does not exist"_s.arg(value));
            return m_strings[index];
        }
        if (type == u"b")
            return value == u"1" ? u"TRUE"_s : value == u"0" ? u"FALSE"_s : value;
        return value;
    }

    XmlReader& m_xml;
    const QStringList& m_strings;
    SheetTable m_rows;
    // The number of the last row read, from 1; 0 before the first, so that an unnumbered first row
    // becomes row 1.
    int m_lastRow = 0;
};

} // namespace

// What is unpacked counts against the caller's budget, so one budget can be shared by several
// calls.
SheetTable readXlsxTable(const QByteArray& bytes, const ErrorPlace& place, UnpackBudget& budget) {
    Workbook book(bytes, place, budget);
    const QString part = sheetPart(book, firstSheetId(book));
    const QStringList strings = sharedStrings(book);
    XmlReader xml(book.part(part), book.inside(part), kRules);
    return SheetReader(xml, strings).read();
}

SheetTable readXlsxTable(const QByteArray& bytes, const ErrorPlace& place) {
    // A fresh budget for this workbook alone.
    UnpackBudget budget;
    return readXlsxTable(bytes, place, budget);
}
