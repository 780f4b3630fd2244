#include "ParvexPro/displays/DisplayContext.h"

#include "libs/shared-core/Localization.h"

namespace parvex::displays {

void DisplayState::show(std::string_view statusKey, std::string detail) {
    status.set(localizedString(statusKey));
    detailStatus.set(std::move(detail));
}

void DisplayLog::write(std::string_view line) const {
    diagnosticLog_.log(line);
    logger_.notice("{}", platform::Private{line});
}

bool shouldBlackoutBuiltIn(const DisplaySnapshot& snapshot) {
    return snapshot.isBuiltInMirroringAnotherDisplay() ||
           (snapshot.hasOtherOnlineExternalDisplay() && snapshot.info(*snapshot.builtIn).isInMirrorSet);
}

bool isDark(const BrightnessReadResult& read) {
    constexpr float safetyRestoreBrightnessThreshold = 0.02F;
    return read.value && *read.value <= safetyRestoreBrightnessThreshold;
}

} // namespace parvex::displays
