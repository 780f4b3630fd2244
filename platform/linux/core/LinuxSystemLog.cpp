#include "platform/linux/core/LinuxSystemLog.h"

#include "libs/foundation/Text.h"
#include "platform/linux/core/Environment.h"

#include <algorithm>
#include <cstdio>

#include <syslog.h>

namespace parvex::platform {

namespace {

struct Priority {
    int number;
    std::string_view name;
};

Priority priorityOf(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return {LOG_DEBUG, "debug"};
    case LogLevel::info: return {LOG_INFO, "info"};
    case LogLevel::notice: return {LOG_NOTICE, "notice"};
    case LogLevel::warning: return {LOG_WARNING, "warning"};
    case LogLevel::error: break;
    }
    return {LOG_ERR, "error"};
}

} // namespace

LinuxSystemLog::LinuxSystemLog() : writesToStandardError_(environmentText("PARVEX_LOG_STDERR").has_value()) {}

void LinuxSystemLog::write(const LogEntry& entry) {
    const Priority priority = priorityOf(entry.level);
    std::string line = fmt::format("{} [{}:{}] {}", priority.name, entry.subsystem, entry.category, entry.message);
    // A value must not be able to forge a second line.
    std::ranges::replace_if(line, [](unsigned char byte) { return text::isAsciiControl(byte); }, ' ');
    if (entry.level != LogLevel::debug) {
        ::syslog(LOG_USER | priority.number, "%s", line.c_str());
    }
    if (writesToStandardError_) {
        std::fputs((line + '\n').c_str(), stderr);
    }
}

} // namespace parvex::platform
