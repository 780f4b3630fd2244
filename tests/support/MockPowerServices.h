#pragma once

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TemporaryFolder.h"

namespace parvex::test {

/// logind and UPower on a private bus, with the session "auto" and a keyboard backlight that is at step 1 of 4 from
/// the moment they appear.
class MockPowerServices {
public:
    explicit MockPowerServices(const PrivateSessionBus& bus);

    void announceSleep(bool isStarting) const;
    void setOnBattery(bool isOnBattery) const;
    void setSessionActive(bool isActive) const;
    [[nodiscard]] bool isSleepDelayed() const;
    /// One line for each call that logind has had.
    [[nodiscard]] std::string logindCalls() const { return logind_.log(); }

private:
    /// Python, which knows the objects as `logind`, `session()` and `upower`. Gives what it prints.
    std::string run(const std::string& statements) const;

    Environment environment_;
    TemporaryFolder folder_;
    ChildProcess logind_;
    ChildProcess upower_;
};

} // namespace parvex::test
