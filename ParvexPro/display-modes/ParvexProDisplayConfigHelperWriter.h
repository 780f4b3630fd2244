#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayOverrideStore.h"
#include "platform/api/DisplayConfigConnection.h"
#include "platform/api/RegisteredService.h"

namespace parvex::displays {

/// Whoever may change the system's display overrides. Changes throw `InstallerError`.
class ParvexProDisplaySystemConfigurationWriting : public Interface {
public:
    [[nodiscard]] virtual bool isAvailable() const = 0;
    virtual void write(const ParvexProDisplayOverrideWriteRequest& request) = 0;
    virtual void remove(const ParvexProDisplayOverrideRemovalRequest& request) = 0;
};

/// Has the privileged daemon do it: registers it when needed, and once more when it cannot be reached. A call blocks
/// for at most two time-outs.
class ParvexProDisplayConfigHelperWriter final : public ParvexProDisplaySystemConfigurationWriting {
public:
    static constexpr Seconds timeout = 15s;

    ParvexProDisplayConfigHelperWriter(platform::RegisteredService& service,
                                       platform::DisplayConfigConnection& connection, platform::Logger log);

    [[nodiscard]] bool isAvailable() const override { return true; }
    void write(const ParvexProDisplayOverrideWriteRequest& request) override;
    /// Travels as a write of what is left; the daemon removes a file in which that is nothing.
    void remove(const ParvexProDisplayOverrideRemovalRequest& request) override;

private:
    struct HelperUnreachable {
        std::string message;
    };

    void sendWithRetry(const Path& path, ByteView data);
    [[nodiscard]] std::optional<HelperUnreachable> sendDisplayOverride(const Path& path, ByteView data);
    void ensureHelperRegistered();
    void reregisterHelper(const std::string& message);
    /// The status afterwards.
    [[nodiscard]] platform::ServiceStatus registerHelper(std::string_view failureFormat);

    platform::RegisteredService& service_;
    platform::DisplayConfigConnection& connection_;
    platform::Logger log_;
};

} // namespace parvex::displays
