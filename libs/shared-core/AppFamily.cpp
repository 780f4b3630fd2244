#include "libs/shared-core/AppFamily.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex {
namespace {

struct LegacySibling {
    std::string_view edition;
    std::string_view sibling;
};

constexpr auto legacySiblings = std::to_array<LegacySibling>({
    {"com.vellomarco.ParvexPro", "com.vellomarco.TollickPro"},
    {"com.vellomarco.Parvex", "com.vellomarco.Tollick"},
});

/// A bundle whose path holds one of these is a leftover, not an installation.
constexpr auto disqualifyingFragments = std::to_array<std::string_view>({
    "/.Trash/",
    "/.Trashes/",
    "/Volumes/",
    "/AppTranslocation/",
    "/Library/Caches/",
    "DerivedData",
    ".xcarchive/",
    "/Build/Products/",
    // The Trash of a Linux desktop, at home and on other volumes.
    "/Trash/files/",
    "/.Trash-",
});

bool isDisqualified(const Path& bundle) {
    return pathExtension(bundle) != "app" ||
           std::ranges::any_of(disqualifyingFragments,
                               [&](std::string_view fragment) { return text::contains(bundle.native(), fragment); });
}

} // namespace

std::string finderMenusActivatedKey(std::string_view bundleIdentifier) {
    return std::string(bundleIdentifier) + ".finderMenusActivated.v1";
}

std::optional<std::string_view> legacySiblingIdentifier(std::string_view bundleIdentifier) {
    const auto* row = std::ranges::find(legacySiblings, bundleIdentifier, &LegacySibling::edition);
    return row != legacySiblings.end() ? std::optional(row->sibling) : std::nullopt;
}

std::optional<Path> installedLegacyApplication(const platform::Workspace& workspace, const FileSystem& files,
                                               std::string_view bundleIdentifier,
                                               const std::optional<Path>& ignoredFolder) {
    const auto sibling = legacySiblingIdentifier(bundleIdentifier);
    if (!sibling) {
        return std::nullopt;
    }
    for (const Path& bundle : workspace.applicationPaths(*sibling)) {
        const bool isIgnored = ignoredFolder && isInside(bundle, *ignoredFolder);
        if (!isIgnored && !isDisqualified(bundle) && files.typeOf(bundle, Links::follow)) {
            return bundle;
        }
    }
    return std::nullopt;
}

std::vector<RunningApplicationSnapshot> runningFamilyApplications(const platform::Workspace& workspace) {
    std::vector<RunningApplicationSnapshot> running;
    for (const std::string_view identifier : familyBundleIdentifiers) {
        for (const auto& application : workspace.runningApplications(identifier)) {
            running.push_back({std::string(identifier), application.processIdentifier, application.launchDate});
        }
    }
    return running;
}

std::optional<RunningApplicationSnapshot>
AppFamilyRunningApplicationResolver::owner(std::span<const RunningApplicationSnapshot> running) const {
    const auto priority = [this](const RunningApplicationSnapshot& application) {
        return std::ranges::find(bundleIdentifiersByPriority, application.bundleIdentifier);
    };
    const auto beats = [&](const RunningApplicationSnapshot& candidate, const RunningApplicationSnapshot& best) {
        if (candidate.launchDate == best.launchDate) {
            return priority(candidate) > priority(best);
        }
        return candidate.launchDate && (!best.launchDate || *candidate.launchDate < *best.launchDate);
    };

    std::optional<RunningApplicationSnapshot> best;
    for (const auto& candidate : running) {
        if (priority(candidate) != bundleIdentifiersByPriority.end() && (!best || beats(candidate, *best))) {
            best = candidate;
        }
    }
    return best;
}

} // namespace parvex
