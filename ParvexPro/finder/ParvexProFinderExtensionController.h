#pragma once

#include "ParvexPro/finder/CommandResult.h"
#include "ParvexPro/finder/FinderServices.h"

namespace parvex::finder {

/// Where the embedded extension is, and what the system's registry says of it. It keeps no state and shows nothing.
/// The registry's operations wait for its tool, and may be called from any thread.
class ParvexProFinderExtensionController {
public:
    struct Registration {
        bool isEnabled = false;
        std::optional<std::string> path;

        bool operator==(const Registration&) const = default;
    };

    enum class RegisterFirst { no, yes };

    explicit ParvexProFinderExtensionController(FinderServices services) : services_(std::move(services)) {}

    [[nodiscard]] std::string finderExtensionBundleIdentifier() const;
    [[nodiscard]] Path embeddedFinderExtensionURL() const;
    [[nodiscard]] bool hasEmbeddedFinderExtension() const;
    [[nodiscard]] bool isInstalledInApplications(const Path& bundleURL) const;
    /// Where the extension would be in a copy of the application in each Applications folder.
    [[nodiscard]] std::vector<Path> installedCopyExtensionPaths() const;

    [[nodiscard]] std::vector<Registration> parseExtensionRegistrations(std::string_view output) const;
    /// Without a path any copy counts.
    [[nodiscard]] bool hasEnabledExtensionRegistration(const std::optional<Path>& path) const;
    [[nodiscard]] bool isFinderExtensionEnabled() const;
    [[nodiscard]] std::vector<std::string> registeredExtensionPaths() const;

    void removeStaleExtensionRegistrations(const std::vector<Path>& keptPaths) const;
    bool registerEmbeddedFinderExtension() const;
    bool unregisterEmbeddedFinderExtension() const;
    /// Registers and elects it; true when it is then found enabled.
    bool enableFinderExtension() const;
    /// For start-up. A copy that is not installed leaves the registration of an installed one alone.
    void updateRegistrations() const;

    /// True when the extension settings, or at least System Settings, were opened. Main thread only.
    bool openExtensionManagement(RegisterFirst registerFirst) const;

private:
    [[nodiscard]] std::string_view embeddedFinderExtensionFileName() const;
    [[nodiscard]] std::vector<Path> applicationsFolders() const;
    /// Nothing when the tool did not start.
    std::optional<CommandResult> runPlugInKit(std::vector<std::string> arguments) const;
    [[nodiscard]] std::optional<CommandResult> queryRegistry() const;

    FinderServices services_;
};

} // namespace parvex::finder
