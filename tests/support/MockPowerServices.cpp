#include "tests/support/MockPowerServices.h"

#include "tests/support/WaitUntil.h"

#include <fmt/format.h>

namespace parvex::test {
namespace {

constexpr const char* python = "/usr/bin/python3";

constexpr const char* preamble = R"(
import dbus
MOCK = "org.freedesktop.DBus.Mock"
bus = dbus.SystemBus()
logind = bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1")
upower = bus.get_object("org.freedesktop.UPower", "/org/freedesktop/UPower")
def session(): return bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1/session/auto")
def update(target, interface, name, value):
    target.UpdateProperties(interface, dbus.Dictionary({name: bool(value)}, "sv"), dbus_interface=MOCK)
)";

// Each service is whole before it answers its first call: the mock takes its name, loads the template with what is
// added here, and only then reads from the bus. Added afterwards from outside, the session and the backlight would be
// missing for a program that asked as soon as the name appeared, which would rightly take them as absent.
constexpr const char* logindTemplate = R"python(
from dbusmock.templates.logind import *
from dbusmock.templates import logind as standard
import dbusmock.mockobject

def load(mock, parameters):
    standard.load(mock, parameters)
    path = mock.AddSession("auto", "seat0", dbus.UInt32(1000), "user", True)
    dbusmock.mockobject.objects[path].AddMethod("", "SetBrightness", "ssu", "", "")
)python";

constexpr const char* upowerTemplate = R"python(
from dbusmock.templates.upower import *
from dbusmock.templates import upower as standard

def load(mock, parameters):
    standard.load(mock, parameters)
    mock.AddObject("/org/freedesktop/UPower/KbdBacklight", "org.freedesktop.UPower.KbdBacklight",
                   dbus.Dictionary({}, "sv"),
                   [("GetMaxBrightness", "", "i", "ret = 4"),
                    ("GetBrightness", "", "i", "ret = getattr(self, 'step', 1)"),
                    ("SetBrightness", "i", "", "self.step = args[0]")])
)python";

std::vector<std::string> mockCommand(const Path& serviceTemplate) {
    return {python, "-u", "-m", "dbusmock", "--system", "-t", serviceTemplate};
}

} // namespace

MockPowerServices::MockPowerServices(const PrivateSessionBus& bus)
    : environment_(bus.environment()),
      logind_(mockCommand(folder_.write("logind.py", logindTemplate)),
              {.environment = environment_, .logFile = folder_ / "logind.log"}),
      upower_(mockCommand(folder_.write("upower.py", upowerTemplate)),
              {.environment = environment_, .logFile = folder_ / "upower.log"}) {
    if (!waitUntil(
            [&] { return bus.hasService("org.freedesktop.login1") && bus.hasService("org.freedesktop.UPower"); })) {
        throw std::runtime_error("The mock services did not start.\n" + logind_.log() + upower_.log());
    }
}

void MockPowerServices::announceSleep(bool isStarting) const {
    run(fmt::format(R"(logind.EmitSignal("", "PrepareForSleep", "b", [bool({:d})], dbus_interface=MOCK))", isStarting));
}

void MockPowerServices::setOnBattery(bool isOnBattery) const {
    run(fmt::format(R"(update(upower, "org.freedesktop.UPower", "OnBattery", {:d}))", isOnBattery));
}

void MockPowerServices::setSessionActive(bool isActive) const {
    run(fmt::format(R"(update(session(), "org.freedesktop.login1.Session", "Active", {:d}))", isActive));
}

bool MockPowerServices::isSleepDelayed() const {
    return run(R"(print([(str(lock[0]), str(lock[3])) for lock in logind.ListInhibitors()]))") ==
           "[('sleep', 'delay')]\n";
}

std::string MockPowerServices::run(const std::string& statements) const {
    ChildProcess script({python, "-c", preamble + statements},
                        {.environment = environment_, .logFile = folder_ / "run.log"});
    if (script.wait() != 0) {
        throw std::runtime_error(script.log());
    }
    return script.log();
}

} // namespace parvex::test
