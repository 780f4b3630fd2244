#pragma once

#include "platform/api/Power.h"
#include "platform/linux/LinuxSystemEvents.h"
#include "platform/linux/SystemBus.h"

#include <set>

namespace parvex::platform {

/// Sleep and the session through logind, and the power source through UPower. It answers from what it last heard.
/// The machine does not fall asleep before the observers of `willSleep` have returned.
class LinuxPower final : public Power {
public:
    LinuxPower(Scheduler& scheduler, LinuxSystemEvents& events);

    [[nodiscard]] std::optional<std::string> powerSource() const override;
    Subscription observePowerSource(std::function<void()> handler) override;
    std::optional<std::uint32_t> requestSleep() override;
    [[nodiscard]] std::optional<SessionState> session() const override { return sessionState_; }

    /// logind does this for the user of the active session.
    bool writeBacklight(const std::string& device, std::uint32_t value);

private:
    void takeSleepLock();
    void sleepDidChange(bool isStarting);
    void findSession();
    void readSession();
    void readPowerSource();

    Scheduler& scheduler_;
    LinuxSystemEvents& events_;
    QVariant sleepLock_; ///< holds a descriptor, and logind waits until that is closed
    bool isAsleep_ = false;
    std::optional<BusObject> session_;
    std::optional<SessionState> sessionState_;
    std::optional<bool> isOnBattery_;
    std::optional<bool> lastKnownSource_;
    std::set<QString> listenedSessions_;
    Signal<> powerSourceChanged_;
    SystemBus bus_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
