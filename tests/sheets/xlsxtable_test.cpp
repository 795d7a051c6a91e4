/*
 * Builds small XLSX workbooks in memory and checks the table readXlsxTable makes of them, or the
 * exact text of the AppError it throws. workbookParts lists the package's parts by name, workbook
 * zips that list, and the cases that need a damaged package change the list before zipping it. The
 * sheet under test sits in sheet2.xml while sheet1.xml holds the second sheet, so a reader that
 * took the lowest part number instead of following the workbook's sheet order would fail. Errors
 * in the contents run through one parameterised test that compares the whole message.
 */
#include "sheets/xlsxtable.h"

#include "tests/officedoc/officedocxml.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by the root elements of the workbook, sheet and string parts. The r prefix has to be
// declared here, or r:id on the workbook's sheet elements would not resolve.
const QByteArray kMainNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships\"";

// A workbook whose first sheet (listed first, though its part is sheet2.xml) is `first` and
// whose second is `second`, with the shared strings `strings` when given.
officexml::Parts workbookParts(const QByteArray& first, const QByteArray& second,
                               const QByteArray& strings) {
    // The order of this list matters: the DOCTYPE case reaches sheet2.xml as parts[3]. The first
    // sheet resolves through rId7 to an absolute target, the second through rId3 to one relative
    // to xl/, so both forms are present. The dimension claims A1:D4 although a test fills E3, so
    // the table's width cannot be taken from it.
    officexml::Parts parts{
        {u"[Content_Types].xml"_s, "<Types/>"},
        {u"xl/workbook.xml"_s, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + kMainNs +
                                   "><bookViews/><sheets><sheet name=\"Cases\" sheetId=\"1\" "
                                   "r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"2\" "
                                   "r:id=\"rId3\"/></sheets></workbook>"},
        {u"xl/_rels/workbook.xml.rels"_s,
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId3\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId7\" Type=\"worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
         "</Relationships>"},
        {u"xl/worksheets/sheet2.xml"_s, "<worksheet " + kMainNs +
                                            "><dimension ref=\"A1:D4\"/><sheetData>" + first +
                                            "</sheetData></worksheet>"},
        {u"xl/worksheets/sheet1.xml"_s,
         "<worksheet " + kMainNs + "><sheetData>" + second + "</sheetData></worksheet>"},
    };
    // A default-constructed array is null and adds no part, while its relationship rId9 stays in
    // the list above. An empty array that is not null would add an empty string table.
    if (!strings.isNull())
        parts.append({u"xl/sharedStrings.xml"_s, "<sst " + kMainNs + ">" + strings + "</sst>"});
    return parts;
}

QByteArray workbook(const QByteArray& first, const QByteArray& second = {},
                    const QByteArray& strings = {}) {
    return officexml::zipped(workbookParts(first, second, strings));
}

// Indices 0 to 3 are "file", "site", "Leipzig" and " a.txt". The third is joined from two
// formatted runs without its phonetic text, and the fourth keeps its leading space.
const QByteArray kStrings =
    "<si><t>file</t></si><si><t>site</t></si>"
    "<si><r><t>Leip</t></r><r><rPr><b/></rPr><t>zig</t></r>"
    "<rPh><t>phonetic</t></rPh></si><si><t xml:space=\"preserve\"> a.txt</t></si>";

TEST(XlsxTable, ReadsTheFirstSheetsCellsInTheirColumnsAndRows) {
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>age</t></is></c></row>"
        // Row 2 is missing; row 3 skips column C and has a formula with its value.
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"B3\" t=\"s\"><v>2</v></c>"
        "<c r=\"D3\"><f>60+1.5</f><v>61.5</v></c><c r=\"E3\" t=\"b\"><v>1</v></c></row>"
        // A formatted empty cell and a formula's text value, without references.
        "<row><c s=\"4\"/><c t=\"str\"><f>\"x\"</f><v>x</v></c><c t=\"b\"><v>0</v></c></row>"
        // Formatted empty rows at the end add nothing.
        "<row r=\"9\" s=\"2\" customFormat=\"1\"><c r=\"A9\" s=\"2\"/></row>";
    const QByteArray other = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>not this</t></is>"
                             "</c></row>";
    // Rows keep their own lengths, here 4, 0, 5 and 3, and are not padded to the widest. A skipped
    // cell before a filled one becomes an empty string, as C1 does, while the missing row 2 is an
    // empty list. The row without a number follows row 3 and so is row 4, its cells counting from
    // column A.
    const SheetTable expected{
        {u"file"_s, u"site"_s, u""_s, u"age"_s},
        {},
        {u" a.txt"_s, u"Leipzig"_s, u""_s, u"61.5"_s, u"TRUE"_s},
        {u""_s, u"x"_s, u"FALSE"_s},
    };
    EXPECT_EQ(readXlsxTable(workbook(sheet, other, kStrings), ErrorPlace(u"cases.xlsx"_s)),
              expected);
}

