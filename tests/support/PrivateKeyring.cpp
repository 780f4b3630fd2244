#include "tests/support/PrivateKeyring.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

namespace parvex::test {
namespace {

constexpr const char* serviceName = "org.freedesktop.secrets";

bool hasUnlockedKeyring(const PrivateSessionBus& bus, const Path& home) {
    ChildProcess question({"dbus-send", "--bus=" + bus.address(), "--print-reply", std::string("--dest=") + serviceName,
                           "/org/freedesktop/secrets/aliases/default", "org.freedesktop.DBus.Properties.Get",
                           "string:org.freedesktop.Secret.Collection", "string:Locked"},
                          {.logFile = home / "keyring-state.log"});
    return question.wait() == 0 && question.log().find("boolean false") != std::string::npos;
}

} // namespace

PrivateKeyring::PrivateKeyring(const PrivateSessionBus& bus, const Path& home, State state) : bus_(bus) {
    std::vector<std::string> arguments{"gnome-keyring-daemon", "--foreground", "--components=secrets"};
    ChildProcess::Options options{.environment = bus.environment(), .logFile = home / "keyring.log"};
    options.environment.insert({{"HOME", home},
                                {"XDG_RUNTIME_DIR", home},
                                {"XDG_DATA_HOME", std::nullopt},
                                {"GNOME_KEYRING_CONTROL", std::nullopt}});
    if (state == State::unlocked) {
        arguments.emplace_back("--unlock");
        options.standardInput = "password";
    }
    daemon_.emplace(arguments, options);

    const auto isReady = [&] {
        return state == State::unlocked ? hasUnlockedKeyring(bus, home) : bus.hasService(serviceName);
    };
    if (!waitUntil([&] { return !daemon_->isRunning() || isReady(); }) || !daemon_->isRunning()) {
        throw std::runtime_error("The keyring did not start: " + daemon_->log());
    }
}

PrivateKeyring::~PrivateKeyring() {
    daemon_.reset();
    EXPECT_TRUE(waitUntil([this] { return !bus_.hasService(serviceName); }));
}

} // namespace parvex::test
