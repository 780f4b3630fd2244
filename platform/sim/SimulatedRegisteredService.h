#pragma once

#include "platform/api/RegisteredService.h"

namespace parvex::platform {

/// A login item or daemon, not registered at first.
class SimulatedRegisteredService final : public RegisteredService {
public:
    [[nodiscard]] ServiceStatus status() const override { return currentStatus; }

    void registerService() override {
        ++registerCount;
        change(statusOnceRegistered, registerFailure);
    }

    void unregisterService() override {
        ++unregisterCount;
        change(ServiceStatus::notRegistered, unregisterFailure);
    }

    ServiceStatus currentStatus = ServiceStatus::notRegistered;
    ServiceStatus statusOnceRegistered = ServiceStatus::enabled;
    /// While set, the change throws a `ServiceError` with this description.
    std::optional<std::string> registerFailure;
    std::optional<std::string> unregisterFailure;
    ServiceError::Case failureKind = ServiceError::Case::other;
    /// Attempts, failed ones included.
    int registerCount = 0;
    int unregisterCount = 0;

private:
    void change(ServiceStatus status, const std::optional<std::string>& failure) {
        if (failure) {
            throw ServiceError(*failure, failureKind);
        }
        currentStatus = status;
    }
};

} // namespace parvex::platform
