#pragma once

#include "ParvexPro/safes/ArchiveOperationRunner.h"
#include "ParvexPro/safes/CompatibleEncryptedArchiveTool.h"
#include "libs/finder-features/FinderOpenRequest.h"
#include "libs/secure-archive/SecureArchiveManager.h"
#include "platform/api/Machine.h"

namespace parvex::safes {

/// Conducts the interactive Safe flows: the questions on the main thread, then the work behind a progress panel.
/// Every flow reports its own failures. One that arrives during the dialogs of another is dropped. Main thread only.
class SecureArchiveFinderCoordinator {
public:
    struct Services {
        const platform::Bundle& bundle;
        const platform::Folders& folders;
        const FileSystem& files;
        platform::Scheduler& scheduler;
        platform::Processes& processes;
        platform::Dialogs& dialogs;
        platform::Workspace& workspace;
        platform::SecurityScopes& securityScopes;

        /// From the machine, or from the services of a feature that holds these under the same names.
        template <class Source>
        [[nodiscard]] static Services of(const Source& source) {
            return {source.bundle,    source.folders, source.files,     source.scheduler,
                    source.processes, source.dialogs, source.workspace, source.securityScopes};
        }
    };

    SecureArchiveFinderCoordinator(const Services& services, SafeWindows& windows,
                                   const SecureArchiveLimits& limits = {});

    void encryptToNewFile(const finder::FinderOpenRequest& request);
    void addToExistingArchive(const finder::FinderOpenRequest& request);
    void decryptOrOpenArchive(const finder::FinderOpenRequest& request);
    /// For a Safe that was opened with the application.
    void openSafeArchive(const Path& archive);

    /// For quitting: cancels the operations and waits for them, so that no plaintext stays behind.
    void cancelAllAndWait() { runner_.cancelAllAndWait(); }

private:
    using Access = ArchiveOperationRunner::Access;

    /// Runs the dialogs of one flow, and shows what they throw.
    void runFlow(const std::function<void(const Access&)>& flow);
    void openSafeArchive(const Path& archive, const Access& access);
    void openEncryptedDiskImage(const Path& image, const Access& access);
    void decryptCompatibleArchive(const Path& archive, const Access& access);
    [[nodiscard]] std::optional<Path> chooseRestoreDestination(const Path& archive, const Access& access);
    /// The formats whose tools can run here, asked afresh for each flow so that no restart is needed.
    [[nodiscard]] std::vector<SecureArchiveFileFormat> offeredFileFormats() const;

    // These run on the queue.
    void performCreate(const SafeWindows::Operation& operation, std::span<const Path> sources, const Path& destination,
                       const ProgressCallback& progress, const CancellationCheck& isCancelled) const;
    void performAdd(SecureArchiveFileFormat format, std::span<const Path> sources, const Path& archive,
                    const std::string& password, const ProgressCallback& progress,
                    const CancellationCheck& isCancelled) const;
    [[nodiscard]] CompatibleEncryptedArchiveTool compatibleArchiveTool(const CancellationCheck& isCancelled = {}) const;

    const Services services_;
    const SecureArchiveManager manager_;
    SafeWindows& windows_;
    SafeDialogs dialogs_;
    bool isPresentingInteractiveFlow_ = false;
    ArchiveOperationRunner runner_; ///< last, since it waits for work that uses the members above
};

} // namespace parvex::safes
