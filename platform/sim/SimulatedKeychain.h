#pragma once

#include "platform/api/Keychain.h"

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

    [[nodiscard]] Lookup read(const KeychainItem& item) override;
    [[nodiscard]] KeychainStatus add(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus update(const KeychainItem& item, ByteView secret) override;
    [[nodiscard]] KeychainStatus remove(const KeychainItem& item) override;

    std::map<KeychainItem, Bytes> items;
    std::vector<Operation> operations;
    /// Called first in every operation, to play another process that gets in between.
    std::function<void(Operation, const KeychainItem&)> beforeOperation;

private:
    /// Records the operation, and tells whether it can go ahead.
    [[nodiscard]] KeychainStatus begin(Operation operation, const KeychainItem& item);

    std::map<Operation, KeychainStatus> failures_;
};

} // namespace parvex::platform
