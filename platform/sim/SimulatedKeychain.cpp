#include "platform/sim/SimulatedKeychain.h"

#include <stdexcept>

namespace parvex::platform {

void SimulatedKeychain::fail(Operation operation, KeychainStatus status) {
    failures_[operation] = status;
}

void SimulatedKeychain::failAll(KeychainStatus status) {
    for (const auto operation : {Operation::read, Operation::add, Operation::update, Operation::remove}) {
        fail(operation, status);
    }
}

Keychain::Lookup SimulatedKeychain::read(const KeychainItem& item) {
    const KeychainStatus status = begin(Operation::read, item);
    return {status, status == KeychainStatus::success ? crypto::SecretBytes(items[item]) : crypto::SecretBytes()};
}

KeychainStatus SimulatedKeychain::add(const KeychainItem& item, ByteView secret) {
    const KeychainStatus status = begin(Operation::add, item);
    if (status == KeychainStatus::success) {
        items[item] = toBytes(secret);
    }
    return status;
}

KeychainStatus SimulatedKeychain::update(const KeychainItem& item, ByteView secret) {
    const KeychainStatus status = begin(Operation::update, item);
    if (status == KeychainStatus::success) {
        items[item] = toBytes(secret);
    }
    return status;
}

KeychainStatus SimulatedKeychain::remove(const KeychainItem& item) {
    const KeychainStatus status = begin(Operation::remove, item);
    if (status == KeychainStatus::success) {
        items.erase(item);
    }
    return status;
}

KeychainStatus SimulatedKeychain::begin(Operation operation, const KeychainItem& item) {
    operations.push_back(operation);
    if (beforeOperation) {
        beforeOperation(operation, item);
    }
    waitWhileHeld();
    if (failures_.contains(operation)) {
        return failures_[operation];
    }
    if (operation == Operation::add) {
        return items.contains(item) ? KeychainStatus::duplicateItem : KeychainStatus::success;
    }
    return items.contains(item) ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

void SimulatedKeychain::waitWhileHeld() {
    SimulatedScheduler* const scheduler = holdingScheduler_;
    if (scheduler == nullptr) {
        return;
    }
    heldOnMainQueue += scheduler->isOnMainQueue() ? 1 : 0;
    ++waitingCount_;
    const ScopeExit answered([this] { --waitingCount_; });
    if (!scheduler->advanceUntil([this] { return holdingScheduler_ == nullptr; }, 24h)) {
        throw std::logic_error("A keychain answer was held for a day and never released.");
    }
}

} // namespace parvex::platform
