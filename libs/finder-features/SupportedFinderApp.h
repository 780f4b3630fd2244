#pragma once

#include "libs/finder-features/FinderPathResolver.h"
#include "libs/foundation/Coding.h"

namespace parvex::finder {

enum class FinderAppCategory { terminal, editor, utility };

constexpr auto rawValues(FinderAppCategory) {
    using enum FinderAppCategory;
    return std::to_array<RawValue<FinderAppCategory>>(
        {{terminal, "terminal"}, {editor, "editor"}, {utility, "utility"}});
}

/// How an application is started.
struct AppOpenStrategy {
    enum class Case { openApplicationName, openBundleIdentifier, shellCommandTemplate };

    friend constexpr auto rawValues(Case) {
        return std::to_array<RawValue<Case>>({
            {Case::openApplicationName, "openApplicationName"},
            {Case::openBundleIdentifier, "openBundleIdentifier"},
            {Case::shellCommandTemplate, "shellCommandTemplate"},
        });
    }

    Case kind = Case::openApplicationName;
    std::string commandTemplate; ///< for `shellCommandTemplate`, else empty

    [[nodiscard]] Value encoded() const;
    [[nodiscard]] static AppOpenStrategy decoded(const Value& value, const coding::Options& options);

    bool operator==(const AppOpenStrategy&) const = default;
};

/// An application that a selection can be handed to: a row of the catalogue, or one that the user added.
struct SupportedFinderApp {
    std::string identifier;
    std::string displayName;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> applicationPath;
    std::vector<std::string> alternateDisplayNames;
    FinderAppCategory category = FinderAppCategory::utility;
    FinderPathArgumentMode pathArgumentMode = FinderPathArgumentMode::firstDirectory;
    AppOpenStrategy openStrategy;

    [[nodiscard]] std::optional<std::string> shellCommandTemplate() const;
    /// The display name, then the alternate ones.
    [[nodiscard]] std::vector<std::string> names() const;

    bool operator==(const SupportedFinderApp&) const = default;

    static void members(auto& member) {
        member("identifier", &SupportedFinderApp::identifier);
        member("displayName", &SupportedFinderApp::displayName);
        member("bundleIdentifier", &SupportedFinderApp::bundleIdentifier);
        member("applicationPath", &SupportedFinderApp::applicationPath);
        member("alternateDisplayNames", &SupportedFinderApp::alternateDisplayNames);
        member("category", &SupportedFinderApp::category);
        member("pathArgumentMode", &SupportedFinderApp::pathArgumentMode);
        member("openStrategy", &SupportedFinderApp::openStrategy);
    }
};

/// Shell command templates by the identifier of their application.
using CommandTemplateOverrides = std::map<std::string, std::string>;

/// The first with exactly that identifier.
[[nodiscard]] std::optional<SupportedFinderApp> findApp(std::span<const SupportedFinderApp> apps,
                                                        std::string_view identifier);

} // namespace parvex::finder
