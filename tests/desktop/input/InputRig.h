#pragma once

#include "tests/desktop/DummyXorg.h"
#include "tests/desktop/input/TestDevice.h"

namespace parvex::test {

/// An X server with two keyboards and two mice, which it knows by the names of these members.
/// The second keyboard has a German layout.
class InputRig {
    TemporaryFolder sockets_;
    DummyXorg server_;

public:
    InputRig();

    [[nodiscard]] const std::string& display() const { return server_.display(); }
    [[nodiscard]] const DummyXorg& server() const { return server_; }
    /// Runs the "xinput" program and gives its output; it must succeed.
    std::string xinput(std::vector<std::string> arguments) const;
    /// Whether some client has grabbed the device, or any device when none is named.
    [[nodiscard]] bool isGrabbed(std::string_view device = {}) const;

    TestDevice keyboard{sockets_ / "keyboard"};
    TestDevice germanKeyboard{sockets_ / "germanKeyboard"};
    TestDevice mouseA{sockets_ / "mouseA"};
    TestDevice mouseB{sockets_ / "mouseB"};
};

} // namespace parvex::test
