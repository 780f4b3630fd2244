#include "ParvexPro/finder/ParvexProFinderExtensionController.h"

#include "ParvexPro/finder/SystemSettings.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "platform/api/Workspace.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Registration = ParvexProFinderExtensionController::Registration;

constexpr std::string_view pathLabel = "Path =";
constexpr std::size_t pathColumn = 3;

constexpr auto extensionSettingsAddresses = std::to_array<std::string_view>({
    "x-apple.systempreferences:com.apple.LoginItems-Settings.extension?ExtensionItems",
    "x-apple.systempreferences:com.apple.ExtensionsPreferences",
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Extensions",
});

std::string withLineFeeds(std::string_view output) {
    std::u32string scalars = text::scalars(output);
    std::ranges::replace_if(scalars, text::isNewline, U'\n');
    return text::fromScalars(scalars);
}

std::optional<std::string> unlessBlank(std::string_view text) {
    return text::isBlank(text) ? std::nullopt : std::optional<std::string>(text::trimmed(text));
}

bool succeeded(const std::optional<CommandResult>& result) {
    return result && result->succeeded();
}

} // namespace

std::string ParvexProFinderExtensionController::finderExtensionBundleIdentifier() const {
    return appBundleIdentifier(services_.bundle) + ".FinderExtension";
}

Path ParvexProFinderExtensionController::embeddedFinderExtensionURL() const {
    return services_.bundle.plugIns() / embeddedFinderExtensionFileName();
}

bool ParvexProFinderExtensionController::hasEmbeddedFinderExtension() const {
    return services_.files.typeOf(embeddedFinderExtensionURL(), Links::follow).has_value();
}

bool ParvexProFinderExtensionController::isInstalledInApplications(const Path& bundleURL) const {
    for (const Path& candidate : {standardized(bundleURL), services_.files.resolved(bundleURL)}) {
        for (const Path& root : applicationsFolders()) {
            if (candidate == root || isInside(candidate, root)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<Path> ParvexProFinderExtensionController::installedCopyExtensionPaths() const {
    auto paths = applicationsFolders();
    for (Path& path : paths) {
        path = standardized(path / (appDisplayName(services_.bundle) + ".app") / "Contents/PlugIns" /
                            embeddedFinderExtensionFileName());
    }
    return paths;
}

std::vector<Registration>
ParvexProFinderExtensionController::parseExtensionRegistrations(std::string_view output) const {
    const std::string identifier = finderExtensionBundleIdentifier();
    const std::string lines = withLineFeeds(output);
    std::vector<Registration> registrations;
    for (const std::string_view line : text::split(lines, '\n', text::EmptyPieces::drop)) {
        const std::string_view content = text::trimmed(line);
        if (text::contains(content, identifier)) {
            const auto fields = text::split(line, '\t', text::EmptyPieces::keep);
            registrations.push_back(
                {.isEnabled = content.starts_with('+') || content.starts_with('!'),
                 .path = fields.size() > pathColumn ? unlessBlank(fields[pathColumn]) : std::nullopt});
        } else if (content.starts_with(pathLabel) && !registrations.empty()) {
            if (auto path = unlessBlank(text::replacingAll(content, pathLabel, ""))) {
                registrations.back().path = std::move(path);
            }
        }
    }
    return registrations;
}

bool ParvexProFinderExtensionController::hasEnabledExtensionRegistration(const std::optional<Path>& path) const {
    const auto registrations = parseExtensionRegistrations(queryRegistry().value_or(CommandResult()).output);
    return std::ranges::any_of(registrations, [&](const Registration& registration) {
        if (!registration.isEnabled || !path) {
            return registration.isEnabled;
        }
        // A lone registration that names no place is taken to be this one.
        return registration.path ? standardized(*registration.path) == standardized(*path) : registrations.size() == 1;
    });
}

bool ParvexProFinderExtensionController::isFinderExtensionEnabled() const {
    return isInstalledInApplications(services_.bundle.path) &&
           hasEnabledExtensionRegistration(embeddedFinderExtensionURL());
}

std::vector<std::string> ParvexProFinderExtensionController::registeredExtensionPaths() const {
    const auto result = queryRegistry();
    std::vector<std::string> paths;
    for (const Registration& registration : parseExtensionRegistrations(succeeded(result) ? result->output : "")) {
        if (registration.path) {
            paths.push_back(*registration.path);
        }
    }
    return paths;
}

void ParvexProFinderExtensionController::removeStaleExtensionRegistrations(const std::vector<Path>& keptPaths) const {
    for (const std::string& path : registeredExtensionPaths()) {
        if (std::ranges::count(keptPaths, standardized(path), standardized) == 0) {
            runPlugInKit({"-r", path});
        }
    }
}

bool ParvexProFinderExtensionController::registerEmbeddedFinderExtension() const {
    if (!hasEmbeddedFinderExtension() || !isInstalledInApplications(services_.bundle.path)) {
        return false;
    }
    const Path embedded = embeddedFinderExtensionURL();
    removeStaleExtensionRegistrations({embedded});
    const auto result = runPlugInKit({"-a", embedded});
    if (result) {
        removeStaleExtensionRegistrations({embedded});
    }
    return succeeded(result);
}

bool ParvexProFinderExtensionController::unregisterEmbeddedFinderExtension() const {
    return hasEmbeddedFinderExtension() && succeeded(runPlugInKit({"-r", embeddedFinderExtensionURL()}));
}

bool ParvexProFinderExtensionController::enableFinderExtension() const {
    return registerEmbeddedFinderExtension() &&
           succeeded(runPlugInKit({"-e", "use", "-i", finderExtensionBundleIdentifier()})) &&
           isFinderExtensionEnabled();
}

void ParvexProFinderExtensionController::updateRegistrations() const {
    if (isInstalledInApplications(services_.bundle.path)) {
        registerEmbeddedFinderExtension();
    } else {
        removeStaleExtensionRegistrations(installedCopyExtensionPaths());
    }
}

bool ParvexProFinderExtensionController::openExtensionManagement(RegisterFirst registerFirst) const {
    if (registerFirst == RegisterFirst::yes) {
        registerEmbeddedFinderExtension();
    }
    return services_.workspace.showExtensionManagement() ||
           openSystemSettings(services_.workspace, extensionSettingsAddresses);
}

std::string_view ParvexProFinderExtensionController::embeddedFinderExtensionFileName() const {
    return services_.bundle.identifier() == "com.vellomarco.Parvex" ? "ParvexFinderExtension.appex"
                                                                    : "ParvexProFinderExtension.appex";
}

std::vector<Path> ParvexProFinderExtensionController::applicationsFolders() const {
    return {"/Applications", standardized(services_.folders.applications)};
}

std::optional<CommandResult>
ParvexProFinderExtensionController::runPlugInKit(std::vector<std::string> arguments) const {
    try {
        return runWithCappedOutput(services_.processes, "/usr/bin/pluginkit", std::move(arguments));
    } catch (const platform::LaunchError&) {
        return std::nullopt;
    }
}

std::optional<CommandResult> ParvexProFinderExtensionController::queryRegistry() const {
    return runPlugInKit({"-m", "-A", "-D", "-v", "-i", finderExtensionBundleIdentifier()});
}

} // namespace parvex::finder
