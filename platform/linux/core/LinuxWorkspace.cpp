#include "platform/linux/core/LinuxWorkspace.h"

#include "libs/foundation/Text.h"
#include "platform/linux/core/Bundles.h"
#include "platform/linux/core/FileManagerWindows.h"
#include "platform/linux/core/ProcessTable.h"
#include "platform/linux/core/SettingsPrograms.h"

#include <algorithm>
#include <csignal>
#include <set>

#include <fmt/format.h>

namespace parvex::platform {
namespace {

constexpr Seconds toolTimeout = 5s;
constexpr std::uint64_t iconSizeLimit = 8'388'608;
constexpr std::string_view terminalIdentifier = "com.apple.Terminal";
constexpr std::string_view textEditIdentifier = "com.apple.TextEdit";

/// An empty name counts as none.
std::optional<std::string> nameIn(const Bundle& bundle, std::string_view key) {
    auto name = bundle.text(key);
    return name && !name->empty() ? name : std::nullopt;
}

InstalledApplication installed(const Bundle& bundle) {
    const std::string name = nameIn(bundle, "CFBundleName").value_or(baseName(bundle.path));
    return {bundle.path, bundle.identifier(), nameIn(bundle, "CFBundleDisplayName").value_or(name)};
}

InstalledApplication installed(const DesktopEntry& entry) {
    return {entry.path(), entry.identifier(), entry.name()};
}

/// What the identifiers of all bundles of one family begin with: "com.example" for "com.example.Program.Part".
std::string vendorOf(const std::string& identifier) {
    const std::size_t firstDot = identifier.find('.');
    const std::size_t secondDot = identifier.find('.', firstDot + 1);
    return identifier.substr(0, secondDot != std::string::npos ? secondDot : firstDot);
}

} // namespace

LinuxWorkspace::LinuxWorkspace(const FileSystem& files, Scheduler& scheduler, Processes& processes,
                               OpenedUrls& openedUrls, const Bundle& ownBundle, const Folders& folders,
                               const DesktopFolders& desktopFolders)
    : files_(files),
      scheduler_(scheduler),
      processes_(processes),
      openedUrls_(openedUrls),
      ownBundle_(ownBundle),
      folders_(folders),
      desktopFolders_(desktopFolders),
      entries_(files, desktopFolders) {}

bool LinuxWorkspace::open(const Url& url) {
    const auto path = url.filePath();
    const auto settings = settingsCommand(url, processes_.environmentVariable("XDG_CURRENT_DESKTOP").value_or(""));
    try {
        if (!settings.empty()) {
            processes_.launchDetached(program(settings.front()), {settings.begin() + 1, settings.end()});
            return true;
        }
        if (const auto bundle = path ? bundleAt(*path) : std::nullopt) {
            openBundle(*bundle, {});
            return true;
        }
        // xdg-open may stay for as long as the application does, so its status cannot be awaited: ask beforehand.
        if (!hasHandler(url)) {
            return false;
        }
        processes_.launchDetached(program("xdg-open"), {path.value_or(url.text())});
        return true;
    } catch (const LaunchError&) {
        return false;
    }
}

bool LinuxWorkspace::canOpen(const Url& url) const {
    const auto path = url.filePath();
    const auto settings = settingsCommand(url, processes_.environmentVariable("XDG_CURRENT_DESKTOP").value_or(""));
    if (!settings.empty()) {
        return desktopFolders_.findProgram(files_, settings.front()).has_value();
    }
    return (path && bundleAt(*path)) || hasHandler(url);
}

void LinuxWorkspace::openApplication(const Path& application, const OpenOptions& options, OpenCompletion completion) {
    const auto job = [this, application, options]() -> std::optional<std::string> {
        try {
            if (const auto bundle = bundleAt(application)) {
                openBundle(*bundle, options);
            } else if (const auto entry = DesktopEntry::load(files_, application)) {
                openEntry(*entry, options);
            } else {
                throw LaunchError(application, files_.typeOf(application) ? ENOEXEC : ENOENT);
            }
            return std::nullopt;
        } catch (const LaunchError& error) {
            return error.what();
        }
    };
    scheduler_.background(job, [completion = std::move(completion)](const std::optional<std::string>& failure) {
        if (completion) {
            completion(failure);
        }
    });
}

void LinuxWorkspace::reveal(const std::vector<Path>& items) {
    const auto show = [this, items] {
        if (items.empty() || showInFileManager(items)) {
            return true;
        }
        std::set<Path> parents;
        std::ranges::transform(items, std::inserter(parents, parents.end()), parentFolder);
        try {
            for (const Path& parent : parents) {
                processes_.launchDetached(program("xdg-open"), {parent});
            }
        } catch (const LaunchError&) {
            return false;
        }
        return true;
    };
    if (!scheduler_.isOnMainQueue()) {
        show();
        return;
    }
    // The file manager raises its window as it answers. A window of ours that came up before then would end behind
    // it, so the caller goes on only once it has, while the program paints and answers meanwhile.
    const auto hasAnswered = std::make_shared<bool>(false);
    scheduler_.background(show, [hasAnswered](bool /*isShown*/) { *hasAnswered = true; });
    std::ignore = scheduler_.runMainQueueUntil([&] { return *hasAnswered; });
}

std::vector<Path> LinuxWorkspace::applicationPaths(std::string_view bundleIdentifier) const {
    std::vector<Path> paths;
    for (const Path& path : installedBundlePaths()) {
        if (const auto bundle = bundleAt(path); bundle && bundle->identifier() == bundleIdentifier) {
            paths.push_back(path);
        }
    }
    // A bundle's own desktop entry is no further copy of it.
    if (const auto entry = paths.empty() ? entryFor(bundleIdentifier) : std::nullopt) {
        paths.push_back(entry->path());
    }
    return paths;
}

std::optional<Path> LinuxWorkspace::applicationNamed(std::string_view name) const {
    const std::string key = text::lowercased(name);
    for (const Path& path : installedBundlePaths()) {
        if (text::lowercased(baseName(path)) == key && bundleAt(path)) {
            return path;
        }
    }
    const auto entry = key == "terminal"   ? entryFor(terminalIdentifier)
                       : key == "textedit" ? entryFor(textEditIdentifier)
                                           : entries_.named(name);
    return entry ? std::optional(entry->path()) : std::nullopt;
}

std::optional<InstalledApplication> LinuxWorkspace::applicationAt(const Path& path) const {
    if (const auto bundle = bundleAt(path)) {
        return installed(*bundle);
    }
    const auto entry = DesktopEntry::load(files_, path);
    return entry ? std::optional(installed(*entry)) : std::nullopt;
}

std::optional<Bytes> LinuxWorkspace::applicationIcon(const Path& application, int size) const {
    const auto file = iconFile(application, size);
    return file ? files_.tryRead(*file, iconSizeLimit, Links::follow) : std::nullopt;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications(std::string_view bundleIdentifier) const {
    const auto entry = entries_.withIdentifier(bundleIdentifier);
    // Every window shortcut asks after a rival that is not there, and reading the process table takes milliseconds.
    if (!entry && !bundleIdentifier.starts_with(vendorOf(ownBundle_.identifier().value_or("")))) {
        return {};
    }
    const auto entryExecutable = entry ? entries_.executable(*entry) : std::nullopt;
    std::vector<RunningApplication> running;
    for (const int process : process_table::identifiers(files_)) {
        const auto executable = process_table::executable(files_, process);
        if (!executable) {
            continue;
        }
        if (const auto bundle = bundleRunning(*executable); bundle && bundle->identifier() == bundleIdentifier) {
            running.push_back(describe(process, installed(*bundle)));
        } else if (executable == entryExecutable) {
            running.push_back(describe(process, installed(*entry)));
        }
    }
    // The oldest first: an application's helper processes run the same file, and start after it.
    std::ranges::sort(running, {}, [](const RunningApplication& application) {
        return std::pair(application.launchDate, application.processIdentifier);
    });
    return running;
}

std::optional<RunningApplication> LinuxWorkspace::runningApplication(int processIdentifier) const {
    const auto executable = process_table::executable(files_, processIdentifier);
    if (!executable) {
        return std::nullopt;
    }
    if (const auto bundle = bundleRunning(*executable)) {
        return describe(processIdentifier, installed(*bundle));
    }
    if (const auto entry = entries_.withExecutable(*executable)) {
        return describe(processIdentifier, installed(*entry));
    }
    return RunningApplication{.processIdentifier = processIdentifier,
                              .name = lastComponent(*executable),
                              .launchDate = launchDate(processIdentifier)};
}

bool LinuxWorkspace::terminate(int processIdentifier) {
    return sendSignal(processIdentifier, SIGTERM);
}

bool LinuxWorkspace::forceTerminate(int processIdentifier) {
    return sendSignal(processIdentifier, SIGKILL);
}

std::optional<Bundle> LinuxWorkspace::bundleAt(const Path& path) const {
    return pathExtension(path) == "app" ? loadBundle(files_, path) : std::nullopt;
}

std::optional<Bundle> LinuxWorkspace::bundleRunning(const Path& executable) const {
    if (!text::contains(executable.native(), "/Contents/MacOS/")) {
        return std::nullopt;
    }
    // Installed by an update, the program runs from the version that the bundle's link leads to.
    const Path folder = executable.parent_path().parent_path().parent_path();
    const Path path = pathExtension(folder) == "app" ? folder : files_.linkedPath(folder);
    auto bundle = pathExtension(path) == "app" ? loadBundle(files_, folder) : std::nullopt;
    if (!bundle || bundle->executable() != executable) {
        return std::nullopt;
    }
    bundle->path = path;
    return bundle;
}

std::vector<Path> LinuxWorkspace::installedBundlePaths() const {
    const Path own = enclosingApplication(ownBundle_.path);
    const Path ownFolder = files_.resolved(own);
    std::vector<Path> paths{own};
    try {
        for (const std::string& name : files_.list(folders_.applications)) {
            if (const Path path = folders_.applications / name;
                !name.starts_with('.') && files_.resolved(path) != ownFolder) {
                paths.push_back(path);
            }
        }
    } catch (const FileError&) {
        return {own};
    }
    return paths;
}

std::optional<DesktopEntry> LinuxWorkspace::entryFor(std::string_view bundleIdentifier) const {
    if (bundleIdentifier == terminalIdentifier) {
        return entries_.defaultTerminal();
    }
    if (bundleIdentifier == textEditIdentifier) {
        const auto editor = entries_.withIdentifier(defaultHandler("text/plain"));
        return editor ? editor : entries_.firstInCategory("TextEditor");
    }
    return entries_.withIdentifier(bundleIdentifier);
}

std::optional<Path> LinuxWorkspace::iconFile(const Path& application, int size) const {
    if (const auto bundle = bundleAt(application)) {
        const std::string name = baseName(bundle->text("CFBundleIconFile").value_or("AppIcon"));
        const Path drawing = bundle->resources() / (name + ".svg");
        return files_.typeOf(drawing) ? drawing : bundle->resources() / (name + ".png");
    }
    const auto entry = DesktopEntry::load(files_, application);
    return entry ? entries_.iconFile(*entry, size) : std::nullopt;
}

RunningApplication LinuxWorkspace::describe(int processIdentifier, const InstalledApplication& application) const {
    return {processIdentifier, application.bundleIdentifier, application.name, application.path,
            launchDate(processIdentifier)};
}

std::optional<Date> LinuxWorkspace::launchDate(int processIdentifier) const {
    const auto start = process_table::startSinceBoot(files_, processIdentifier);
    return start ? std::optional(scheduler_.clock().bootDate() + *start) : std::nullopt;
}

void LinuxWorkspace::openBundle(const Bundle& bundle, const OpenOptions& options) {
    if (const auto identifier = bundle.identifier(); identifier && !options.createsNewInstance) {
        // Another copy may belong to another session; where it does not, the instance lock settles it.
        const auto isThisCopy = [this, path = files_.resolved(bundle.path)](const RunningApplication& application) {
            return application.bundlePath && files_.resolved(*application.bundlePath) == path;
        };
        if (options.urls.empty() ? std::ranges::any_of(runningApplications(*identifier), isThisCopy)
                                 : openedUrls_.deliver(*identifier, options.urls)) {
            return;
        }
    }
    std::vector<std::string> arguments = options.arguments;
    std::ranges::transform(options.urls, std::back_inserter(arguments), &Url::text);
    processes_.launchDetached(bundle.executable(), arguments);
}

void LinuxWorkspace::openEntry(const DesktopEntry& entry, const OpenOptions& options) {
    if (options.urls.empty() || !entry.isInCategory(DesktopApplications::terminalCategory)) {
        launch(entry, options, std::nullopt);
        return;
    }
    // Terminals agree on no option for the folder, and some would run a path as a command.
    for (const Url& url : options.urls) {
        const Path item = url.filePath().value_or("");
        if (!files_.typeOf(item, Links::follow)) {
            throw LaunchError(url.text(), ENOENT);
        }
        launch(entry, {.arguments = options.arguments}, files_.isFolder(item) ? item : parentFolder(item));
    }
}

void LinuxWorkspace::launch(const DesktopEntry& entry, const OpenOptions& options,
                            const std::optional<Path>& workingFolder) {
    auto lines = entry.commandLines(options.urls, options.arguments);
    if (lines.empty()) {
        throw LaunchError(entry.path(), ENOEXEC);
    }
    for (auto& line : lines) {
        if (entry.value("Terminal") == "true") {
            line.insert(line.begin(), {"x-terminal-emulator", "-e"});
        }
        line.front() = program(line.front());
        if (workingFolder) {
            line.insert(line.begin(), {"/bin/sh", "-c", R"(cd "$0" && exec "$@")", *workingFolder});
        }
        processes_.launchDetached(line.front(), {line.begin() + 1, line.end()});
    }
}

std::string LinuxWorkspace::defaultHandler(const std::string& mimeType) const {
    // Looking at what the answer depends on takes a few dozen stat calls, the script that gives it tens of
    // milliseconds.
    std::string sources = handlerSources();
    {
        const std::scoped_lock lock(handlersLock_);
        if (const auto known = handlers_.find(mimeType); known != handlers_.end() && known->second.sources == sources) {
            return known->second.handler;
        }
    }
    // Two callers may both ask; the state taken before asking keeps an answer from outliving a change made meanwhile.
    std::string handler = askDefaultHandler(mimeType);
    const std::scoped_lock lock(handlersLock_);
    handlers_.insert_or_assign(mimeType, KnownHandler{std::move(sources), handler});
    return handler;
}

std::string LinuxWorkspace::handlerSources() const {
    const auto variable = [&](std::string_view name, std::string_view fallback = {}) {
        const auto value = processes_.environmentVariable(name);
        return value && !value->empty() ? *value : std::string(fallback);
    };
    const std::string home = variable("HOME");
    const std::string desktops = variable("XDG_CURRENT_DESKTOP");
    const std::string menuPrefix = variable("XDG_MENU_PREFIX");
    // Without a desktop named, xdg-mime guesses one from these.
    std::string sources = fmt::format("{}\n{}\n{}\n{}\n{}\n", desktops, menuPrefix, variable("KDE_SESSION_VERSION"),
                                      variable("KDE_FULL_SESSION"), variable("DESKTOP_SESSION"));
    const auto add = [&](const Path& path) {
        sources += path.native();
        try {
            if (const auto status = files_.status(path, Links::follow)) {
                sources += fmt::format(" {} {} {} {} {}\n", static_cast<int>(status->type), status->size,
                                       status->modified.time_since_epoch().count(), status->device, status->inode);
            } else {
                sources += " -\n";
            }
        } catch (const FileError&) {
            sources += " ?\n";
        }
    };
    // Each folder's mimeapps.list comes after the desktop-specific ones, which are named in lower case.
    std::vector<std::string> listNames;
    for (const std::string_view desktop : text::split(desktops, ':', text::EmptyPieces::drop)) {
        listNames.push_back(text::lowercased(desktop) + "-mimeapps.list");
    }
    listNames.emplace_back("mimeapps.list");
    const auto folders = [&](std::string_view user, std::string_view userFallback, std::string_view system,
                             std::string_view systemFallback) {
        std::vector<Path> paths{variable(user, home + std::string(userFallback))};
        const std::string systemFolders = variable(system, systemFallback);
        for (const std::string_view folder : text::split(systemFolders, ':', text::EmptyPieces::drop)) {
            paths.emplace_back(folder);
        }
        return paths;
    };
    for (const Path& folder : folders("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg")) {
        for (const std::string& name : listNames) {
            add(folder / name);
        }
    }
    for (const Path& folder :
         folders("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share/:/usr/share/")) {
        // The folder's own time changes as desktop entries come and go, which the answer checks for.
        add(folder / "applications");
        for (const std::string& name : listNames) {
            add(folder / "applications" / name);
        }
        for (const std::string& prefix : std::set<std::string>{menuPrefix, ""}) {
            add(folder / "applications" / (prefix + "defaults.list"));
            add(folder / "applications" / (prefix + "mimeinfo.cache"));
        }
    }
    return sources;
}

std::string LinuxWorkspace::askDefaultHandler(const std::string& mimeType) const {
    try {
        const auto answer = processes_.run(
            {.executable = program("xdg-mime"), .arguments = {"query", "default", mimeType}, .timeout = toolTimeout});
        const std::string_view name = text::trimmed(answer.output.bytes);
        return answer.succeeded() && !name.empty() ? baseName(name) : std::string();
    } catch (const LaunchError&) {
        return {};
    }
}

bool LinuxWorkspace::hasHandler(const Url& url) const {
    if (url.isFile()) {
        const auto path = url.filePath();
        return path && path->is_absolute() && files_.typeOf(*path, Links::follow);
    }
    // xdg-mime names the handler of a stale list too, whose entry or program is gone; xdg-open then fails late.
    const auto handler = entries_.withIdentifier(defaultHandler("x-scheme-handler/" + text::lowercased(url.scheme)));
    const auto lines = handler ? handler->commandLines({url}) : std::vector<DesktopEntry::CommandLine>();
    return !lines.empty() && desktopFolders_.findProgram(files_, lines.front().front());
}

bool LinuxWorkspace::showInFileManager(const std::vector<Path>& items) {
    std::vector<std::string> urls;
    for (const Path& item : items) {
        // dbus-send splits an array at commas.
        urls.push_back(text::replacingAll(Url::fromPath(item).text(), ",", "%2C"));
    }
    const auto showItems = [&](const std::string& name, const std::string& path, const std::string& interface) {
        return processes_.run({
            .executable = program("dbus-send"),
            .arguments = {"--session", "--print-reply", "--dest=" + name, path, interface + ".ShowItems",
                          "array:string:" + text::joined(urls, ","), "string:"},
            .timeout = toolTimeout,
        });
    };
    try {
        // The file manager's own ways open a new window every time, so our plug-in first shows them in a window of
        // the file manager that shows their folder already, where the request came from, or else leaves them on the
        // desktop, which shows the files of its folder.
        for (const char* name : {file_manager_windows::busName, file_manager_windows::desktopBusName}) {
            if (showItems(name, file_manager_windows::objectPath, file_manager_windows::interfaceName).succeeded()) {
                return true;
            }
        }
        const auto result =
            showItems("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1");
        // A file manager that is slow to start still shows them.
        return result.succeeded() || result.ending == ProcessResult::Ending::timedOut;
    } catch (const LaunchError&) {
        return false;
    }
}

Path LinuxWorkspace::program(std::string_view name) const {
    const auto path = desktopFolders_.findProgram(files_, name);
    if (!path) {
        throw LaunchError(name, ENOENT);
    }
    return *path;
}

bool LinuxWorkspace::sendSignal(int processIdentifier, int number) {
    // This also keeps out 0 and negative numbers, which would name whole groups of processes.
    return process_table::executable(files_, processIdentifier) && kill(processIdentifier, number) == 0;
}

} // namespace parvex::platform
