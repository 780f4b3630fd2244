#include "platform/sim/SimulatedDefaults.h"

namespace parvex::platform {

std::optional<Value> SimulatedDefaults::value(std::string_view key) const {
    const std::scoped_lock lock(mutex_);
    for (const Values* values : {&stored_, &registered_}) {
        if (const auto found = values->find(key); found != values->end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

void SimulatedDefaults::set(std::string_view key, Value value) {
    const std::scoped_lock lock(mutex_);
    stored_[changedKeys.emplace_back(key)] = std::move(value);
}

void SimulatedDefaults::remove(std::string_view key) {
    const std::scoped_lock lock(mutex_);
    stored_.erase(changedKeys.emplace_back(key));
}

void SimulatedDefaults::registerDefault(std::string_view key, Value value) {
    const std::scoped_lock lock(mutex_);
    registered_[std::string(key)] = std::move(value);
}

Value::Object SimulatedDefaults::storedValues() const {
    const std::scoped_lock lock(mutex_);
    Value::Object values;
    for (const auto& [key, value] : stored_) {
        values.push_back({key, value});
    }
    return values;
}

void SimulatedDefaults::removeAll() {
    const std::scoped_lock lock(mutex_);
    stored_.clear();
}

bool SimulatedDefaults::synchronize() {
    const std::scoped_lock lock(mutex_);
    ++synchronizeCount;
    return !failsToSynchronize;
}

} // namespace parvex::platform
