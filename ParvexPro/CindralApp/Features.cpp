#include "ParvexPro/CindralApp/Features.h"

namespace parvex::app {

// They start in the order of these lines: displays, display modes, maintenance, windows, input, audio, Wi-Fi, Safes,
// Secure Pocket, and last the Finder integration, whose requests may need any of the others.
FeatureList makeFeatures([[maybe_unused]] const platform::Machine& machine, [[maybe_unused]] ui::Shell& shell) {
    FeatureList features;
    return features;
}

} // namespace parvex::app
