#pragma once

#include "ParvexPro/displays/GammaCapture.h"

#include <map>

namespace parvex::displays {

/// Brightness and contrast as a gain on a display's gamma tables. Each adjustment starts from the tables that were
/// there before the first one, so that they never compound.
class SoftwareContrastAdjustment {
public:
    struct Result {
        bool succeeded = false;
        std::string_view message; ///< a key of the string table
    };

    explicit SoftwareContrastAdjustment(platform::DisplayGamma& gamma) : gamma_(gamma) {}

    /// Whether the factors are too near to 1 to be seen.
    [[nodiscard]] static bool isNeutral(double brightness, double contrast);

    /// Neutral factors put every display's tables back.
    Result applyAdjustment(double brightness, double contrast, std::optional<platform::DisplayId> display);
    /// Returns a summary for the log; nothing when no display was adjusted.
    std::optional<std::string> restoreSoftwareGamma(std::string_view reason);

    [[nodiscard]] std::string displayAdjustmentDiagnostics() const;

private:
    bool applyGammaTables(platform::DisplayId display, double brightness, double contrast);

    platform::DisplayGamma& gamma_;
    std::map<platform::DisplayId, SoftwareGammaRestore> restores_;
    std::string lastResult_ = "none";
};

} // namespace parvex::displays
