#pragma once

#include "platform/api/SystemLog.h"

#include <mutex>
#include <vector>

namespace parvex::platform {

/// Keeps what was logged. Any thread.
class SimulatedSystemLog final : public SystemLog {
public:
    void write(const LogEntry& entry) override;

    [[nodiscard]] std::vector<LogEntry> entries() const;
    /// As a real log shows them, with "<private>" in place of private values.
    [[nodiscard]] std::vector<std::string> messages() const;
    [[nodiscard]] std::vector<std::string> privateMessages() const;
    /// Whether some message holds the text, with its private values shown or concealed.
    [[nodiscard]] bool contains(std::string_view piece) const;
    void clear();

private:
    [[nodiscard]] std::vector<std::string> column(std::string LogEntry::* field) const;

    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

} // namespace parvex::platform
