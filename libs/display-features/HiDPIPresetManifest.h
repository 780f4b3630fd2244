#pragma once

#include "libs/display-features/DisplayResolutionSize.h"
#include "libs/foundation/Coding.h"

#include <map>

namespace parvex::displays {

/// The backing sizes that we added to one display's override, and when. Reading, adding and removing all give a
/// normalized manifest.
struct HiDPIPresetManifest {
    using Sizes = std::vector<DisplayResolutionSize>;
    /// By the text of a size.
    using InstallDates = std::map<std::string, Date>;

    static constexpr std::size_t maximumScaledResolutions = 256;

    std::string displayKey;
    std::string displayName;
    DisplayResolutionSize nativeSize;
    Sizes addedScaledResolutions;
    Date createdAt;
    std::string appVersion;
    std::optional<InstallDates> installDatesByResolution;

    /// With its texts sanitized, its sizes valid, ascending and few enough, and no date for any other size.
    [[nodiscard]] HiDPIPresetManifest normalized() const;

    /// `createdAt` for a size without a date of its own.
    [[nodiscard]] Date installDate(DisplayResolutionSize size) const;
    /// A size that is already there keeps its date.
    [[nodiscard]] HiDPIPresetManifest addingScaledResolutions(const Sizes& sizes, Date date) const;
    [[nodiscard]] HiDPIPresetManifest removingScaledResolutions(const Sizes& sizes) const;

    [[nodiscard]] Value encoded() const;
    /// Damage inside the dates costs only those dates.
    [[nodiscard]] static HiDPIPresetManifest decoded(const Value& value, const coding::Options& options);

    bool operator==(const HiDPIPresetManifest&) const = default;
};

} // namespace parvex::displays
