#include "finder-extension/thunar/WantedItems.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using testing::ElementsAreArray;

/// The rows that a walk over the listing takes, and whether every wanted item was among them.
std::pair<std::vector<std::size_t>, bool> walk(const std::vector<std::string>& listing,
                                               const std::vector<std::string>& wanted) {
    WantedItems items(wanted);
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < listing.size(); ++row) {
        if (items.take(listing[row])) {
            rows.push_back(row);
        }
    }
    return {rows, items.areAllListed()};
}

TEST(WantedItemsTest, TakesEachWantedRowOnceInTheListingsOrder) {
    struct Case {
        std::vector<std::string> listing;
        std::vector<std::string> wanted;
        std::vector<std::size_t> rows;
        bool areAllListed;
    };
    const std::vector<Case> cases{
        {{"a", "b", "c", "d"}, {"d", "b"}, {1, 3}, true},
        {{"a", "b"}, {"b", "new"}, {1}, false},
        {{"a", "b"}, {"b", "b"}, {1}, true},
        {{"a", "a", "b"}, {"a"}, {0}, true},
        {{}, {"a"}, {}, false},
    };
    for (const Case& each : cases) {
        const auto [rows, areAllListed] = walk(each.listing, each.wanted);
        EXPECT_THAT(rows, ElementsAreArray(each.rows)) << each.wanted.front();
        EXPECT_EQ(areAllListed, each.areAllListed) << each.wanted.front();
    }
}

} // namespace
} // namespace parvex::finder
