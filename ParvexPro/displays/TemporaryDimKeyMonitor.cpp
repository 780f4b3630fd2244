#include "ParvexPro/displays/TemporaryDimKeyMonitor.h"

namespace parvex::displays {
namespace {

constexpr Seconds temporaryDimKeyPollInterval = 100ms;

} // namespace

void TemporaryDimKeyMonitor::startTemporaryDimKeyMonitor(const std::vector<Rect>& displayBounds) {
    heldKeys_ = keys_.pressedKeyCodes();
    stopTemporaryDimKeyMonitor();
    keyCatcher_.show(displayBounds, [this] { keyEventArrived("key catcher"); });
    localKeyMonitor_ = windows_.monitorLocalKeys(
        [this] { pendingKeyEvent_ = context_.scheduler.after(0s, [this] { keyEventArrived("key event"); }); });
    context_.log("temporary dim key restore monitor started ignoredKeyCount={} pollInterval={:.2f}s localMonitor={} "
                 "keyCatcher={{{}}}",
                 heldKeys_.size(), temporaryDimKeyPollInterval.count(), static_cast<bool>(localKeyMonitor_),
                 keyCatcher_.catcherDescription());
    poll_ = context_.scheduler.every(temporaryDimKeyPollInterval, [this] { pollTemporaryDimKeys(); });
}

void TemporaryDimKeyMonitor::stopTemporaryDimKeyMonitor() {
    poll_.reset();
    pendingKeyEvent_.reset();
    keyCatcher_.hide("monitor stopped");
    localKeyMonitor_.reset();
}

void TemporaryDimKeyMonitor::keyEventArrived(std::string_view reason) {
    context_.log("temporary dim key restore detected trigger=event");
    onKeyPress_(reason);
}

void TemporaryDimKeyMonitor::pollTemporaryDimKeys() {
    auto pressed = keys_.pressedKeyCodes();
    const auto freshCount = std::ranges::count_if(pressed, [this](auto key) { return !heldKeys_.contains(key); });
    if (freshCount == 0) {
        heldKeys_ = std::move(pressed);
        return;
    }
    context_.log("temporary dim key restore detected trigger=poll newKeyCount={}", freshCount);
    onKeyPress_("key press");
}

} // namespace parvex::displays
