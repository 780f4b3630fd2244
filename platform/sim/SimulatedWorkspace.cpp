#include "platform/sim/SimulatedWorkspace.h"

#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::platform {

void SimulatedWorkspace::end(int processIdentifier) {
    std::erase_if(running, [&](const auto& application) { return application.processIdentifier == processIdentifier; });
}

std::vector<std::string> SimulatedWorkspace::openedUrlTexts() const {
    std::vector<std::string> texts;
    for (const Url& url : openedUrls) {
        texts.push_back(url.text());
    }
    return texts;
}

bool SimulatedWorkspace::open(const Url& url) {
    openedUrls.push_back(url);
    return canOpen(url);
}

void SimulatedWorkspace::openApplication(const Path& application, const OpenOptions& options,
                                         OpenCompletion completion) {
    launches.push_back({application, options});
    mainQueue_.post(
        lifetime_.guard([this, launch = launches.back(), failure = launchFailure, completion = std::move(completion)] {
            if (!failure && onLaunch) {
                onLaunch(launch);
            }
            if (completion) {
                completion(failure);
            }
        }));
}

std::vector<Path> SimulatedWorkspace::applicationPaths(std::string_view bundleIdentifier) const {
    std::vector<Path> paths;
    for (const InstalledApplication& application : installed) {
        if (application.bundleIdentifier == bundleIdentifier) {
            paths.push_back(application.path);
        }
    }
    return paths;
}

std::optional<Path> SimulatedWorkspace::applicationNamed(std::string_view name) const {
    const auto found =
        std::ranges::find(installed, text::lowercased(name),
                          [](const InstalledApplication& application) { return text::lowercased(application.name); });
    return found != installed.end() ? std::optional(found->path) : std::nullopt;
}

std::optional<InstalledApplication> SimulatedWorkspace::applicationAt(const Path& path) const {
    const auto found = std::ranges::find(installed, path, &InstalledApplication::path);
    return found != installed.end() ? std::optional(*found) : std::nullopt;
}

std::optional<Bytes> SimulatedWorkspace::applicationIcon(const Path& application, int /*size*/) const {
    const auto found = icons.find(application);
    return found != icons.end() ? std::optional(found->second) : std::nullopt;
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications(std::string_view bundleIdentifier) const {
    auto matching = running;
    std::erase_if(matching, [&](const auto& application) { return application.bundleIdentifier != bundleIdentifier; });
    return matching;
}

std::optional<RunningApplication> SimulatedWorkspace::runningApplication(int processIdentifier) const {
    const auto found = std::ranges::find(running, processIdentifier, &RunningApplication::processIdentifier);
    return found != running.end() ? std::optional(*found) : std::nullopt;
}

bool SimulatedWorkspace::terminate(int processIdentifier) {
    terminated.push_back(processIdentifier);
    return quit(processIdentifier, whenTerminated);
}

bool SimulatedWorkspace::forceTerminate(int processIdentifier) {
    forceTerminated.push_back(processIdentifier);
    return quit(processIdentifier, whenForceTerminated);
}

bool SimulatedWorkspace::quit(int processIdentifier, QuitBehaviour behaviour) {
    if (behaviour == QuitBehaviour::cannotBeAsked || !runningApplication(processIdentifier)) {
        return false;
    }
    if (behaviour == QuitBehaviour::quits) {
        end(processIdentifier);
    }
    return true;
}

} // namespace parvex::platform
