#include "ParvexPro/input/KeyButtonRemappingFeatureController.h"

namespace parvex::input {

KeyButtonRemappingFeatureController::KeyButtonRemappingFeatureController(const InputServices& services)
    : permissions_(services.permissions),
      store_(services.defaults, services.notifications),
      tap_(services.inputEvents, services.thread, services.scheduler.clock()),
      settings_(store_.load()) {
    tap_.updateRules(settings_);
    installObservers(services.systemEvents);
}

void KeyButtonRemappingFeatureController::applySettings() {
    if (isStopped_) {
        return;
    }
    settings_ = store_.load();
    tap_.updateRules(settings_);
    if (settings_.isEnabled && hasUsableRule(settings_.rules) &&
        permissions_.isGranted(platform::Permission::accessibility)) {
        tap_.installEventTap();
    } else {
        tap_.uninstallEventTap();
    }
}

void KeyButtonRemappingFeatureController::stop() {
    isStopped_ = true;
    tap_.uninstallEventTap();
}

void KeyButtonRemappingFeatureController::installObservers(platform::SystemEvents& systemEvents) {
    const auto apply = [this] { applySettings(); };
    observers_.push_back(store_.observe(apply));
    // The user may be coming back from granting the permission.
    observers_.push_back(systemEvents.observe(platform::SystemEvent::applicationDidActivate, apply));
}

} // namespace parvex::input
