#pragma once

#include "platform/api/SystemLog.h"

namespace parvex::platform {

/// Writes to syslog, and also to standard error when PARVEX_LOG_STDERR is set; debug lines go only there.
/// Private values are never written.
class LinuxSystemLog final : public SystemLog {
public:
    LinuxSystemLog();

    void write(const LogEntry& entry) override;

private:
    bool writesToStandardError_;
};

} // namespace parvex::platform
