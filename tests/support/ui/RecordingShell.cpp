#include "tests/support/ui/RecordingShell.h"

#include "platform/api/Machine.h"
#include "platform/api/Permissions.h"

namespace parvex::test {

RecordingShell::RecordingShell(SimulatedMachine& machine)
    : machine_(machine.services()),
      log_(machine_.scheduler, machine_.files, machine_.folders,
           LocalDiagnosticLog::Configuration::forApplication(machine_.bundle)),
      tooltip_(machine_.screens, machine_.scheduler, machine_.defaults.standard()) {}

void RecordingShell::requestMenuRefresh(std::string_view reason, StatusIcon icon) {
    refreshReasons.emplace_back(reason);
    if (icon == StatusIcon::redraw) {
        ++statusIconRedrawCount;
    }
    if (feature != nullptr && !pendingRefresh_) {
        pendingRefresh_ = machine_.scheduler.after(75ms, [this] {
            pendingRefresh_.reset();
            refreshFeature();
        });
    }
}

void RecordingShell::refreshMenuState() {
    ++immediateRefreshCount;
    refreshFeature();
}

bool RecordingShell::requestAccessibility() {
    ++accessibilityRequestCount;
    return machine_.permissions.isGranted(platform::Permission::accessibility);
}

void RecordingShell::refreshFeature() {
    if (feature != nullptr) {
        feature->refreshMenu();
    }
}

} // namespace parvex::test
