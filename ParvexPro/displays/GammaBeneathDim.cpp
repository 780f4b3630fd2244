#include "ParvexPro/displays/GammaBeneathDim.h"

namespace parvex::displays {

GammaBeneathDim::Reading GammaBeneathDim::read(DisplayId display, std::size_t sampleLimit) const {
    if (const SoftwareGammaRestore* hidden = dim_.tableToRestore(display)) {
        return {platform::displayStatus::success, *hidden};
    }
    return gamma_.read(display, sampleLimit);
}

platform::DisplayStatus GammaBeneathDim::write(DisplayId display, const platform::GammaTable& table) {
    if (SoftwareGammaRestore* hidden = dim_.tableToRestore(display)) {
        *hidden = table;
        return platform::displayStatus::success;
    }
    return gamma_.write(display, table);
}

} // namespace parvex::displays
