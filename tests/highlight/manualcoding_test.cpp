#include "document/richtext.h"
#include "document/textview.h"
#include "highlight/manualcoding.h"
#include "tests/testutil.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct TaggedCase {
    const char* name;
    QString tagged; // what replaces "two" in "one two three"
};

void PrintTo(const TaggedCase& c, std::ostream* out) {
    *out << c.name;
}

class InsertTaggedTextTest : public testing::TestWithParam<TaggedCase> {};

TEST_P(InsertTaggedTextTest, ColoursExactlyTheInsertedText) {
    const std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    TextView view(rich);
    rich.setText(u"one two three"_s);
    view.setSelStart(4);
    view.setSelLength(3);
    const ColorValue red = 0x0000FF;
    InsertTaggedText(view, GetParam().tagged, red);

    // Every break the editor made counts two units, whatever character it came from.
    const qsizetype end = rich.text().indexOf(u" three"_s);
    ASSERT_GT(end, 4);
    EXPECT_EQ(view.selStart(), end);
    EXPECT_EQ(view.selLength(), 0);
    for (qsizetype p = 0; p < rich.textLength(); ++p) {
        if (rich.text()[p] == u'\r' || rich.text()[p] == u'\n')
            continue;
        const bool inserted = p >= 4 && p < end;
        EXPECT_EQ(rich.attributesAt(p).color == red, inserted) << "at " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, InsertTaggedTextTest,
    testing::Values(TaggedCase{"oneLine", u"<A>two</A>"_s},
                    TaggedCase{"crLfLoneCrAndLoneLf", u"<A>\r\ntw\ro\n</A>"_s},
                    TaggedCase{"paragraphSeparatorInTheBeginTag", u"<A\u2029>two</A>"_s},
                    TaggedCase{"lineSeparatorStaysOneUnit", u"<A\u2028>two</A>"_s}),
    CaseName());

} // namespace
