#include "ParvexPro/safes/ArchiveOperationRunner.h"

#include "libs/secure-archive/SecureArchiveError.h"

namespace parvex::safes {

ArchiveOperationRunner::ArchiveOperationRunner(platform::Scheduler& scheduler, std::string queueLabel,
                                               platform::Workspace& workspace, SafeDialogs& dialogs,
                                               SafeWindows& windows)
    : scheduler_(scheduler),
      workspace_(workspace),
      dialogs_(dialogs),
      windows_(windows),
      operationQueue_(scheduler.makeQueue(std::move(queueLabel))) {}

ArchiveOperationRunner::~ArchiveOperationRunner() {
    cancelAllAndWait();
}

void ArchiveOperationRunner::runArchiveOperation(const std::string& title, Access access, Work work) {
    Operation operation{.access = std::move(access)};
    operation.panel = windows_.showProgress(title, [run = operation.run] { run->cancellationToken.cancel(); });
    enqueue(std::move(operation), std::move(work));
}

void ArchiveOperationRunner::runMountOperation(Access access, Work work) {
    enqueue({.access = std::move(access), .presentation = Presentation::openMountedVolume}, std::move(work));
}

void ArchiveOperationRunner::cancelAllAndWait() {
    lifetime_.invalidate();
    for (const Operation& operation : activeOperations_) {
        operation.run->cancellationToken.cancel();
    }
    operationQueue_->sync([] {});
    activeOperations_.clear();
}

void ArchiveOperationRunner::enqueue(Operation operation, Work work) {
    const auto active = activeOperations_.insert(activeOperations_.end(), std::move(operation));
    // The main queue keeps the order, so every update is shown before the operation is taken off the list.
    const auto update = lifetime_.guard([active](const SecureArchiveProgress& progress) {
        if (active->panel) {
            active->panel->applyProgress(progress);
        }
    });
    const auto finish = lifetime_.guard([this, active] {
        Operation finished = std::move(*active);
        activeOperations_.erase(active);
        finishArchiveOperation(std::move(finished));
    });
    operationQueue_->post([&main = scheduler_, run = active->run, work = std::move(work), update, finish] {
        performArchiveOperation(*run, work,
                                [&](const SecureArchiveProgress& progress) { main.post(std::bind(update, progress)); });
        main.post(finish);
    });
}

void ArchiveOperationRunner::performArchiveOperation(Run& run, const Work& work, const ProgressCallback& showProgress) {
    const auto isCancelled = [&run] { return run.cancellationToken.isCancelled(); };
    const auto stopIfCancelled = [&] {
        if (isCancelled()) {
            throw SecureArchiveError(SecureArchiveError::Case::cancelled);
        }
    };
    const auto handleArchiveProgress = [&](const SecureArchiveProgress& progress) {
        if (progress.warning) {
            run.warnings.push_back(*progress.warning);
        }
        stopIfCancelled();
        showProgress(progress);
    };
    try {
        stopIfCancelled();
        run.results = work(handleArchiveProgress, isCancelled);
    } catch (const std::exception&) {
        run.error = std::current_exception();
    }
}

void ArchiveOperationRunner::finishArchiveOperation(Operation operation) {
    operation.panel.reset();
    Run& run = *operation.run;
    if (run.error) {
        finishFailedOperation(run.error);
        return;
    }
    if (operation.presentation == Presentation::openMountedVolume) {
        for (const Path& volume : run.results) {
            workspace_.open(Url::fromPath(volume, Url::Kind::folder));
        }
    } else if (!run.results.empty()) {
        workspace_.reveal(run.results);
    }
    if (!run.warnings.empty()) {
        dialogs_.presentSkippedItemsReport(std::move(run.warnings));
    }
}

void ArchiveOperationRunner::finishFailedOperation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SecureArchiveError& error) {
        if (error.kind != SecureArchiveError::Case::cancelled) {
            dialogs_.presentSecureArchiveFailure(error);
        }
    } catch (const std::exception& error) {
        dialogs_.presentSecureArchiveFailure(error);
    }
}

} // namespace parvex::safes
