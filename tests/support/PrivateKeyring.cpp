#include "tests/support/PrivateKeyring.h"

#include "tests/support/WaitUntil.h"

#include <fstream>

#include <gtest/gtest.h>

namespace parvex::test {
namespace {

constexpr const char* serviceName = "org.freedesktop.secrets";
constexpr const char* prompterName = "com.vellomarco.test.Prompter";

/// The keyring's password prompter, as the desktop has one: it shows the question, and nobody answers. Withdrawing the
/// question ends it.
constexpr const char* prompterScript = R"python(
import sys
import dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
INTERFACE = "org.gnome.keyring.internal.Prompter"

def tell(sender, callback, method, *arguments):
    getattr(bus.get_object(sender, callback), method)(*arguments, dbus_interface=INTERFACE + ".Callback",
                                                      reply_handler=lambda *a: None, error_handler=print)
    return False

class Prompter(dbus.service.Object):
    @dbus.service.method(INTERFACE, in_signature="o", sender_keyword="sender")
    def BeginPrompting(self, callback, sender=None):
        print("BeginPrompting")
        GLib.idle_add(tell, sender, callback, "PromptReady", "", dbus.Dictionary({}, signature="sv"), "")

    @dbus.service.method(INTERFACE, in_signature="osa{sv}s")
    def PerformPrompt(self, callback, kind, properties, exchange):
        print("PerformPrompt", kind)

    @dbus.service.method(INTERFACE, in_signature="o", sender_keyword="sender")
    def StopPrompting(self, callback, sender=None):
        print("StopPrompting")
        GLib.idle_add(tell, sender, callback, "PromptDone")

Prompter(bus, "/org/gnome/keyring/Prompter")
name = dbus.service.BusName(sys.argv[1], bus)
GLib.MainLoop().run()
)python";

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
    if (state == State::asking) {
        const Path script = home / "prompter.py";
        std::ofstream(script) << prompterScript;
        prompter_.emplace(std::vector<std::string>{"/usr/bin/python3", "-u", script, prompterName},
                          ChildProcess::Options{.environment = bus.environment(), .logFile = home / "prompter.log"});
        if (!waitUntil([&] { return bus.hasService(prompterName); })) {
            throw std::runtime_error("The prompter did not start: " + prompter_->log());
        }
        options.environment.insert({{"GNOME_KEYRING_TEST_PROMPTER", std::string(prompterName)}});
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

bool PrivateKeyring::isAsking() const {
    return prompter_ && prompter_->log().find("PerformPrompt") != std::string::npos;
}

} // namespace parvex::test
