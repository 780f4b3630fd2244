#pragma once

#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"

namespace parvex::platform {

enum class ServiceStatus { notRegistered, enabled, requiresApproval, notFound };

class ServiceError : public Error {
public:
    using Error::Error;
};

/// Something that the system starts for us once it is registered. Changes throw `ServiceError`.
class RegisteredService : public Interface {
public:
    [[nodiscard]] virtual ServiceStatus status() const = 0;
    virtual void registerService() = 0;
    virtual void unregisterService() = 0;
};

} // namespace parvex::platform
