#pragma once

#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"

namespace parvex::platform {

/// Where the user approves what is registered.
inline constexpr std::string_view loginItemsPane = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";

enum class ServiceStatus { notRegistered, enabled, requiresApproval, notFound };

class ServiceError : public Error {
public:
    enum class Case { notPermitted, other };

    explicit ServiceError(const std::string& description, Case kind = Case::other) : Error(description), kind(kind) {}

    Case kind;
};

/// Something that the system starts for us once it is registered. Changes throw `ServiceError`.
class RegisteredService : public Interface {
public:
    [[nodiscard]] virtual ServiceStatus status() const = 0;
    virtual void registerService() = 0;
    virtual void unregisterService() = 0;
};

} // namespace parvex::platform
