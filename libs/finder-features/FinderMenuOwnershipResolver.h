#pragma once

#include "libs/shared-core/AppFamily.h"

namespace parvex::finder {

using FinderMenuOwnershipRunningApplication = RunningApplicationSnapshot;

/// Names the one application of the family whose extension shows menus, so that no action appears twice.
struct FinderMenuOwnershipResolver {
    using Running = std::span<const FinderMenuOwnershipRunningApplication>;
    using Identifiers = std::span<const std::string_view>;
    using Identifier = std::optional<std::string>;

    std::vector<std::string> bundleIdentifiersByPriority; ///< rising

    /// By the family's rule; the fallback when none of the family runs.
    [[nodiscard]] Identifier ownerBundleIdentifier(Running running, const Identifier& fallback) const;
    /// When that owner has no Finder menus, the rule is applied again to those that run and have, with no fallback.
    [[nodiscard]] Identifier finderMenuOwnerBundleIdentifier(Running running, Identifiers finderCapable,
                                                             const Identifier& fallback) const;

    [[nodiscard]] bool shouldProvideMenus(std::string_view current, Running running, const Identifier& fallback) const {
        return ownerBundleIdentifier(running, fallback) == current;
    }

    [[nodiscard]] bool shouldProvideMenus(std::string_view current, Running running, Identifiers finderCapable,
                                          const Identifier& fallback) const {
        return finderMenuOwnerBundleIdentifier(running, finderCapable, fallback) == current;
    }
};

} // namespace parvex::finder
