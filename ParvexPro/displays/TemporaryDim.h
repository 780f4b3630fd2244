#pragma once

#include "ParvexPro/displays/GammaCapture.h"
#include "ParvexPro/displays/TemporaryDimKeyMonitor.h"

#include <variant>

namespace parvex::displays {

/// Darkens every active display until a key is pressed: the built-in one by its backlight if that works, and all else
/// by a black gamma table.
class TemporaryDim {
public:
    TemporaryDim(DisplayContext& context, platform::DisplayGamma& gamma, KeyCatcherWindows& windows,
                 const platform::KeyState& keys);

    void dimActiveDisplaysUntilKeyPress();
    /// Does nothing when no display is dimmed.
    void restoreTemporaryDim(std::string_view reason);

    /// What the display gets back when the dim ends; null unless a black table is dimming it.
    [[nodiscard]] SoftwareGammaRestore* tableToRestore(DisplayId display);

private:
    /// The brightness or the tables to write back.
    using TemporaryDimRestoreMode = std::variant<float, SoftwareGammaRestore>;

    struct TemporaryDimmedDisplay {
        DisplayId display = 0;
        std::string label;
        TemporaryDimRestoreMode restoreMode;

        [[nodiscard]] std::string_view method() const {
            return std::holds_alternative<float>(restoreMode) ? "brightness" : "gamma";
        }
    };

    [[nodiscard]] std::optional<TemporaryDimmedDisplay> dimDisplay(DisplayId display, const DisplaySnapshot& snapshot);
    [[nodiscard]] bool darkenBacklight(DisplayId display, std::string_view label, std::optional<float> previous);
    [[nodiscard]] std::optional<SoftwareGammaRestore> captureAndDarkenGamma(DisplayId display);
    void reportDimmed(std::size_t requestedCount, const std::vector<std::string>& failedLabels);

    void restoreGamma(const TemporaryDimmedDisplay& dimmed, std::string_view reason);
    [[nodiscard]] bool restoreBacklight(const TemporaryDimmedDisplay& dimmed, std::string_view reason);

    DisplayContext& context_;
    platform::DisplayGamma& gamma_;
    TemporaryDimKeyMonitor keyMonitor_;
    std::vector<TemporaryDimmedDisplay> temporaryDimmedDisplays_;
};

} // namespace parvex::displays
