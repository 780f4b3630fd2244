#include "ParvexPro/input/PointerFeatureController.h"

namespace parvex::input {

namespace {

constexpr std::string_view requester = "pointer";

} // namespace

PointerFeatureController::PointerFeatureController(const InputServices& services)
    : store_(services.defaults, services.notifications),
      deviceRegistry_(services.hidDevices, services.scheduler, services.notifications),
      activeDeviceTap_(services.inputEvents, services.thread,
                       [this](platform::SenderID sender) { deviceRegistry_.noteActiveSender(sender); }),
      hidPropertyController_(services.hidDevices, services.defaults, services.scheduler.clock(),
                             [this] { applyProfiles(); }),
      settings_(store_.load()),
      settingsObserver_(store_.observe([this] { settingsDidChange(); })) {
    platform::NotificationCenter& notifications = services.notifications;
    devicesObserver_ = notifications.observe(PointerDeviceRegistry::devicesDidChange, [&notifications] {
        notifications.post(PointerSettings::didChangeNotification);
    });
    // At each of these the system may have put its own values back.
    using enum platform::SystemEvent;
    for (const auto event : {applicationDidActivate, screenParametersDidChange, didWake}) {
        reassertObservers_.push_back(services.systemEvents.observe(event, [this] { applyProfiles(); }));
    }
}

void PointerFeatureController::updateMonitoringState() {
    if (isWanted()) {
        deviceRegistry_.addRequester(requester);
        activeDeviceTap_.installEventTap();
    } else {
        // The tap goes first, so that no late event leaves a recent device in a registry that has stopped.
        activeDeviceTap_.uninstallEventTap();
        deviceRegistry_.removeRequester(requester);
    }
}

void PointerFeatureController::applyProfiles() {
    // Stopping the registry queues a notification, which must not undo the restoring.
    if (isStopped_) {
        return;
    }
    if (isWanted()) {
        activeDeviceTap_.installEventTap();
    }
    hidPropertyController_.applyProfiles(settings_, deviceRegistry_.sortedDevices());
}

void PointerFeatureController::stop() {
    isStopped_ = true;
    hidPropertyController_.stop();
    updateMonitoringState();
}

void PointerFeatureController::setSettingsWindowIsOpen(bool isOpen) {
    settingsWindowIsOpen_ = isOpen;
    updateMonitoringState();
}

void PointerFeatureController::restoreSystemDefaults() {
    store_.update([](PointerSettings& settings) { settings.isEnabled = false; });
    hidPropertyController_.restoreAndForgetOriginals();
}

void PointerFeatureController::settingsDidChange() {
    settings_ = store_.load();
    updateMonitoringState();
    applyProfiles();
}

} // namespace parvex::input
