#pragma once

#include "libs/display-features/DisplayModeDescriptor.h"
#include "platform/api/Displays.h"
#include "platform/api/SystemLog.h"

#include <map>

namespace parvex::displays {

struct ParvexProDisplayResolutionDisplay {
    platform::DisplayId displayID = 0;
    std::string displayName;
    DisplayResolutionSize nativeSize;
    std::optional<DisplayResolutionSize> currentLogicalSize;
    std::optional<DisplayResolutionSize> currentPixelSize;
    std::optional<double> refreshRate;
    std::uint32_t vendorID = 0;
    std::uint32_t productID = 0;
    std::uint32_t serialNumber = 0;
    bool isBuiltIn = false;
    bool isMain = false;
    /// Outlasts a reconnection, but two displays of one model without serial numbers share it.
    std::string stableKey;

    bool operator==(const ParvexProDisplayResolutionDisplay&) const = default;
};

struct ParvexProDisplayResolutionMode {
    std::size_t index = 0; ///< in the system's list
    platform::DisplayMode cgMode;
    DisplayModeDescriptor descriptor;
    /// The display also offers this logical size in HiDPI.
    bool isLowResolutionDuplicate = false;

    [[nodiscard]] std::string id() const;
};

/// The order of the modes of one size.
[[nodiscard]] bool hasHigherRefreshRate(const ParvexProDisplayResolutionMode& left,
                                        const ParvexProDisplayResolutionMode& right);

/// Lists and switches display modes, and remembers the mode from before a switch until that is kept or reverted.
/// Main thread only.
class ParvexProDisplayResolutionService {
public:
    using Display = ParvexProDisplayResolutionDisplay;
    using Mode = ParvexProDisplayResolutionMode;

    ParvexProDisplayResolutionService(platform::Displays& displays, platform::Logger log);

    [[nodiscard]] std::vector<Display> onlineDisplays() const;
    /// In display order, with one of the modes that a user could not tell apart. Empty when they cannot be listed.
    [[nodiscard]] std::vector<Mode> availableModes(const Display& display) const;

    /// A chain of unconfirmed switches remembers the mode from before the first.
    platform::DisplayStatus setMode(const Mode& mode, const Display& display);
    void keepMode(const Display& display);
    /// Nothing when no mode is remembered. After a failure it still is.
    std::optional<platform::DisplayStatus> restorePreviousMode(const Display& display);

    [[nodiscard]] static std::string typeLabel(const Mode& mode);

private:
    [[nodiscard]] DisplayResolutionSize readNativeSize(platform::DisplayId display,
                                                       const platform::DisplayInfo& info) const;
    [[nodiscard]] std::optional<platform::DisplayMode> currentMode(const Display& display) const;

    platform::Displays& displays_;
    platform::Logger log_;
    std::map<std::string, platform::DisplayMode> previousModesByDisplayKey_;
};

} // namespace parvex::displays
