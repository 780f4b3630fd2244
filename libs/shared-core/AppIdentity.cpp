#include "libs/shared-core/AppIdentity.h"

#include "libs/foundation/Text.h"

namespace parvex {
namespace {

constexpr std::string_view fallbackBundleIdentifier = "com.vellomarco.Cindral";
constexpr std::string_view fallbackName = "Cindral";

} // namespace

std::string appBundleIdentifier(const platform::Bundle& bundle) {
    return bundle.identifier().value_or(std::string(fallbackBundleIdentifier));
}

std::string appDisplayName(const platform::Bundle& bundle) {
    return bundle.text("CFBundleDisplayName").value_or(bundle.text("CFBundleName").value_or(std::string(fallbackName)));
}

std::string currentAppVersion(const platform::Bundle& bundle) {
    const std::string version = bundle.text("CFBundleShortVersionString").value_or("unknown");
    const std::string build = bundle.text("CFBundleVersion").value_or("");
    return build.empty() ? version : version + " (" + build + ")";
}

std::optional<Url> privacyPolicyURL(const platform::Bundle& bundle) {
    const auto url = Url::parse(text::trimmed(bundle.text("PrivacyPolicyURL").value_or("")));
    return url && !url->scheme.empty() ? url : std::nullopt;
}

std::string applicationSupportFolderName(const platform::Bundle& bundle) {
    const std::string name = text::keeping(appDisplayName(bundle), text::isAlphanumeric);
    return name.empty() ? std::string(fallbackName) : name;
}

Path applicationSupportFolderURL(const platform::Bundle& bundle, const platform::Folders& folders) {
    return folders.applicationSupport / applicationSupportFolderName(bundle);
}

Path securePocketFolderURL(const platform::Bundle& bundle, const platform::Folders& folders) {
    return applicationSupportFolderURL(bundle, folders) / "SecurePocket";
}

std::vector<Path> appGroupContainerURL(const platform::Folders& folders) {
    if (const auto container = folders.groupContainer(appGroupIdentifier)) {
        return {*container / familyFolderName / "FinderPreferencesV2.json"};
    }
    return {};
}

platform::Logger appLogger(platform::SystemLog& log, const platform::Bundle& bundle, std::string category) {
    return {log, appBundleIdentifier(bundle), std::move(category)};
}

platform::Logger diagnosticsLogger(platform::SystemLog& log, const platform::Bundle& bundle) {
    return appLogger(log, bundle, "diagnostics");
}

} // namespace parvex
