#pragma once

#include "ParvexPro/wifi/Refresher.h"

namespace parvex::wifi {

/// Moves to another access point, one switch at a time, and brings the status up to date afterwards.
class NetworkSwitch {
public:
    NetworkSwitch(RoamContext& context, RadioWork radio, Alternatives& alternatives, AutoSwitchWatch& watch,
                  SignalDropTracker& drops, Refresher& refresher)
        : context_(context),
          radio_(std::move(radio)),
          alternatives_(alternatives),
          watch_(watch),
          drops_(drops),
          refresher_(refresher) {}

    /// Returns at once.
    void requestSwitch(const WiFiRoamCandidate& candidate, const std::string& reason);

private:
    void completeSwitch(const WiFiRoamCandidate& candidate, const std::string& reason,
                        const std::optional<WiFiRoamCandidate>& departing, const ReconnectResult& result);
    void settleAfterSwitch(const std::string& reason);

    RoamContext& context_;
    RadioWork radio_;
    Alternatives& alternatives_;
    AutoSwitchWatch& watch_;
    SignalDropTracker& drops_;
    Refresher& refresher_;
    platform::Timer settleScan_;
    Lifetime lifetime_;
};

} // namespace parvex::wifi
