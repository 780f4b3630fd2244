#pragma once

#include "platform/updater/StandardUserDriver.h"

namespace parvex::maintenance {

/// One bounded line from a version, which may come from the feed.
[[nodiscard]] std::string sanitizedVersion(std::string_view version);
/// "1.2 (45)", or whichever of the two is not empty.
[[nodiscard]] std::string combinedVersionText(std::string_view displayVersion, std::string_view build);
[[nodiscard]] std::string currentAppVersionText(const platform::Bundle& bundle);

/// Shows every version with its build, so that two builds of one version can be told apart.
class UpdateVersionDisplayer final : public platform::VersionDisplayer {
public:
    [[nodiscard]] std::string formatUpdateVersion(const platform::UpdateItem& update, std::string& displayVersion,
                                                  std::string_view build) const override;
    [[nodiscard]] std::string formatBundleVersion(std::string_view displayVersion,
                                                  std::string_view build) const override;
};

} // namespace parvex::maintenance
