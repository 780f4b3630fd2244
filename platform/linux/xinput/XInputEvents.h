#pragma once

#include "platform/api/Bundle.h"
#include "platform/api/SystemLog.h"
#include "platform/linux/core/ThreadQueue.h"
#include "platform/linux/xinput/TapChain.h"

namespace parvex::platform {

class InputSession;

/// The input of the X server in DISPLAY. A thread with a connection of its own, both made at first need, does the
/// reading and sending, so that a busy main thread delays no key. Changes of taps and claims reach the server shortly
/// after the call, and ahead of the events posted after it; only what is posted while a handler is waited for may
/// overtake them, since that goes ahead of the event being handled. What comes from XTest, our own events included,
/// passes by the taps.
class XInputEvents final : public InputEvents {
public:
    XInputEvents(Queue& mainQueue, SystemLog& log, const Bundle& bundle);
    ~XInputEvents() override;

    [[nodiscard]] std::unique_ptr<EventTap> makeTap(TapRequest request) override;
    void post(const InputEvent& event) override;
    [[nodiscard]] bool isKeyDown(KeyCode keyCode) const override { return TapChain::isKeyDown(keyCode); }

private:
    /// On the thread. Null when the server refuses.
    InputSession* session();
    [[nodiscard]] std::vector<InputEvent> takePosted();

    Logger log_;
    Path guardProgram_;
    TapChain taps_;
    std::mutex postedMutex_;
    std::vector<InputEvent> posted_;
    std::unique_ptr<InputSession> session_;
    std::atomic<bool> isOpen_ = false;
    ThreadQueue thread_;
};

} // namespace parvex::platform
