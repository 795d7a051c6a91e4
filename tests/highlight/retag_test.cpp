// Renamed tags follow into the document: every old tag found once, in one pass.
#include "document/richtext.h"
#include "document/textview.h"
#include "highlight/retag.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct RetagRow {
    const char* name;
    QString text;
    QList<TagRename> renames;
    QString expected;
};

void PrintTo(const RetagRow& row, std::ostream* out) {
    *out << row.name;
}

QString applied(const QString& text, const QList<TagEdit>& replacements) {
    QString out = text;
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it)
        out.replace(it->from, it->to - it->from, it->text);
    return out;
}

class RetagTable : public testing::TestWithParam<RetagRow> {};

TEST_P(RetagTable, ReplacesEachOldTagOnce) {
    const RetagRow& row = GetParam();
    EXPECT_EQ(applied(row.text, findTagRenames(row.text, row.renames)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Renames, RetagTable,
    testing::Values(RetagRow{"BeginAndEnd",
                             u"a <F>x</F> b <F>y</F>"_s,
                             {{u"<F>"_s, u"<FA>"_s}, {u"</F>"_s, u"</FA>"_s}},
                             u"a <FA>x</FA> b <FA>y</FA>"_s},
                    // Done one after the other, the second rename would undo the first.
                    RetagRow{"SwappedTags",
                             u"<A>x</A><B>y</B>"_s,
                             {{u"<A>"_s, u"<B>"_s},
                              {u"<B>"_s, u"<A>"_s},
                              {u"</A>"_s, u"</B>"_s},
                              {u"</B>"_s, u"</A>"_s}},
                             u"<B>x</B><A>y</A>"_s},
                    // "<A" is part of "<AB>": the longer tag starting at the place wins.
                    RetagRow{"LongerTagAtOnePlace",
                             u"<AB>x<A y"_s,
                             {{u"<A"_s, u"[A"_s}, {u"<AB>"_s, u"[AB]"_s}},
                             u"[AB]x[A y"_s},
                    RetagRow{"EmptyOrUnchangedLeftOut",
                             u"<A>x"_s,
                             {{QString(), u"<Z>"_s}, {u"<A>"_s, u"<A>"_s}},
                             u"<A>x"_s},
                    // An old tag whose repeats overlap is replaced where each whole one stands.
                    RetagRow{"OverlappingRepeats", u"aaa"_s, {{u"aa"_s, u"b"_s}}, u"ba"_s},
                    // Two renames of one old tag: the first is made, not both nor the last.
                    RetagRow{"OneOldTagTwice",
                             u"<F>x<F>"_s,
                             {{u"<F>"_s, u"<G>"_s}, {u"<F>"_s, u"<H>"_s}},
                             u"<G>x<G>"_s}),
    [](const testing::TestParamInfo<RetagRow>& info) { return std::string(info.param.name); });

TEST(RenameTagsInDocument, IsOneUndoStepAndKeepsOtherText) {
    std::unique_ptr<QTextDocument> document(RichText::newDocument());
    RichText rich(document.get());
    rich.setText(u"line <F>one</F>\r\nline <F>two</F>"_s);
    TextView view(rich);
    view.enableHistory();
    EXPECT_EQ(renameTagsInDocument(rich, {{u"<F>"_s, u"<G>"_s}, {u"</F>"_s, u"</G>"_s}}), 4);
    EXPECT_EQ(rich.text(), u"line <G>one</G>\r\nline <G>two</G>"_s);
    rich.undo();
    EXPECT_EQ(rich.text(), u"line <F>one</F>\r\nline <F>two</F>"_s);
    EXPECT_FALSE(rich.canUndo());
}

} // namespace
