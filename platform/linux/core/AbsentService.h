#pragma once

#include "platform/api/RegisteredService.h"

namespace parvex::platform {

/// A service that has no counterpart on this system.
class AbsentService final : public RegisteredService {
public:
    [[nodiscard]] ServiceStatus status() const override { return ServiceStatus::notFound; }
    void registerService() override { throw ServiceError(genericErrorDescription("ServiceError", "notFound")); }
    void unregisterService() override {}
};

} // namespace parvex::platform
