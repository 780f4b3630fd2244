#pragma once

#include "ParvexPro/safes/SafeDialogs.h"
#include "ParvexPro/safes/SafeWindows.h"
#include "ParvexPro/safes/SecureArchiveSecurityScopedAccess.h"
#include "ParvexPro/safes/ToolRunner.h"
#include "platform/api/Scheduler.h"
#include "platform/api/Workspace.h"

#include <atomic>
#include <list>

namespace parvex::safes {

/// Set once, on the main thread, and read by the work.
class SecureArchiveCancellationToken {
public:
    void cancel() { cancelled_ = true; }
    [[nodiscard]] bool isCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_ = false;
};

/// Runs operations one after another off the main thread, and tells the user how each ended. Main thread only.
class ArchiveOperationRunner {
public:
    using Access = std::shared_ptr<SecureArchiveSecurityScopedAccess>;
    /// Runs on the queue and returns the items to show the user. The callback throws `cancelled` once they cancel.
    using Work = std::function<std::vector<Path>(const ProgressCallback&, const CancellationCheck&)>;

    ArchiveOperationRunner(platform::Scheduler& scheduler, std::string queueLabel, platform::Workspace& workspace,
                           SafeDialogs& dialogs, SafeWindows& windows);
    ~ArchiveOperationRunner();

    /// Shows a progress panel and returns at once. The results are revealed; the access is held until then.
    void runArchiveOperation(const std::string& title, Access access, Work work);
    /// Without a panel, for work that mounts volumes, which are then opened.
    void runMountOperation(Access access, Work work);

    /// Cancels every operation and waits until it has cleaned up. Nothing is shown for them.
    void cancelAllAndWait();

private:
    enum class Presentation { reveal, openMountedVolume };

    /// What the work and the main thread share. Only the token is touched by both at once.
    struct Run {
        SecureArchiveCancellationToken cancellationToken;
        std::vector<SecureArchiveWarning> warnings;
        std::vector<Path> results;
        std::exception_ptr error;
    };

    struct Operation {
        std::shared_ptr<Run> run = std::make_shared<Run>();
        Access access;
        Presentation presentation = Presentation::reveal;
        std::unique_ptr<ProgressPanel> panel;
    };

    void enqueue(Operation operation, Work work);
    static void performArchiveOperation(Run& run, const Work& work, const ProgressCallback& showProgress);
    void finishArchiveOperation(Operation operation);
    void finishFailedOperation(const std::exception_ptr& failure);

    platform::Scheduler& scheduler_;
    platform::Workspace& workspace_;
    SafeDialogs& dialogs_;
    SafeWindows& windows_;
    std::list<Operation> activeOperations_;
    std::unique_ptr<platform::SerialQueue> operationQueue_;
    Lifetime lifetime_;
};

} // namespace parvex::safes
