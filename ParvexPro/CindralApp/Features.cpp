#include "ParvexPro/CindralApp/Features.h"

#include "ParvexPro/pocket/ui/SecurePocketFeature.h"
#include "ParvexPro/windows/ui/WindowsFeature.h"

namespace parvex::app {

// They start in the order of these lines: displays, display modes, maintenance, windows, input, audio, Wi-Fi, Safes,
// Secure Pocket, and last the Finder integration, whose requests may need any of the others.
FeatureList makeFeatures(const platform::Machine& machine, ui::Shell& shell) {
    FeatureList features;
    features.add<windows::WindowsFeature>(QuitStep::windows, machine, shell, windows::DisplayShortcuts{});
    features.add<pocket::SecurePocketFeature>(QuitStep::other, machine, shell);
    return features;
}

} // namespace parvex::app
