#include "rtf/rtfcharsets.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, int>, 17> kCharsetCodePages{{
    {77, 10000},
    {128, 932},
    {129, 949},
    {130, 1361},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {163, 1258},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
    {254, 437},
    {255, 850},
}};

} // namespace

int codePageOfCharset(int charset) {
    for (const auto& [set, page] : kCharsetCodePages) {
        if (set == charset)
            return page;
    }
    return 0;
}

int charsetOfCodePage(int codePage) {
    for (const auto& [set, page] : kCharsetCodePages) {
        if (page == codePage)
            return set;
    }
    return 0;
}
