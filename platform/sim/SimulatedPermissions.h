#pragma once

#include "platform/api/Permissions.h"

#include <set>
#include <vector>

namespace parvex::platform {

/// Everything is granted until the test revokes it.
class SimulatedPermissions final : public Permissions {
public:
    void grant(Permission permission) { revoked_.erase(permission); }
    void revoke(Permission permission) { revoked_.insert(permission); }

    [[nodiscard]] bool isGranted(Permission permission) const override { return !revoked_.contains(permission); }
    [[nodiscard]] bool isUpToTheUser(Permission) const override { return isAskedOf; }
    [[nodiscard]] bool isPromptPending() const override { return showsPrompt; }

    bool request(Permission permission) override {
        requests.push_back(permission);
        if (grantsOnRequest) {
            grant(permission);
        }
        return isGranted(permission);
    }

    bool grantsOnRequest = false;
    bool isAskedOf = true; ///< false for a desktop that grants every program the same
    bool showsPrompt = false;
    std::vector<Permission> requests;

private:
    std::set<Permission> revoked_;
};

} // namespace parvex::platform
