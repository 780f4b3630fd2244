#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace parvex::test {

/// An X server with outputs that can be plugged in, switched and mirrored, which Xvfb has not. They are called DUMMY0
/// to DUMMY15, and at first DUMMY0 alone shows "1280x800_60". Hand `display` to a `PrivateDesktop`.
class DummyXorg {
public:
    struct Options {
        std::string sections;    ///< more of xorg.conf, such as input devices
        std::string layoutLines; ///< more of its "ServerLayout" section
    };

    DummyXorg();
    explicit DummyXorg(const Options& options);

    [[nodiscard]] const std::string& display() const { return display_; }

    /// These run a program on this display and give its output; it must succeed.
    std::string run(const std::vector<std::string>& arguments) const;
    std::string xrandr(std::vector<std::string> arguments) const;
    /// Shows "1280x800_60" there, and offers "1280x800_120" and "1600x900_60" too.
    void plugIn(const std::string& output, int x, int y = 0) const;
    /// As with a real cable, its picture stays part of the desktop until somebody turns it off.
    void unplug(const std::string& output) const;

private:
    TemporaryFolder folder_;
    std::optional<ChildProcess> server_;
    std::string display_;
};

} // namespace parvex::test
