/*
 * Tests that readCsvTable turns the bytes of a CSV file into rows of cells, and that it names the
 * right line when a quote is left open. The table's rows hand over whole file contents, so
 * decoding, the choice of delimiter and the splitting into cells are checked together. The last
 * two tests expect an AppError and look at the place it carries.
 */
#include "sheets/csvtable.h"

#include "tests/testutil.h"
#include "text/textdecode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct CsvCase {
    const char* name;
    // A QByteArray made from a plain literal ends at the first zero byte, so the UTF-16 row gets
    // its bytes from an encoder instead.
    QByteArray bytes;
    SheetTable rows;
};

class CsvTableTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvTableTest, ReadsTheRows) {
    const CsvCase& c = GetParam();
    EXPECT_EQ(readCsvTable(c.bytes, ErrorPlace(u"codes.csv"_s)), c.rows) << c.name;
}

// Kept apart from the text it precedes because a hex escape takes in all hex digits that follow:
// joined to "Datei", the last escape would swallow the D and the a.
const QByteArray kUtf8Signature = "\xEF\xBB\xBF";

// In the decimal comma row, the three lines hold 0, 1 and 0 commas but 2 semicolons each, so the
// semicolon is the steady one. A final line break adds no row, while a blank line in the middle
// does, and CR LF inside quotes comes out as a single LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTableTest,
    testing::Values(
        CsvCase{"comma",
                "file,site\na.txt,Leipzig\n",
                {{u"file"_s, u"site"_s}, {u"a.txt"_s, u"Leipzig"_s}}},
        // Decimal commas in a semicolon file vary from row to row; the semicolons do not.
        CsvCase{"semicolon with decimal commas",
                "file;age;score\na.txt;61;1,5\nb.txt;40;2\n",
                {{u"file"_s, u"age"_s, u"score"_s},
                 {u"a.txt"_s, u"61"_s, u"1,5"_s},
                 {u"b.txt"_s, u"40"_s, u"2"_s}}},
        // The first line alone would choose the comma.
        CsvCase{"a header with commas in its names",
                "Name, first, last;age\nAda;36\nBo;41\n",
                {{u"Name, first, last"_s, u"age"_s}, {u"Ada"_s, u"36"_s}, {u"Bo"_s, u"41"_s}}},
        // A quote inside an unquoted cell opens nothing, in choosing the delimiter as well.
        CsvCase{"a quote inside an unquoted cell in a semicolon file",
                "5\" disk;b\nc;d\n",
                {{u"5\" disk"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        // Read at semicolons, the quotes would stand inside cells and the last never close.
        CsvCase{"quoted semicolons outnumbering the commas",
                "\"a\",\"b\",\";; ;\"\r\n\";\"\r\n",
                {{u"a"_s, u"b"_s, u";; ;"_s}, {u";"_s}}},
        CsvCase{"semicolons after a doubled quote stay inside the cell",
                "\"a\"\";b;c\",d\n\"e\"\";f;g\",h\n",
                {{u"a\";b;c"_s, u"d"_s}, {u"e\";f;g"_s, u"h"_s}}},
        CsvCase{"tab with commas in its text",
                "file\tnote\na.txt\tyes, often\n",
                {{u"file"_s, u"note"_s}, {u"a.txt"_s, u"yes, often"_s}}},
        // The delimiters inside quotes on the first line do not count.
        CsvCase{"quoted semicolons in a comma file",
                "\"a;b;c\",d\n\"e;f\",g\n",
                {{u"a;b;c"_s, u"d"_s}, {u"e;f"_s, u"g"_s}}},
        CsvCase{"quotes with a delimiter, a doubled quote and a line break",
                "file,note\r\na.txt,\"said \"\"no\"\", then,\r\nleft\"\r\n",
                {{u"file"_s, u"note"_s}, {u"a.txt"_s, u"said \"no\", then,\nleft"_s}}},
        CsvCase{
            "CR LF without a final line break", "a,b\r\nc,d", {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        CsvCase{"UTF-8 signature",
                kUtf8Signature + "Datei;Ort\nä.txt;Köln\n",
                {{u"Datei"_s, u"Ort"_s}, {u"ä.txt"_s, u"Köln"_s}}},
        CsvCase{"UTF-16 with its signature",
                encodeUtf16LeWithSignature(u"file;site\r\nä.txt;Lyon\r\n"),
                {{u"file"_s, u"site"_s}, {u"ä.txt"_s, u"Lyon"_s}}},
        CsvCase{"empty cells and an empty quoted last cell",
                "a,,c\n,b,\nd,\"\"",
                {{u"a"_s, u""_s, u"c"_s}, {u""_s, u"b"_s, u""_s}, {u"d"_s, u""_s}}},
        CsvCase{"ragged rows keep their length",
                "a,b,c\nd\ne,f\n",
                {{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s}, {u"e"_s, u"f"_s}}},
        CsvCase{
            "a quote inside an unquoted cell is text", "5\" disk,b\n", {{u"5\" disk"_s, u"b"_s}}},
        CsvCase{"a blank line in the middle is a row of one empty cell",
                "a\n\nb\n",
                {{u"a"_s}, {u""_s}, {u"b"_s}}},
        CsvCase{"empty file", "", {}}),
    [](const testing::TestParamInfo<CsvCase>& info) {
        // GoogleTest takes only letters, digits and underscores here, so "UTF-8 signature" becomes
        // "UTF_8_signature". Names must still differ after that. The cast is needed because
        // isalnum is undefined for negative values.
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(CsvTable, AnUnclosedQuoteIsNamedAtTheLineItOpens) {
    try {
        readCsvTable("file,note\na.txt,ok\nb.txt,\"never\nclosed\n", ErrorPlace(u"codes.csv"_s));
        // Without this the test would pass if no exception came.
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.place().file, u"codes.csv"_s);
        EXPECT_EQ(error.place().line, 3);
        EXPECT_EQ(error.message(), u"\"codes.csv\", line 3: a quoted cell is never closed"_s);
    }
}

TEST(CsvTable, LineBreaksInsideQuotesCountTowardsLaterLines) {
    try {
        readCsvTable("a,\"one\r\ntwo\"\r\nb,c\r\n\"open", ErrorPlace(u"codes.csv"_s));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_EQ(error.place().line, 4);
    }
}

} // namespace
