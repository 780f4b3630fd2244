#pragma once

#include "platform/api/Keychain.h"
#include "platform/sim/SimulatedScheduler.h"

#include <map>

namespace parvex::platform {

/// Secrets in memory.
class SimulatedKeychain final : public Keychain {
public:
    enum class Operation { read, add, update, remove };

    /// From now on the operation gives that status and does nothing.
    void fail(Operation operation, KeychainStatus status);
    /// All four, as a locked or missing keychain does.
    void failAll(KeychainStatus status);
    void recover() { failures_.clear(); }

    /// From now on each operation waits for `releaseAnswers` before it answers, as the desktop's keychain does while it
    /// asks for a password, and the scheduler runs meanwhile.
    void holdAnswers(SimulatedScheduler& scheduler) { holdingScheduler_ = &scheduler; }
    void releaseAnswers() { holdingScheduler_ = nullptr; }
    /// Operations that are waiting now for their answer.
    [[nodiscard]] std::size_t waitingCount() const { return waitingCount_; }

    [[nodiscard]] Lookup read(const KeychainItem& item) override;
    [[nodiscard]] KeychainStatus add(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus update(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus remove(const KeychainItem& item) override;

    std::map<KeychainItem, Bytes> items;
    std::vector<Operation> operations;
    /// Called first in every operation, to play another process that gets in between.
    std::function<void(Operation, const KeychainItem&)> beforeOperation;
    /// Held operations that waited on the main queue, which cannot go on meanwhile on a real desktop.
    std::size_t heldOnMainQueue = 0;

private:
    /// Records the operation, and tells whether it can go ahead.
    [[nodiscard]] KeychainStatus begin(Operation operation, const KeychainItem& item);

    /// Waits until the answers are released.
    void waitWhileHeld();

    std::map<Operation, KeychainStatus> failures_;
    SimulatedScheduler* holdingScheduler_ = nullptr;
    std::size_t waitingCount_ = 0;
};

} // namespace parvex::platform
