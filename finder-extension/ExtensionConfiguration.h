#pragma once

#include "libs/shared-core/AppIdentity.h"

namespace parvex::finder {

/// Who the extension is, by the build settings in its Info.plist.
struct ExtensionConfiguration {
    const platform::Bundle& bundle;
    int processIdentifier = 0;

    [[nodiscard]] std::string appGroupIdentifier() const {
        return bundle.text("AppGroupIdentifier").value_or(std::string(parvex::appGroupIdentifier));
    }

    [[nodiscard]] std::string containingApplicationBundleIdentifier() const {
        return bundle.text("ContainingApplicationBundleIdentifier").value_or("com.vellomarco.ParvexPro");
    }

    [[nodiscard]] std::string containingApplicationDisplayName() const {
        return bundle.text("ContainingApplicationDisplayName").value_or("Parvex Pro");
    }

    [[nodiscard]] std::string finderSupportDirectoryName() const {
        return bundle.text("FinderSupportDirectoryName").value_or(std::string(familyFolderName));
    }

    [[nodiscard]] platform::Logger logger(platform::SystemLog& log) const {
        return {log, containingApplicationBundleIdentifier(), "finder-extension"};
    }
};

/// How a log line shows a text that may be absent.
[[nodiscard]] inline std::string orNil(const std::optional<std::string>& text) {
    return text.value_or("nil");
}

} // namespace parvex::finder
