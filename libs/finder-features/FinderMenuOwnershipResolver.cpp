#include "libs/finder-features/FinderMenuOwnershipResolver.h"

#include <algorithm>

namespace parvex::finder {

FinderMenuOwnershipResolver::Identifier
FinderMenuOwnershipResolver::ownerBundleIdentifier(Running running, const Identifier& fallback) const {
    const auto owner = AppFamilyRunningApplicationResolver{bundleIdentifiersByPriority}.owner(running);
    return owner ? owner->bundleIdentifier : fallback;
}

FinderMenuOwnershipResolver::Identifier
FinderMenuOwnershipResolver::finderMenuOwnerBundleIdentifier(Running running, Identifiers finderCapable,
                                                             const Identifier& fallback) const {
    const auto isCapable = [&](std::string_view identifier) {
        return std::ranges::find(finderCapable, identifier) != finderCapable.end();
    };
    if (auto owner = ownerBundleIdentifier(running, fallback); owner && isCapable(*owner)) {
        return owner;
    }
    std::vector<FinderMenuOwnershipRunningApplication> capable;
    std::ranges::copy_if(running, std::back_inserter(capable), isCapable,
                         &FinderMenuOwnershipRunningApplication::bundleIdentifier);
    return ownerBundleIdentifier(capable, std::nullopt);
}

} // namespace parvex::finder
