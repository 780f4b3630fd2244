#pragma once

#include "ParvexPro/input/HostedTap.h"

namespace parvex::input {

/// Tells, on the input event thread, which device moves the pointer. It changes nothing.
class PointerActiveDeviceTap : public HostedTap {
public:
    PointerActiveDeviceTap(platform::InputEvents& events, InputEventThread& thread,
                           std::function<void(platform::SenderID)> onActiveSenderID)
        : HostedTap(events, thread, {platform::InputEvent::Type::pointerMoved},
                    [report = std::move(onActiveSenderID)](const platform::InputEvent& event, platform::Queue&) {
                        if (event.senderID) {
                            report(*event.senderID);
                        }
                        return platform::TapVerdict::pass;
                    }) {}
};

} // namespace parvex::input
