#include "libs/foundation/Numbers.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

TEST(Numbers, RoundingAndClampingAreDefinedForEveryReal) {
    EXPECT_EQ(clamped(std::nan(""), 1.0, 2.0), 1.0);
    EXPECT_EQ(clamped(HUGE_VAL, 1.0, 2.0), 2.0);
    EXPECT_EQ(rounded(2.5), 3);
    EXPECT_EQ(rounded(-2.5), -3);
    EXPECT_EQ(rounded(std::nan("")), 0);
    EXPECT_EQ(rounded<std::int64_t>(0x1p63), INT64_MAX);
    EXPECT_EQ(rounded<std::uint8_t>(-1), 0);
}

TEST(Numbers, SumsNeverWrap) {
    EXPECT_EQ(checkedSum(INT64_MAX - 1, 1), INT64_MAX);
    EXPECT_EQ(checkedSum(INT64_MAX, 1), std::nullopt);
    EXPECT_EQ(saturatedSum(UINT64_MAX, 1), UINT64_MAX);
    EXPECT_EQ(saturatedSum(INT64_MIN, -1), INT64_MIN);
}

TEST(Numbers, InsertionSortKeepsNearlyEqualItemsInOrder) {
    std::vector items{20, 11, 10, 12, 1};
    insertionSort(items, [](int left, int right) { return left + 2 < right; });
    EXPECT_THAT(items, testing::ElementsAre(1, 11, 10, 12, 20));
}

} // namespace
} // namespace parvex
