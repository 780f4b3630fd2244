#pragma once

#include "platform/sim/SimulatedDefaults.h"

#include <set>

namespace parvex::platform {

/// Domains that come into being when they are first asked for.
class SimulatedDefaultsSuites final : public DefaultsSuites {
public:
    explicit SimulatedDefaultsSuites(std::string standardName = "com.vellomarco.ParvexPro");

    [[nodiscard]] SimulatedDefaults& standard() override;
    [[nodiscard]] SimulatedDefaults* suite(std::string_view name) override;

    /// The names for which `suite` answers null.
    std::set<std::string, std::less<>> unavailableSuites;

private:
    SimulatedDefaults& domain(std::string_view name);

    std::string standardName_;
    std::mutex mutex_;
    std::map<std::string, SimulatedDefaults> domains_;
};

} // namespace parvex::platform
