#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Workspace.h"

#include <array>

namespace parvex {

/// The editions of which only one may run, in rising priority.
inline constexpr auto familyBundleIdentifiers = std::to_array<std::string_view>({
    "com.vellomarc.Brevant.AppStore",
    "com.vellomarco.BrevantPro",
    "com.vellomarco.Parvex",
    "com.vellomarco.ParvexPro",
});

/// The key in the app group's defaults by which an edition lets its extension show menus.
[[nodiscard]] std::string finderMenusActivatedKey(std::string_view bundleIdentifier);

[[nodiscard]] std::optional<std::string_view> legacySiblingIdentifier(std::string_view bundleIdentifier);

/// An installed copy of the edition's legacy sibling. Copies in the Trash, on other volumes, in caches, in build
/// folders and below `ignoredFolder` do not count.
[[nodiscard]] std::optional<Path> installedLegacyApplication(const platform::Workspace& workspace,
                                                             const FileSystem& files, std::string_view bundleIdentifier,
                                                             const std::optional<Path>& ignoredFolder);

struct RunningApplicationSnapshot {
    std::string bundleIdentifier;
    int processIdentifier = 0;
    std::optional<Date> launchDate;

    bool operator==(const RunningApplicationSnapshot&) const = default;
};

/// The running editions, in the order of `familyBundleIdentifiers`.
[[nodiscard]] std::vector<RunningApplicationSnapshot> runningFamilyApplications(const platform::Workspace& workspace);

/// Decides which running application of the family owns a duty that they share.
struct AppFamilyRunningApplicationResolver {
    std::vector<std::string> bundleIdentifiersByPriority; ///< rising; others are ignored

    /// The one launched first. A known launch date beats none; where dates do not decide, priority does.
    [[nodiscard]] std::optional<RunningApplicationSnapshot>
    owner(std::span<const RunningApplicationSnapshot> running) const;
};

} // namespace parvex
