#include "libs/finder-features/SupportedFinderApps.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Text.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::finder {
namespace {

std::string customIdentifierSlug(std::string name) {
    std::ranges::replace_if(name, [](unsigned char byte) { return !text::isAsciiAlphanumeric(byte); }, '-');
    const auto words = text::split(name, '-', text::EmptyPieces::drop);
    return words.empty() ? "app" : text::lowercased(fmt::to_string(fmt::join(words, "-")));
}

} // namespace

SupportedFinderApp SupportedFinderApps::customApp(std::string_view displayName,
                                                  const std::optional<std::string>& bundleIdentifier,
                                                  const std::optional<std::string>& applicationPath,
                                                  FinderAppCategory category,
                                                  std::optional<FinderPathArgumentMode> pathArgumentMode,
                                                  const std::optional<AppOpenStrategy>& openStrategy) {
    const auto usualMode = category == FinderAppCategory::editor ? FinderPathArgumentMode::allSelectedItems
                                                                 : FinderPathArgumentMode::firstDirectory;
    SupportedFinderApp app{
        .displayName = customAppName(displayName),
        .bundleIdentifier = normalizedBundleIdentifier(bundleIdentifier),
        .applicationPath = normalizedApplicationPath(applicationPath),
        .category = category,
        .pathArgumentMode = pathArgumentMode.value_or(usualMode),
    };
    app.openStrategy = normalizedOpenStrategy(openStrategy, app.bundleIdentifier);
    const std::string fingerprint =
        fmt::format("{}|{}|{}|{}|{}", app.bundleIdentifier.value_or(""), app.applicationPath.value_or(""),
                    app.displayName, rawValue(category), pathArgumentMode ? rawValue(*pathArgumentMode) : "");
    app.identifier = fmt::format("{}{}-{}", customIdentifierPrefix, customIdentifierSlug(app.displayName),
                                 stableHashHex(fingerprint));
    return app;
}

std::optional<Path> SupportedFinderApps::existingApplicationBundleURL(const std::optional<std::string>& applicationPath,
                                                                      const FileSystem& files) {
    const auto path = normalizedApplicationPath(applicationPath);
    return path && files.isFolder(*path) ? std::optional<Path>(*path) : std::nullopt;
}

} // namespace parvex::finder
