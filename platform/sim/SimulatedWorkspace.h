#pragma once

#include "platform/api/Scheduler.h"
#include "platform/api/Workspace.h"

#include <map>

namespace parvex::platform {

/// A desktop on which nothing is installed or running until the test puts it there.
class SimulatedWorkspace final : public Workspace {
public:
    struct Launch {
        Path application;
        OpenOptions options;
    };

    /// What an application does when it is told to quit.
    enum class QuitBehaviour { quits, keepsRunning, cannotBeAsked };

    explicit SimulatedWorkspace(Queue& mainQueue) : mainQueue_(mainQueue) {}

    /// Takes the application out of `running`.
    void end(int processIdentifier);
    [[nodiscard]] std::vector<std::string> openedUrlTexts() const;

    bool open(const Url& url) override;
    [[nodiscard]] bool canOpen(const Url& url) const override { return !opens || opens(url); }
    void openApplication(const Path& application, const OpenOptions& options, OpenCompletion completion) override;
    void reveal(const std::vector<Path>& items) override { revealed.push_back(items); }
    bool showExtensionManagement() override { return hasExtensionManagement; }
    [[nodiscard]] std::vector<Path> applicationPaths(std::string_view bundleIdentifier) const override;
    [[nodiscard]] std::optional<Path> applicationNamed(std::string_view name) const override;
    [[nodiscard]] std::optional<InstalledApplication> applicationAt(const Path& path) const override;
    [[nodiscard]] std::optional<Bytes> applicationIcon(const Path& application, int size) const override;
    [[nodiscard]] std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) const override;
    [[nodiscard]] std::optional<RunningApplication> runningApplication(int processIdentifier) const override;
    bool terminate(int processIdentifier) override;
    bool forceTerminate(int processIdentifier) override;

    std::vector<InstalledApplication> installed;
    std::vector<RunningApplication> running;
    std::map<Path, Bytes> icons;

    /// Decides what `open` and `canOpen` answer; without it every URL opens.
    std::function<bool(const Url&)> opens;
    bool hasExtensionManagement = true;
    std::optional<std::string> launchFailure;
    /// Plays the application that was opened; runs just before the completion of a launch that succeeds.
    std::function<void(const Launch&)> onLaunch;
    QuitBehaviour whenTerminated = QuitBehaviour::quits;
    QuitBehaviour whenForceTerminated = QuitBehaviour::quits;

    // Attempts, failed ones included.
    std::vector<Url> openedUrls;
    std::vector<Launch> launches;
    std::vector<std::vector<Path>> revealed;
    std::vector<int> terminated;
    std::vector<int> forceTerminated;

private:
    bool quit(int processIdentifier, QuitBehaviour behaviour);

    Queue& mainQueue_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
