#include "libs/foundation/TextHash.h"

#include "tests/support/CollidingNames.h"

#include <numeric>

#include <gmock/gmock.h>

namespace parvex {
namespace {

TEST(TextHash, IsSipHash24) {
    // The reference key 00 01 … 0F and messages 00 01 … of each length.
    const std::array<std::uint64_t, 2> key{0x0706'0504'0302'0100u, 0x0f0e'0d0c'0b0a'0908u};
    const std::pair<std::size_t, std::uint64_t> expected[] = {{0, 0x726f'db47'dd0e'0e31u},
                                                              {7, 0xab02'00f5'8b01'd137u},
                                                              {8, 0x93f5'f579'9a93'2462u},
                                                              {15, 0xa129'ca61'49be'45e5u},
                                                              {63, 0x958a'324c'eb06'4572u}};
    std::string message(64, '\0');
    std::iota(message.begin(), message.end(), '\0');
    for (const auto& [length, hash] : expected) {
        EXPECT_EQ(sipHash(key, std::string_view(message).substr(0, length)), hash) << length;
    }
}

/// How many texts a table compares while it takes in the names.
template <class Hash>
std::size_t comparisonsToInsert(const std::vector<std::string>& names) {
    std::size_t comparisons = 0;
    const auto equal = [&comparisons](std::string_view left, std::string_view right) {
        ++comparisons;
        return left == right;
    };
    std::unordered_set<std::string_view, Hash, decltype(equal)> table(0, Hash(), equal);
    for (const std::string& name : names) {
        table.insert(name);
    }
    EXPECT_EQ(table.size(), names.size());
    return comparisons;
}

TEST(TextHash, NamesPickedToCollideStillSpreadOut) {
    constexpr std::size_t count = 1'000;
    const std::vector<std::string> names = test::collidingNames("crowded/", count);
    const std::size_t shared = std::hash<std::string_view>()(names.front());
    for (const std::string& name : names) {
        ASSERT_EQ(std::hash<std::string_view>()(name), shared) << name;
        ASSERT_EQ(name.size(), 24);
    }
    // Under the unkeyed hash each name is compared with all before it; under ours with about one.
    EXPECT_GE(comparisonsToInsert<std::hash<std::string_view>>(names), count * (count - 1) / 2);
    EXPECT_LE(comparisonsToInsert<TextHash>(names), 3 * count);
}

TEST(TextHash, FindsByViewInATableOfStrings) {
    TextMap<int> numbers{{"one", 1}, {"two", 2}};
    EXPECT_EQ(numbers.find(std::string_view("two"))->second, 2);
    EXPECT_TRUE(TextSet{"a"}.contains(std::string_view("a")));
}

} // namespace
} // namespace parvex
