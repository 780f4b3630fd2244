#include "platform/sim/SimulatedSystemLog.h"

#include <algorithm>

namespace parvex::platform {

void SimulatedSystemLog::write(const LogEntry& entry) {
    const std::scoped_lock lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> SimulatedSystemLog::entries() const {
    const std::scoped_lock lock(mutex_);
    return entries_;
}

std::vector<std::string> SimulatedSystemLog::messages() const {
    return column(&LogEntry::message);
}

std::vector<std::string> SimulatedSystemLog::privateMessages() const {
    return column(&LogEntry::privateMessage);
}

bool SimulatedSystemLog::contains(std::string_view piece) const {
    return std::ranges::any_of(entries(), [&](const LogEntry& entry) {
        return entry.message.find(piece) != std::string::npos || entry.privateMessage.find(piece) != std::string::npos;
    });
}

void SimulatedSystemLog::clear() {
    const std::scoped_lock lock(mutex_);
    entries_.clear();
}

std::vector<std::string> SimulatedSystemLog::column(std::string LogEntry::* field) const {
    std::vector<std::string> texts;
    for (const LogEntry& entry : entries()) {
        texts.push_back(entry.*field);
    }
    return texts;
}

} // namespace parvex::platform
