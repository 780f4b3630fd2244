#pragma once

#include "ParvexPro/wifi/AutoMonitor.h"
#include "platform/api/Machine.h"

namespace parvex::wifi {

/// Shows the state of Wi-Fi and, when asked to, moves to a clearly stronger remembered network once the current one
/// has stayed weak. Main thread only; the radio is used from background jobs.
class WiFiRoamController {
public:
    struct Services {
        platform::Scheduler& scheduler;
        platform::WiFiRadio& radio;
        platform::Location& location;
        platform::Defaults& defaults;
        const platform::Bundle& bundle;
        platform::SystemLog& systemLog;
        LocalDiagnosticLog& diagnosticLog;

        /// For the feature's constructor; the diagnostic log is the one that the application shares.
        [[nodiscard]] static Services of(const platform::Machine& machine, LocalDiagnosticLog& diagnosticLog);
    };

    explicit WiFiRoamController(const Services& services);

    void start();
    void stop() { monitor_.stop(); }

    void menuWillOpen() { refresher_.menuWillOpen(); }
    void refresh(const std::string& reason, Scan scan) { refresher_.refresh(reason, scan); }
    void setAutoSwitchEnabled(bool isEnabled);
    void setWeakSignalThresholdPercent(int percent);

    [[nodiscard]] const WiFiStatusModel& status() const { return context_.status.get(); }
    [[nodiscard]] const WiFiRoamSettings& settings() const { return context_.settings.get(); }
    [[nodiscard]] int weakSignalThresholdPercent() const { return signalStrengthPercent(settings().weakRSSIThreshold); }
    [[nodiscard]] bool isScanning() const { return context_.isScanning.get(); }
    [[nodiscard]] bool isReconnectInProgress() const { return context_.isReconnectInProgress.get(); }
    [[nodiscard]] const std::string& lastEventDescription() const { return context_.lastEventDescription.get(); }
    [[nodiscard]] LocationPermission& permission() { return permission_; }

    /// After any of the above has changed.
    Subscription observe(std::function<void()> handler) const { return didChange_.subscribe(std::move(handler)); }
    std::function<void()> locationAuthorizationDidChange;

private:
    void changeSettings(const WiFiRoamSettings& settings, const std::string& reason);
    void checkNowIfActive(const std::string& reason);
    void locationManagerDidChangeAuthorization();

    StoredRoamSettings stored_;
    WiFiLog log_;
    RoamContext context_;
    RadioWork radio_;
    LocationPermission permission_;
    Alternatives alternatives_{context_};
    AutoSwitchWatch watch_{context_};
    SignalDropTracker drops_{context_};
    StatusPublisher publisher_{context_, permission_, alternatives_, watch_, drops_};
    Refresher refresher_{context_, radio_, permission_, alternatives_, publisher_};
    NetworkSwitch switch_{context_, radio_, alternatives_, watch_, drops_, refresher_};
    AutoMonitor monitor_{context_, {permission_, publisher_, refresher_, watch_, drops_, switch_}};

    bool didHandleInitialLocationAuthorizationCallback_ = false;
    platform::Timer thresholdLogTask_;
    Signal<> didChange_;
    std::vector<Subscription> subscriptions_;
};

} // namespace parvex::wifi