TEST(XlsxTable, NeedsNoSharedStringsForNumbers) {
    // The value stays as the file writes it, so 1E-3 does not become 0.001. Starting at B2 leaves
    // an empty row 1 and an empty A2.
    const QByteArray sheet = "<row r=\"2\"><c r=\"B2\"><v>1E-3</v></c></row>";
    EXPECT_EQ(readXlsxTable(workbook(sheet), ErrorPlace(u"cases.xlsx"_s)),
              (SheetTable{{}, {u""_s, u"1E-3"_s}}));
}

// An import's budget covers the workbook's parts, which a spreadsheet cannot slip past.
TEST(XlsxTable, UnpacksOutOfTheBudgetItIsHanded) {
    QByteArray sheet;
    // Each row takes 30 bytes plus its number twice, 6984 bytes for all 200, so the sheet alone
    // exceeds the 4096 allowed. The small parts read before it fit, which is why the message names
    // the sheet.
    for (int row = 1; row <= 200; ++row)
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c><v>" + QByteArray::number(row) +
                 "</v></c></row>";
    UnpackBudget budget(4096, u"import may unpack"_s);
    try {
        readXlsxTable(workbook(sheet), ErrorPlace(u"cases.xlsx"_s), budget);
        // Without this line a read that succeeds would let the test pass, since the expectation
        // stands in the handler.
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), u"\"cases.xlsx\": \"xl/worksheets/sheet2.xml\" unpacks to "
                                   u"more than the 4096 bytes import may unpack"_s);
    }
}

// One case of the error test: `bytes` goes to the reader unchanged, so it need not be a zip
// archive, and `message` is the full text expected. `name` also becomes part of the test's name.
struct BadWorkbook {
    const char* name;
    QByteArray bytes;
    QString message;
};

class XlsxTableErrorTest : public testing::TestWithParam<BadWorkbook> {};

TEST_P(XlsxTableErrorTest, SaysWhatIsWrongAndWhere) {
    const BadWorkbook& c = GetParam();
    try {
        readXlsxTable(c.bytes, ErrorPlace(u"cases.xlsx"_s));
        FAIL() << c.name << ": no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), c.message) << c.name;
    }
}

// Works on its own copy of the list. A name that matches no part removes nothing, and the case
// using it would then get a good workbook.
officexml::Parts without(officexml::Parts parts, const QString& name) {
    parts.removeIf([&](const auto& part) { return part.first == name; });
    return parts;
}

// A valid sheet, so that in the cases using it the change to the package is the only cause of the
// error.
const QByteArray kOneCell = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxTableErrorTest,
    testing::Values(
        BadWorkbook{"missing sheet part",
                    officexml::zipped(without(workbookParts(kOneCell, {}, {}),
                                              u"xl/worksheets/sheet2.xml"_s)),
                    u"\"cases.xlsx\": the workbook has no part \"xl/worksheets/sheet2.xml\""_s},
        BadWorkbook{
            "missing workbook part",
            officexml::zipped(without(workbookParts(kOneCell, {}, {}), u"xl/workbook.xml"_s)),
            u"\"cases.xlsx\": the workbook has no part \"xl/workbook.xml\""_s},
        BadWorkbook{"shared string past the end",
                    workbook("<row><c t=\"s\"><v>4</v></c></row>", {}, kStrings),
                    u"\"cases.xlsx\", xl/worksheets/sheet2.xml, line 1: the shared string "
                    u"\"4\" does not exist"_s},
        BadWorkbook{"cells out of order",
                    workbook("<row r=\"1\"><c r=\"C1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"),
                    u"\"cases.xlsx\", xl/worksheets/sheet2.xml, line 1: the cell reference "
                    u"\"B1\" is out of place"_s},
        BadWorkbook{"column past XFD", workbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
                    u"\"cases.xlsx\", xl/worksheets/sheet2.xml, line 1: the cell reference "
                    u"\"XFE1\" is out of place"_s},
        BadWorkbook{"DOCTYPE refused", officexml::zipped([] {
                        officexml::Parts parts = workbookParts(kOneCell, {}, {});
                        // This part has no XML declaration, so the DOCTYPE may stand at its very
                        // start.
                        parts[3].second =
                            "<!DOCTYPE worksheet [<!ENTITY x \"y\">]>" + parts[3].second;
                        return parts;
                    }()),
                    u"\"cases.xlsx\", xl/worksheets/sheet2.xml, line 1: a DOCTYPE is not "
                    u"allowed in a spreadsheet"_s},
        BadWorkbook{"a CSV file", "file,site\n",
                    u"\"cases.xlsx\" is no zip archive or a damaged one: Not a zip archive"_s},
        BadWorkbook{"empty file", "",
                    u"\"cases.xlsx\": the file is empty, not an XLSX workbook"_s}),
    [](const testing::TestParamInfo<BadWorkbook>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "a CSV file" becomes
        // "a_CSV_file". Names must still differ after the change. The cast is needed because
        // isalnum is undefined for negative char values.
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
