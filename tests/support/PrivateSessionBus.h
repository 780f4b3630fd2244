#pragma once

#include "tests/support/ChildProcess.h"

namespace parvex::test {

/// A message bus of the test's own. It starts no service by itself, so only what the test puts on it is there.
class PrivateSessionBus {
public:
    /// Keeps its configuration and log in the folder, and returns once the bus takes connections.
    explicit PrivateSessionBus(const Path& folder);

    [[nodiscard]] const std::string& address() const { return address_; }
    /// Makes it both the session bus and the system bus of a program.
    [[nodiscard]] Environment environment() const;
    /// Whether some program owns the well-known name now.
    [[nodiscard]] bool hasService(const std::string& name) const;

private:
    std::string address_;
    ChildProcess daemon_;
};

/// One bus for all tests of a program. Code that runs inside the test needs it, since Qt and GLib each keep their
/// first connection for the life of the process.
[[nodiscard]] const PrivateSessionBus& sharedSessionBus();

} // namespace parvex::test
