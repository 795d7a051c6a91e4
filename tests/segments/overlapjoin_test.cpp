#include "segments/overlaps.h"

#include <QList>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Range {
    qint64 start = 0;
    qint64 end = 0;
    qsizetype code = 0;

    bool operator==(const Range&) const = default;
};

void PrintTo(const Range& range, std::ostream* os) {
    *os << "[" << range.start << "," << range.end << ")#" << range.code;
}

struct JoinCase {
    std::string name;
    QList<Range> ranges;
    QList<Range> joined;
    qsizetype removed = 0;
};

// Names the row where a test fails, not its bytes.
void PrintTo(const JoinCase& row, std::ostream* os) {
    *os << row.name;
}

class OverlapJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(OverlapJoin, LeavesNoCodeOverlappingItself) {
    QList<Range> ranges = GetParam().ranges;
    EXPECT_EQ(joinOverlaps(ranges), GetParam().removed);
    EXPECT_EQ(ranges, GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapJoin,
    ::testing::Values(
        JoinCase{"crossing", {{0, 5, 1}, {3, 8, 1}}, {{0, 8, 1}}, 1},
        JoinCase{"nested", {{0, 9, 1}, {2, 4, 1}}, {{0, 9, 1}}, 1},
        JoinCase{"touching_stay_apart", {{0, 4, 1}, {4, 8, 1}}, {{0, 4, 1}, {4, 8, 1}}, 0},
        JoinCase{"other_codes_may_overlap", {{0, 5, 1}, {3, 8, 2}}, {{0, 5, 1}, {3, 8, 2}}, 0},
        JoinCase{"alike", {{2, 6, 1}, {2, 6, 1}}, {{2, 6, 1}}, 1},
        JoinCase{"alike_empty", {{3, 3, 1}, {3, 3, 1}}, {{3, 3, 1}}, 1},
        JoinCase{"empty_inside", {{0, 6, 1}, {3, 3, 1}}, {{0, 6, 1}}, 1},
        JoinCase{"empty_at_the_start_stays", {{3, 3, 1}, {3, 7, 1}}, {{3, 3, 1}, {3, 7, 1}}, 0},
        // The third lies past the nested second but inside the first: it is compared with
        // the range it would join, not with the last one seen.
        JoinCase{"after_a_nested_one", {{0, 10, 1}, {2, 3, 1}, {5, 12, 1}}, {{0, 12, 1}}, 2},
        // A chain joins through the end each join grows to.
        JoinCase{"chain", {{6, 10, 1}, {0, 4, 1}, {3, 7, 1}}, {{0, 10, 1}}, 2},
        // Out of order in the list: what is kept keeps its place among the others, and the
        // range joined into is the one that starts first.
        JoinCase{"kept_in_list_order",
                 {{20, 30, 2}, {5, 9, 1}, {0, 2, 1}, {1, 6, 3}, {3, 6, 1}},
                 {{20, 30, 2}, {0, 2, 1}, {1, 6, 3}, {3, 9, 1}},
                 1},
        JoinCase{"joined_into_the_first_by_start",
                 {{4, 9, 1}, {7, 8, 2}, {1, 5, 1}},
                 {{7, 8, 2}, {1, 9, 1}},
                 1}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

} // namespace
