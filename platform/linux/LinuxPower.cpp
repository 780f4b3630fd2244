#include "platform/linux/LinuxPower.h"

#include "platform/linux/core/Environment.h"

#include <QDBusObjectPath>

namespace parvex::platform {
namespace {

/// The product's number for a request that the system would not carry out.
constexpr std::uint32_t generalError = 0xE00002BC;

BusObject logind() {
    return {"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager"};
}

BusObject upower() {
    return {"org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower"};
}

} // namespace

LinuxPower::LinuxPower(Scheduler& scheduler, LinuxSystemEvents& events)
    : scheduler_(scheduler), events_(events), bus_(scheduler) {
    bus_.listenForFlag(logind(), "PrepareForSleep", [this](bool isStarting) { sleepDidChange(isStarting); });
    bus_.listen(upower().properties(), "PropertiesChanged", [this] { readPowerSource(); });
    // Either may start after us, stop, or start again, and then has forgotten our lock and our questions.
    bus_.listenForOwner(logind().service, [this] {
        takeSleepLock();
        findSession();
    });
    bus_.listenForOwner(upower().service, [this] { readPowerSource(); });
    takeSleepLock();
    findSession();
    readPowerSource();
}

std::optional<std::string> LinuxPower::powerSource() const {
    if (!isOnBattery_) {
        return std::nullopt;
    }
    return *isOnBattery_ ? "Battery Power" : "AC Power";
}

Subscription LinuxPower::observePowerSource(std::function<void()> handler) {
    return powerSourceChanged_.subscribe(std::move(handler));
}

std::optional<std::uint32_t> LinuxPower::requestSleep() {
    const bool mayAskForPassword = false;
    const auto answer = logind().call("Suspend", {mayAskForPassword});
    if (answer.outcome == BusObject::Outcome::absent) {
        return std::nullopt;
    }
    return answer ? 0 : generalError;
}

bool LinuxPower::writeBacklight(const std::string& device, std::uint32_t value) {
    return session_ && session_->call("SetBrightness", {"backlight", QString::fromStdString(device), value});
}

void LinuxPower::takeSleepLock() {
    bus_.ask([] { return logind().call("Inhibit", {"sleep", "Parvex Pro", "Lighting the built-in display", "delay"}); },
             [this](const BusObject::Answer& answer) { sleepLock_ = isAsleep_ ? QVariant() : answer.value; });
}

void LinuxPower::sleepDidChange(bool isStarting) {
    isAsleep_ = isStarting;
    events_.emit(isStarting ? SystemEvent::willSleep : SystemEvent::didWake);
    if (isStarting) {
        // Behind the observers, who hear of it through the same queue.
        scheduler_.post(lifetime_.guard([this] { sleepLock_.clear(); }));
    } else {
        takeSleepLock();
    }
}

void LinuxPower::findSession() {
    const auto identifier = QString::fromStdString(environmentText("XDG_SESSION_ID").value_or("auto"));
    bus_.ask([identifier] { return logind().call("GetSession", {identifier}); },
             [this](const BusObject::Answer& answer) {
                 if (!answer) {
                     session_.reset();
                     sessionState_.reset();
                     return;
                 }
                 const QString path = answer.value.value<QDBusObjectPath>().path();
                 if (listenedSessions_.insert(path).second) {
                     bus_.listen(BusObject{logind().service, path, "org.freedesktop.login1.Session"}.properties(),
                                 "PropertiesChanged", [this, path] {
                                     if (session_ && session_->path == path) {
                                         readSession();
                                     }
                                 });
                 }
                 session_ = {logind().service, path, "org.freedesktop.login1.Session"};
                 readSession();
             });
}

void LinuxPower::readSession() {
    if (!session_) {
        return;
    }
    bus_.ask([session = *session_] { return SessionState{session.flag("LockedHint"), session.flag("Active")}; },
             [this](const SessionState& state) {
                 const auto former = std::exchange(sessionState_, state);
                 if (former && former->isOnConsole == false && state.isOnConsole == true) {
                     events_.emit(SystemEvent::sessionDidBecomeActive);
                 }
             });
}

void LinuxPower::readPowerSource() {
    bus_.ask([] { return upower().flag("OnBattery"); },
             [this](std::optional<bool> isOnBattery) {
                 isOnBattery_ = isOnBattery;
                 // A source that went unknown while UPower was away and came back the same has not changed.
                 if (isOnBattery &&
                     std::exchange(lastKnownSource_, isOnBattery).value_or(*isOnBattery) != *isOnBattery) {
                     powerSourceChanged_.emit();
                 }
             });
}

} // namespace parvex::platform
