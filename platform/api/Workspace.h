#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"
#include "libs/foundation/Time.h"
#include "libs/foundation/Url.h"

namespace parvex::platform {

struct RunningApplication {
    int processIdentifier = 0;
    std::optional<std::string> bundleIdentifier;
    std::string name;
    std::optional<Path> bundlePath;
    std::optional<Date> launchDate;

    bool operator==(const RunningApplication&) const = default;
};

struct InstalledApplication {
    Path path;
    std::optional<std::string> bundleIdentifier;
    std::string name;
};

struct OpenOptions {
    std::vector<Url> urls;
    std::vector<std::string> arguments;
    bool activates = true;
    bool createsNewInstance = false;
};

/// The user's other applications, and the opening of things in them. The questions may be asked from any thread.
class Workspace : public Interface {
public:
    /// Called on the main thread, later, with the description of a failure or with nothing.
    using OpenCompletion = std::function<void(const std::optional<std::string>& failure)>;

    /// With whatever handles it; false when nothing does.
    virtual bool open(const Url& url) = 0;
    /// Whether something here handles it, for a control whose only use is to open it.
    [[nodiscard]] virtual bool canOpen(const Url& url) const = 0;
    /// Starts the application unless it runs, and hands it the URLs.
    virtual void openApplication(const Path& application, const OpenOptions& options, OpenCompletion completion) = 0;
    /// Shows the items selected in the file manager, and returns once it has, so that a window shown next comes up in
    /// front of the file manager's. On the main thread the program goes on meanwhile, as in a dialog.
    virtual void reveal(const std::vector<Path>& items) = 0;
    /// Shows the system's list of file manager extensions; false when it has none.
    virtual bool showExtensionManagement() = 0;

    /// Every installed copy, the preferred one first.
    [[nodiscard]] virtual std::vector<Path> applicationPaths(std::string_view bundleIdentifier) const = 0;
    /// By the name that the user knows it by, in any case.
    [[nodiscard]] virtual std::optional<Path> applicationNamed(std::string_view name) const = 0;
    [[nodiscard]] virtual std::optional<InstalledApplication> applicationAt(const Path& path) const = 0;
    /// An image file's bytes (PNG, or SVG), as near to that many pixels a side as there is one.
    [[nodiscard]] virtual std::optional<Bytes> applicationIcon(const Path& application, int size) const = 0;

    [[nodiscard]] virtual std::vector<RunningApplication>
    runningApplications(std::string_view bundleIdentifier) const = 0;
    /// Nothing once it has ended.
    [[nodiscard]] virtual std::optional<RunningApplication> runningApplication(int processIdentifier) const = 0;
    /// Asks it to quit; false when the request could not be made.
    virtual bool terminate(int processIdentifier) = 0;
    virtual bool forceTerminate(int processIdentifier) = 0;
};

} // namespace parvex::platform
