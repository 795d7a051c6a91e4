#include "officedoc/officedocument.h"
#include "tests/officedoc/officedocxml.h"
#include "text/apperror.h"
#include "text/workrunner.h"
#include "text/xmlreader.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

struct PlaceCase {
    const char* name;
    ErrorPlace place;
    QString text;
};

class PlaceText : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceText, NamesTheKnownPiecesInOneOrder) {
    EXPECT_EQ(placeText(GetParam().place), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    AppError, PlaceText,
    testing::Values(
        PlaceCase{"Nothing", {}, QString()},
        PlaceCase{"FileAlone", ErrorPlace{u"codes.qdc"_s}, u"\"codes.qdc\""_s},
        PlaceCase{"FileAndLine", {u"a.txt"_s, {}, 4}, u"\"a.txt\", line 4"_s},
        PlaceCase{"FileLineAndColumn", {u"a.txt"_s, {}, 2, 11}, u"\"a.txt\", line 2, column 11"_s},
        PlaceCase{"PartOfAnArchive",
                  {u"in.docx"_s, u"word/document.xml"_s, 7},
                  u"\"in.docx\", word/document.xml, line 7"_s},
        PlaceCase{"PartWithoutLine", {u"p.qdpx"_s, u"project.qde"_s}, u"\"p.qdpx\", project.qde"_s},
        // A "%1" in a name is text, not a place for the next piece.
        PlaceCase{
            "PercentInTheName", {u"100%1.txt"_s, u"%2"_s, 3}, u"\"100%1.txt\", %2, line 3"_s}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// A string that already names a place ("\"p.qdpx\", project.qde") handed where a place is
// wanted would become its file and be quoted again: only a place asked for by name is one.
static_assert(!std::is_convertible_v<QString, ErrorPlace>);
static_assert(std::is_constructible_v<ErrorPlace, QString>);

// A part inside a file follows the file; inside an archive's entry it follows the entry, and
// the entry's line is not the part's.
TEST(AppError, PlaceInsideFollowsItsContainer) {
    EXPECT_EQ(placeText(placeInside(ErrorPlace{u"in.docx"_s}, u"word/document.xml"_s)),
              u"\"in.docx\", word/document.xml"_s);
    const ErrorPlace inner =
        placeInside({u"p.qdpx"_s, u"sources/a.docx"_s, 7}, u"word/document.xml"_s);
    EXPECT_EQ(inner.file, u"p.qdpx"_s);
    EXPECT_EQ(inner.line, 0);
    EXPECT_EQ(placeText(inner), u"\"p.qdpx\", sources/a.docx, word/document.xml"_s);
}

TEST(AppError, MessageAloneKnowsNoPlace) {
    const AppError error(u"The disk is full"_s);
    EXPECT_EQ(error.message(), u"The disk is full"_s);
    EXPECT_EQ(error.reason(), u"The disk is full"_s);
    EXPECT_FALSE(error.place().isKnown());
    EXPECT_STREQ(error.what(), "The disk is full");
}

TEST(AppError, LocatedErrorKeepsItsFieldsAndNamesThePlaceFirst) {
    const AppError error({u"in.odt"_s, u"content.xml"_s, 12, 5}, u"a DOCTYPE is not allowed"_s);
    EXPECT_EQ(error.message(),
              u"\"in.odt\", content.xml, line 12, column 5: a DOCTYPE is not allowed"_s);
    EXPECT_EQ(error.reason(), u"a DOCTYPE is not allowed"_s);
    EXPECT_EQ(error.place().file, u"in.odt"_s);
    EXPECT_EQ(error.place().part, u"content.xml"_s);
    EXPECT_EQ(error.place().line, 12);
    EXPECT_EQ(error.place().column, 5);
    EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
    // Nothing known: the reason is the whole message, with no stray ": " in front.
    EXPECT_EQ(AppError(ErrorPlace{}, u"x"_s).message(), u"x"_s);
}

// The XML reader of every format reports the file, the part and the line it stood on.
TEST(AppError, XmlFaultsCarryTheirPlace) {
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<root>\n<a>\n</b>\n</root>";
    XmlReader xml(bytes, {u"in.docx"_s, u"word/document.xml"_s}, {u"a part"_s, true});
    try {
        while (xml.next() != QXmlStreamReader::EndDocument) {
        }
        FAIL() << "a mismatched tag is read";
    } catch (const AppError& error) {
        EXPECT_EQ(error.place().file, u"in.docx"_s);
        EXPECT_EQ(error.place().part, u"word/document.xml"_s);
        EXPECT_EQ(error.place().line, 4);
        EXPECT_EQ(error.message(), u"\"in.docx\", word/document.xml, line 4: "_s + error.reason());
        EXPECT_FALSE(error.reason().isEmpty());
    }
    const AppError made = xmlError(ErrorPlace{u"codes.qdc"_s}, 9, u"a code has no name"_s);
    EXPECT_EQ(made.place().line, 9);
    EXPECT_EQ(made.message(), u"\"codes.qdc\", line 9: a code has no name"_s);
}

// A Word file's faults name the file, and the part with its line where the part is at fault.
TEST(AppError, OfficeFaultsCarryTheFileAndPart) {
    const auto errorOf = [](const QByteArray& bytes) {
        try {
            readOfficeDocument(bytes, u"in.docx"_s, 1 << 20, serialRunner());
        } catch (const AppError& error) {
            return error;
        }
        return AppError(u"read"_s);
    };
    const AppError malformed = errorOf(
        officexml::zipped({{u"word/document.xml"_s, "<?xml version=\"1.0\"?>\n<w:document " +
                                                        officexml::kWordNs + ">\n</w:body>"}}));
    EXPECT_EQ(malformed.place().file, u"in.docx"_s);
    EXPECT_EQ(malformed.place().part, u"word/document.xml"_s);
    EXPECT_EQ(malformed.place().line, 3);
    EXPECT_TRUE(malformed.message().startsWith(u"\"in.docx\", word/document.xml, line 3: "_s))
        << malformed.message().toStdString();
    const AppError missing = errorOf(officexml::zipped({{u"other.xml"_s, "<a/>"}}));
    EXPECT_EQ(missing.place().file, u"in.docx"_s);
    EXPECT_TRUE(missing.place().part.isEmpty());
    EXPECT_EQ(missing.message(), u"\"in.docx\": "_s + missing.reason());
}

} // namespace
