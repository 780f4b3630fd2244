#pragma once

#include "platform/api/DisplayGamma.h"

namespace parvex::displays {

/// A display's tables as they were before we changed them.
using SoftwareGammaRestore = platform::GammaTable;

struct GammaCapture {
    std::optional<SoftwareGammaRestore> table;
    std::string failure; ///< for the log, when there is no table
};

/// Reads at most 1,024 samples of each curve.
[[nodiscard]] GammaCapture captureGammaRestore(const platform::DisplayGamma& gamma, platform::DisplayId display);

} // namespace parvex::displays
