#pragma once

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

namespace parvex::test {

/// The NetworkManager that mock_network_manager.py describes, on a private bus.
class MockNetworkManager {
public:
    explicit MockNetworkManager(const PrivateSessionBus& bus)
        : service_({python, "-u", "-m", "dbusmock", "--system", "-t", "networkmanager"},
                   {bus.environment(), folder_.path() / "service.log"}) {
        if (!waitUntil([&] { return bus.hasService("org.freedesktop.NetworkManager"); })) {
            throw std::runtime_error("The mock NetworkManager did not start.\n" + calls());
        }
        ChildProcess setUp({python, sourcePath("tests/support/mock_network_manager.py")},
                           {bus.environment(), folder_.path() / "set-up.log"});
        if (setUp.wait() != 0) {
            throw std::runtime_error(setUp.log());
        }
    }

    /// One line a call.
    [[nodiscard]] std::string calls() const { return service_.log(); }

private:
    /// Debian's own, which has the modules.
    static constexpr const char* python = "/usr/bin/python3";

    TemporaryFolder folder_;
    ChildProcess service_;
};

} // namespace parvex::test
