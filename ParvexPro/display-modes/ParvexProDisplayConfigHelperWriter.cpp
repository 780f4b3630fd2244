#include "ParvexPro/display-modes/ParvexProDisplayConfigHelperWriter.h"

#include "ParvexPro/display-modes/ParvexProHiDPIPresetInstallerError.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {

namespace {

using enum platform::ServiceStatus;
using platform::DaemonConnectionError;
using platform::ServiceError;

[[noreturn]] void throwRequiresApproval() {
    throw InstallerError(InstallerError::Case::privilegedWriterRequiresApproval);
}

std::string describe(const DaemonConnectionError& error) {
    switch (error.kind) {
    case DaemonConnectionError::Case::timedOut:
        return localizedString("Timed out waiting for the display configuration helper.");
    case DaemonConnectionError::Case::notTheDaemon:
        return localizedString("Could not create a display configuration helper connection.");
    case DaemonConnectionError::Case::unreachable: break;
    }
    return localizedFormat("Could not contact the display configuration helper: %@", error.what());
}

} // namespace

ParvexProDisplayConfigHelperWriter::ParvexProDisplayConfigHelperWriter(platform::RegisteredService& service,
                                                                       platform::DisplayConfigConnection& connection,
                                                                       platform::Logger log)
    : service_(service), connection_(connection), log_(std::move(log)) {}

void ParvexProDisplayConfigHelperWriter::write(const ParvexProDisplayOverrideWriteRequest& request) {
    sendWithRetry(request.targetFileURL, request.mergedPropertyListData);
}

void ParvexProDisplayConfigHelperWriter::remove(const ParvexProDisplayOverrideRemovalRequest& request) {
    sendWithRetry(request.targetFileURL, request.mergedPropertyListData);
}

void ParvexProDisplayConfigHelperWriter::sendWithRetry(const Path& path, ByteView data) {
    ensureHelperRegistered();
    const auto first = sendDisplayOverride(path, data);
    if (!first) {
        return;
    }
    log_.notice("{}", platform::Private{fmt::format(
                          "display config helper unreachable ({}); re-registering and retrying", first->message)});
    reregisterHelper(first->message);
    if (const auto second = sendDisplayOverride(path, data)) {
        throw InstallerError(second->message);
    }
}

std::optional<ParvexProDisplayConfigHelperWriter::HelperUnreachable>
ParvexProDisplayConfigHelperWriter::sendDisplayOverride(const Path& path, ByteView data) {
    try {
        const auto reply = connection_.writeDisplayOverride(path.native(), data, timeout);
        if (!reply) {
            throw InstallerError(localizedString("The display configuration helper returned no result."));
        }
        if (!reply->success) {
            throw InstallerError(reply->message.value_or(""));
        }
        return std::nullopt;
    } catch (const DaemonConnectionError& error) {
        return HelperUnreachable{describe(error)};
    }
}

void ParvexProDisplayConfigHelperWriter::ensureHelperRegistered() {
    switch (service_.status()) {
    case enabled: return;
    case requiresApproval: throwRequiresApproval();
    case notRegistered:
    case notFound:
        if (registerHelper("Could not register the display configuration helper: %@") != enabled) {
            throwRequiresApproval();
        }
        return;
    }
    throw InstallerError(
        localizedString("The display configuration helper returned an unknown ServiceManagement status."));
}

void ParvexProDisplayConfigHelperWriter::reregisterHelper(const std::string& message) {
    try {
        service_.unregisterService();
    } catch (const ServiceError&) {
        // Registering anew may work all the same.
    }
    const platform::ServiceStatus status = registerHelper("Could not re-register the display configuration helper: %@");
    if (status == requiresApproval) {
        throwRequiresApproval();
    }
    if (status != enabled) {
        throw InstallerError(message);
    }
}

platform::ServiceStatus ParvexProDisplayConfigHelperWriter::registerHelper(std::string_view failureFormat) {
    try {
        service_.registerService();
        return service_.status();
    } catch (const ServiceError& error) {
        if (service_.status() == requiresApproval || error.kind == ServiceError::Case::notPermitted) {
            throwRequiresApproval();
        }
        throw InstallerError(localizedFormat(failureFormat, error.what()));
    }
}

} // namespace parvex::displays
