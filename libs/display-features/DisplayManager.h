#pragma once

#include "libs/display-features/DisplaySnapshot.h"

namespace parvex::displays {

/// Which displays exist and how the built-in one is mirrored. It keeps no state. Main thread only, but for the static
/// functions.
class DisplayManager {
public:
    explicit DisplayManager(platform::Displays& displays) : displays_(displays) {}

    [[nodiscard]] std::vector<DisplayId> onlineDisplayIDs() const { return displays_.onlineDisplays(); }
    [[nodiscard]] std::optional<DisplayId> builtInDisplay() const { return builtInMirroringState().builtIn; }
    [[nodiscard]] DisplaySnapshot builtInMirroringState() const;

    /// Without a target, mirroring ends.
    [[nodiscard]] platform::DisplayStatus mirrorBuiltInDisplay(DisplayId builtIn, std::optional<DisplayId> target) {
        return displays_.setMirroring(builtIn, target);
    }

    /// Upper case and trimmed; nothing unless it is a UUID.
    [[nodiscard]] static std::optional<std::string> normalizedDisplayIdentifier(std::string_view identifier);
    /// One line of at most 96 bytes.
    [[nodiscard]] static std::string sanitizedLogText(const std::optional<std::string>& value);
    [[nodiscard]] static std::string reconfigurationFlagNames(platform::DisplayChanges flags);

private:
    platform::Displays& displays_;
};

} // namespace parvex::displays
