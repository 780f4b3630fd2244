#pragma once

#include "platform/api/Defaults.h"

#include <map>
#include <mutex>

namespace parvex::platform {

/// One domain of settings in memory.
class SimulatedDefaults final : public Defaults {
public:
    [[nodiscard]] std::optional<Value> value(std::string_view key) const override;
    void set(std::string_view key, Value value) override;
    void remove(std::string_view key) override;
    void registerDefault(std::string_view key, Value value) override;
    [[nodiscard]] Value::Object storedValues() const override;
    void removeAll() override;
    bool synchronize() override;

    bool failsToSynchronize = false;
    int synchronizeCount = 0;
    /// The key of every `set` and `remove`, in order.
    std::vector<std::string> changedKeys;

private:
    using Values = std::map<std::string, Value, std::less<>>;

    mutable std::mutex mutex_;
    Values stored_;
    Values registered_;
};

} // namespace parvex::platform
