#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"
#include "platform/api/Scheduler.h"

namespace parvex {

/// The bounded log that bug reports quote. Any thread; it never fails towards its caller, and touches no file before
/// its first use. The shell owns the application's one, `sharedDiagnosticLog`, and hands it to the features.
class LocalDiagnosticLog {
public:
    struct Configuration {
        std::string folderName; ///< under Application Support
        std::string fileName = "diagnostics.log";
        std::string linePrefix;
        std::string queueLabel;
        std::int64_t maximumEntries = 800;
        std::int64_t maximumMessageCharacters = 4096;
        std::int64_t maximumFileBytes = 8 * 1024 * 1024;

        [[nodiscard]] static Configuration forApplication(const platform::Bundle& bundle);
    };

    LocalDiagnosticLog(platform::Scheduler& scheduler, FileSystem& files, const platform::Folders& folders,
                       Configuration configuration);
    ~LocalDiagnosticLog();

    /// Appends one time-stamped line, later, on the log's own queue.
    void log(std::string_view message);

    /// The lines of that long ago and since, oldest first, including all that were logged before this call.
    [[nodiscard]] std::vector<std::string> recentLines(Seconds interval);

private:
    class Store;

    const platform::Clock& clock_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<platform::SerialQueue> queue_; ///< last, so that its tasks end before the store goes
};

} // namespace parvex
