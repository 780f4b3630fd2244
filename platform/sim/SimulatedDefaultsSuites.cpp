#include "platform/sim/SimulatedDefaultsSuites.h"

namespace parvex::platform {

SimulatedDefaultsSuites::SimulatedDefaultsSuites(std::string standardName) : standardName_(std::move(standardName)) {}

SimulatedDefaults& SimulatedDefaultsSuites::standard() {
    return domain(standardName_);
}

SimulatedDefaults* SimulatedDefaultsSuites::suite(std::string_view name) {
    return unavailableSuites.contains(name) ? nullptr : &domain(name);
}

SimulatedDefaults& SimulatedDefaultsSuites::domain(std::string_view name) {
    const std::scoped_lock lock(mutex_);
    return domains_[std::string(name)];
}

} // namespace parvex::platform
