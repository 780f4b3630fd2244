#pragma once

#include "ParvexPro/wifi/LogDescriptions.h"
#include "ParvexPro/wifi/WiFiRoamSettings.h"
#include "libs/shared-core/LocalDiagnosticLog.h"
#include "platform/api/SystemLog.h"

#include <map>
#include <mutex>

namespace parvex::wifi {

/// Writes a line to both logs. Any thread. A job on the radio can outlast the application's diagnostic log, so it
/// shares this, which lets go of that log in time.
class EventLog {
public:
    EventLog(LocalDiagnosticLog& diagnosticLog, platform::Logger logger)
        : diagnosticLog_(&diagnosticLog), logger_(std::move(logger)) {}

    template <class... Values>
    void logEvent(fmt::format_string<Values...> format, Values&&... values) {
        write(fmt::format(format, std::forward<Values>(values)...));
    }

    void releaseDiagnosticLog();

private:
    void write(const std::string& message);

    std::mutex mutex_;
    LocalDiagnosticLog* diagnosticLog_;
    platform::Logger logger_;
};

/// A line is dropped while one with the same key was written less than the interval ago.
struct Throttle {
    std::string key;
    Seconds interval;
};

/// The Wi-Fi log, which keeps a monitor that runs every few seconds from flooding it. Main thread only.
class WiFiLog {
public:
    WiFiLog(LocalDiagnosticLog& diagnosticLog, platform::Logger logger, const platform::Clock& clock,
            const StoredRoamSettings& stored);
    WiFiLog(const WiFiLog&) = delete;
    WiFiLog& operator=(const WiFiLog&) = delete;
    ~WiFiLog() { events_->releaseDiagnosticLog(); }

    template <class... Values>
    void logEvent(fmt::format_string<Values...> format, Values&&... values) {
        events_->logEvent(format, std::forward<Values>(values)...);
    }

    template <class... Values>
    void logThrottled(const Throttle& throttle, fmt::format_string<Values...> format, Values&&... values) {
        if (admit(throttle)) {
            logEvent(format, std::forward<Values>(values)...);
        }
    }

    /// Throttled, and only while the hidden switch for verbose diagnostics is on.
    template <class... Values>
    void logVerbose(const Throttle& throttle, fmt::format_string<Values...> format, Values&&... values) {
        if (stored_.isVerbose()) {
            logThrottled(throttle, format, std::forward<Values>(values)...);
        }
    }

    /// For background jobs.
    [[nodiscard]] std::shared_ptr<EventLog> events() const { return events_; }

private:
    [[nodiscard]] bool admit(const Throttle& throttle);
    void prune(Date now);

    std::shared_ptr<EventLog> events_;
    const platform::Clock& clock_;
    const StoredRoamSettings& stored_;
    std::map<std::string, Date> throttledLogTimes_;
};

} // namespace parvex::wifi
