#include "tests/testutil.h"
#include "text/messages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FullStopCase {
    const char* name;
    QString message;
    QString shown;
};

void PrintTo(const FullStopCase& c, std::ostream* out) {
    *out << c.name;
}

class FullStopTest : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopTest, AddsOneOnlyAfterACharacterAboveTheFullStop) {
    EXPECT_EQ(withFullStop(GetParam().message), GetParam().shown);
}

// "-" (2D), "." (2E) and "/" (2F) sit on either side of the boundary.
INSTANTIATE_TEST_SUITE_P(
    Endings, FullStopTest,
    testing::Values(FullStopCase{"letter", u"File not found"_s, u"File not found."_s},
                    FullStopCase{"fullStopItself", u"Done."_s, u"Done."_s},
                    FullStopCase{"justAbove", u"a/"_s, u"a/."_s},
                    FullStopCase{"justBelow", u"a-"_s, u"a-"_s},
                    FullStopCase{"questionMarkIsAbove", u"Why?"_s, u"Why?."_s},
                    FullStopCase{"closingQuoteIsBelow", u"No \"x\""_s, u"No \"x\""_s},
                    FullStopCase{"spaceIsBelow", u"a "_s, u"a "_s},
                    FullStopCase{"nonAscii", u"Жук"_s, u"Жук."_s},
                    FullStopCase{"onlyTheLastCharacterCounts", u".a"_s, u".a."_s},
                    FullStopCase{"empty", QString(), QString()}),
    CaseName());

TEST(ShowMessage, OnlyErrorsGetTheFullStop) {
    QStringList shown;
    setMessageSink([&shown](MessageKind kind, const QString& text) {
        shown.append((kind == MessageKind::Error ? u"error "_s : u"plain "_s) + text);
    });
    showMessage(MessageKind::Error, u"Cannot open"_s);
    showMessage(MessageKind::Plain, u"Cannot open"_s);
    setMessageSink({});
    EXPECT_EQ(shown, QStringList({u"error Cannot open."_s, u"plain Cannot open"_s}));
}

} // namespace
