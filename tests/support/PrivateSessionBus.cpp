#include "tests/support/PrivateSessionBus.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <fstream>
#include <random>

#include <fmt/format.h>

namespace parvex::test {
namespace {

constexpr std::string_view configuration = R"(<busconfig>
  <type>session</type>
  <listen>{}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

/// An abstract socket has no path, which could be too long or be left behind.
std::string uniqueAddress() {
    std::random_device random;
    return fmt::format("unix:abstract=parvex-test-{:08x}{:08x}", random(), random());
}

std::string writeConfiguration(const Path& folder, const std::string& address) {
    const Path file = folder / "bus.conf";
    std::ofstream(file) << fmt::format(configuration, address);
    return file;
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const Path& folder)
    : address_(uniqueAddress()),
      daemon_({"dbus-daemon", "--nofork", "--print-address", "--config-file=" + writeConfiguration(folder, address_)},
              {.logFile = folder / "bus.log"}) {
    const auto isSettled = [this] { return !daemon_.isRunning() || daemon_.log().find(",guid=") != std::string::npos; };
    if (!waitUntil(isSettled) || !daemon_.isRunning()) {
        throw std::runtime_error("The message bus did not start: " + daemon_.log());
    }
}

Environment PrivateSessionBus::environment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", address_}, {"DBUS_SYSTEM_BUS_ADDRESS", address_}};
}

bool PrivateSessionBus::hasService(const std::string& name) const {
    ChildProcess question({"dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus", "/",
                           "org.freedesktop.DBus.GetNameOwner", "string:" + name});
    return question.wait() == 0;
}

const PrivateSessionBus& sharedSessionBus() {
    static const TemporaryFolder folder;
    static const PrivateSessionBus bus(folder.path());
    return bus;
}

} // namespace parvex::test
