#include "ParvexPro/input/HostedTap.h"

namespace parvex::input {

HostedTap::HostedTap(platform::InputEvents& events, InputEventThread& thread,
                     std::set<platform::InputEvent::Type> types, Handler handler)
    : events_(events), thread_(thread), types_(std::move(types)), handler_(std::move(handler)) {}

bool HostedTap::installEventTap() {
    if (tap_) {
        return true;
    }
    platform::SerialQueue& queue = thread_.acquire();
    ScopeExit release([this] { thread_.release(); });
    tap_ = events_.makeTap({
        .types = types_,
        .claims = claims_,
        .thread = &queue,
        .onEvent = [this, &queue](platform::InputEvent& event) { return handler_(event, queue); },
        .onDisabled = &platform::EventTap::enable,
    });
    if (tap_) {
        release.dismiss();
    }
    return tap_ != nullptr;
}

void HostedTap::uninstallEventTap() {
    if (tap_) {
        tap_.reset();
        thread_.release();
    }
}

void HostedTap::setClaims(platform::TapClaims claims) {
    if (claims == claims_) {
        return;
    }
    claims_ = std::move(claims);
    if (tap_) {
        tap_->setClaims(claims_);
    }
}

} // namespace parvex::input
