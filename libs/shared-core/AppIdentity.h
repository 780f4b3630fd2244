#pragma once

#include "libs/foundation/Url.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"
#include "platform/api/SystemLog.h"

namespace parvex {

inline constexpr std::string_view appGroupIdentifier = "group.com.vellomarco.Cindral";
/// The family's folder in the app-group container and under Application Support.
inline constexpr std::string_view familyFolderName = "Cindral";

/// The bundle's identifier, else "com.vellomarco.Cindral".
[[nodiscard]] std::string appBundleIdentifier(const platform::Bundle& bundle);
[[nodiscard]] std::string appDisplayName(const platform::Bundle& bundle);
/// "1.0.0 (7)".
[[nodiscard]] std::string currentAppVersion(const platform::Bundle& bundle);
/// From the build settings; nothing when this edition has none.
[[nodiscard]] std::optional<Url> privacyPolicyURL(const platform::Bundle& bundle);

/// The display name reduced to its letters and digits.
[[nodiscard]] std::string applicationSupportFolderName(const platform::Bundle& bundle);
/// These only compute paths; they create nothing.
[[nodiscard]] Path applicationSupportFolderURL(const platform::Bundle& bundle, const platform::Folders& folders);
[[nodiscard]] Path securePocketFolderURL(const platform::Bundle& bundle, const platform::Folders& folders);
/// The snapshot of the Finder preferences in the app group; empty without a container.
[[nodiscard]] std::vector<Path> appGroupContainerURL(const platform::Folders& folders);

/// A category of the system log under the application's identifier.
[[nodiscard]] platform::Logger appLogger(platform::SystemLog& log, const platform::Bundle& bundle,
                                         std::string category);
[[nodiscard]] platform::Logger diagnosticsLogger(platform::SystemLog& log, const platform::Bundle& bundle);

} // namespace parvex
