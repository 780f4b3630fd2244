#include "ParvexPro/maintenance/UpdateVersionDisplayer.h"

#include "libs/shared-core/Sanitizers.h"

#include <fmt/format.h>

namespace parvex::maintenance {

std::string sanitizedVersion(std::string_view version) {
    constexpr int maximumCharacters = 80;
    return sanitizedSingleLine(version, maximumCharacters, "");
}

std::string combinedVersionText(std::string_view displayVersion, std::string_view build) {
    const std::string first = sanitizedVersion(displayVersion);
    const std::string second = sanitizedVersion(build);
    return first.empty() || second.empty() ? first + second : fmt::format("{} ({})", first, second);
}

std::string currentAppVersionText(const platform::Bundle& bundle) {
    return combinedVersionText(bundle.text("CFBundleShortVersionString").value_or(""),
                               bundle.text("CFBundleVersion").value_or(""));
}

std::string UpdateVersionDisplayer::formatUpdateVersion(const platform::UpdateItem& update, std::string& displayVersion,
                                                        std::string_view build) const {
    displayVersion = combinedVersionText(displayVersion, build);
    return combinedVersionText(update.displayVersion, update.version);
}

std::string UpdateVersionDisplayer::formatBundleVersion(std::string_view displayVersion, std::string_view build) const {
    return combinedVersionText(displayVersion, build);
}

} // namespace parvex::maintenance
