#pragma once

#include "libs/finder-features/FinderContextMenuAction.h"
#include "libs/finder-features/SupportedFinderApp.h"

/// What every list among the preferences goes through when it is read, and again before it is written.
/// Bad elements are dropped one by one.
namespace parvex::finder {

using CustomApps = std::span<const SupportedFinderApp>;

inline constexpr std::size_t maximumStoredEntries = 128;

/// A row of the catalogue, else a custom definition. The identifier is trimmed.
[[nodiscard]] std::optional<SupportedFinderApp> knownApp(std::string_view identifier, CustomApps customApps);

/// Ordered, with the built-in title and kind on every built-in id, and with the built-in actions that no list may lack.
[[nodiscard]] std::vector<FinderContextMenuAction>
sanitizedContextMenuActions(std::span<const FinderContextMenuAction> actions, CustomApps customApps);
[[nodiscard]] std::vector<FinderContextMenuAction> enabledActions(std::vector<FinderContextMenuAction> actions);
/// The title of an action that has no usable one.
[[nodiscard]] std::string defaultTitle(const FinderContextMenuActionKind& kind, CustomApps customApps);

/// No definition keeps a shell command: those come only from the catalogue and its overrides.
[[nodiscard]] std::vector<SupportedFinderApp> sanitizedCustomAppDefinitions(CustomApps definitions);
[[nodiscard]] std::vector<std::string> normalizedCustomMenuAppIdentifiers(std::span<const std::string> identifiers,
                                                                          CustomApps customApps);
[[nodiscard]] std::vector<std::string> normalizedContextMenuItemIdentifiers(std::span<const std::string> identifiers);
[[nodiscard]] CommandTemplateOverrides normalizedCommandTemplateOverrides(const CommandTemplateOverrides& overrides);

/// The members that hold a text; none when the value is no object.
[[nodiscard]] std::map<std::string, std::string> stringMembers(const Value& value);

} // namespace parvex::finder
