#pragma once

#include "platform/api/Bundle.h"
#include "platform/api/OpenedUrls.h"
#include "platform/api/Processes.h"
#include "platform/api/Scheduler.h"
#include "platform/api/Workspace.h"
#include "platform/linux/core/DesktopApplications.h"

#include <map>
#include <mutex>

namespace parvex::platform {

/// Knows two kinds of application: our family's ".app" bundles, and everything else by its desktop entry, whose path
/// stands for the bundle and whose desktop id for the bundle identifier. Its background jobs must end before it does.
/// Terminal and TextEdit, by name or identifier, are the desktop's default terminal and text editor.
class LinuxWorkspace final : public Workspace {
public:
    LinuxWorkspace(const FileSystem& files, Scheduler& scheduler, Processes& processes, OpenedUrls& openedUrls,
                   const Bundle& ownBundle, const Folders& folders, const DesktopFolders& desktopFolders);

    bool open(const Url& url) override;
    [[nodiscard]] bool canOpen(const Url& url) const override;
    /// A bundle that is not running gets the URLs as its last arguments. Which window comes forward is the window
    /// manager's choice, so `activates` has no effect. A terminal is started in the folders that it is given.
    void openApplication(const Path& application, const OpenOptions& options, OpenCompletion completion) override;
    void reveal(const std::vector<Path>& items) override;
    bool showExtensionManagement() override { return false; }

    [[nodiscard]] std::vector<Path> applicationPaths(std::string_view bundleIdentifier) const override;
    [[nodiscard]] std::optional<Path> applicationNamed(std::string_view name) const override;
    [[nodiscard]] std::optional<InstalledApplication> applicationAt(const Path& path) const override;
    [[nodiscard]] std::optional<Bytes> applicationIcon(const Path& application, int size) const override;

    [[nodiscard]] std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) const override;
    [[nodiscard]] std::optional<RunningApplication> runningApplication(int processIdentifier) const override;
    bool terminate(int processIdentifier) override;
    bool forceTerminate(int processIdentifier) override;

private:
    [[nodiscard]] std::optional<Bundle> bundleAt(const Path& path) const;
    [[nodiscard]] std::optional<Bundle> bundleRunning(const Path& executable) const;
    [[nodiscard]] std::vector<Path> installedBundlePaths() const;
    [[nodiscard]] std::optional<DesktopEntry> entryFor(std::string_view bundleIdentifier) const;
    [[nodiscard]] std::optional<Path> iconFile(const Path& application, int size) const;
    [[nodiscard]] RunningApplication describe(int processIdentifier, const InstalledApplication& application) const;
    [[nodiscard]] std::optional<Date> launchDate(int processIdentifier) const;

    void openBundle(const Bundle& bundle, const OpenOptions& options);
    void openEntry(const DesktopEntry& entry, const OpenOptions& options);
    void launch(const DesktopEntry& entry, const OpenOptions& options, const std::optional<Path>& workingFolder);
    /// The desktop id of the application that opens that type; empty when there is none. Asks xdg-mime again only
    /// when a file it reads or the desktop it reads for may have changed.
    [[nodiscard]] std::string defaultHandler(const std::string& mimeType) const;
    [[nodiscard]] std::string askDefaultHandler(const std::string& mimeType) const;
    /// Stands for the state of everything xdg-mime's answer depends on: equal states give equal answers.
    [[nodiscard]] std::string handlerSources() const;
    [[nodiscard]] bool hasHandler(const Url& url) const;
    [[nodiscard]] bool showInFileManager(const std::vector<Path>& items);
    [[nodiscard]] Path program(std::string_view name) const;
    bool sendSignal(int processIdentifier, int number);

    const FileSystem& files_;
    Scheduler& scheduler_;
    Processes& processes_;
    OpenedUrls& openedUrls_;
    const Bundle& ownBundle_;
    const Folders& folders_;
    const DesktopFolders& desktopFolders_;
    DesktopApplications entries_;

    struct KnownHandler {
        std::string sources;
        std::string handler;
    };
    mutable std::mutex handlersLock_;
    mutable std::map<std::string, KnownHandler, std::less<>> handlers_;
};

} // namespace parvex::platform
