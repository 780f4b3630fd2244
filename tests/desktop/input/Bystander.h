#pragma once

#include "platform/linux/x11/X11Connection.h"
#include "platform/sim/SimulatedSystemLog.h"

namespace parvex::test {

/// Another application, whose window covers the screen and has the keyboard. It writes down what it gets, by Linux's
/// key codes: `down(KEY_A)`, `up(KEY_A)`, `buttonDown(1)`.
class Bystander {
public:
    struct Stroke {
        int type = 0; ///< `XCB_KEY_PRESS` to `XCB_BUTTON_RELEASE`
        int number = 0;
        unsigned modifiers = 0; ///< of a press

        bool operator==(const Stroke&) const = default;
    };
    using Strokes = std::vector<Stroke>;

    explicit Bystander(const std::string& display);

    [[nodiscard]] platform::X11Connection& connection() { return *connection_; }

    /// All that has come since the last call, once there is at least that much or the wait was given up.
    /// Repeats of a key that is down are only counted.
    Strokes take(std::size_t count = 0);
    /// The clicks of the wheel since the last call, likewise. Down counts as positive.
    int takeNotches(int count = 0);
    [[nodiscard]] int repeatCount();

    [[nodiscard]] bool isAnythingDown();
    [[nodiscard]] int pointerX();
    /// What the key would type now.
    [[nodiscard]] xcb_keysym_t symbolOf(int key);

private:
    void record(const xcb_generic_event_t& event);
    void catchUp();

    platform::SimulatedSystemLog log_;
    platform::RunLoop runLoop_{log_};
    std::unique_ptr<platform::X11Connection> connection_;
    Subscription observer_;
    Strokes strokes_;
    std::set<int> keysDown_;
    int notches_ = 0;
    int repeatCount_ = 0;
};

[[nodiscard]] inline Bystander::Stroke down(int key, unsigned modifiers = 0) {
    return {XCB_KEY_PRESS, key, modifiers};
}

[[nodiscard]] inline Bystander::Stroke up(int key) {
    return {XCB_KEY_RELEASE, key};
}

[[nodiscard]] inline Bystander::Stroke buttonDown(int button, unsigned modifiers = 0) {
    return {XCB_BUTTON_PRESS, button, modifiers};
}

[[nodiscard]] inline Bystander::Stroke buttonUp(int button) {
    return {XCB_BUTTON_RELEASE, button};
}

std::ostream& operator<<(std::ostream& stream, const Bystander::Stroke& stroke);

} // namespace parvex::test
