#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Keychain.h"

#include <mutex>
#include <set>

namespace parvex::platform {

/// The desktop's Secret Service. Every call connects afresh, so the service may come late or be restarted.
class LinuxKeychain final : public Keychain {
public:
    /// The service cannot add "only if absent", so our threads and processes take turns through a lock in the folder.
    LinuxKeychain(const FileSystem& files, Path runtimeFolder);

    [[nodiscard]] Lookup read(const KeychainItem& item) override;
    [[nodiscard]] KeychainStatus add(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus update(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus remove(const KeychainItem& item) override;

    /// Ends the calls in progress, withdrawing a password prompt that one of them waits for, and fails those that come
    /// after, so that a program that quits need not wait for a person. Any thread.
    void stopWaiting();

    /// The calls in progress, which `stopWaiting` ends.
    class Calls {
    public:
        /// False once stopped. The call gives its handle back with `end`.
        [[nodiscard]] bool begin(void* cancellable);
        void end(void* cancellable);
        void stop();

    private:
        std::mutex mutex_;
        bool isStopped_ = false;
        std::set<void*> running_;
    };

private:
    const FileSystem& files_;
    Path runtimeFolder_;
    Calls calls_;
};

} // namespace parvex::platform
