#pragma once

#include "libs/foundation/TextHash.h"

#include <string>
#include <vector>

namespace parvex::finder {

/// The items that a window is to select, found in one walk over its listing: each row is looked up once, so that a
/// large folder with many items asked for takes time in proportion to the two, not to their product.
class WantedItems {
public:
    /// The items by the names that the listing uses too; a name given twice is wanted once.
    explicit WantedItems(const std::vector<std::string>& names) : missing_(names.begin(), names.end()) {}

    /// True the first time a listed name is one of the wanted.
    [[nodiscard]] bool take(const std::string& listedName) { return missing_.erase(listedName) != 0; }
    /// True once every wanted item was listed.
    [[nodiscard]] bool areAllListed() const { return missing_.empty(); }

private:
    TextSet missing_;
};

} // namespace parvex::finder
