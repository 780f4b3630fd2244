#include "ParvexPro/windows/AppFocusTargetController.h"

#include "ParvexPro/windows/BoundedDefaults.h"

#include <algorithm>

namespace parvex::windows {
namespace {

constexpr std::string_view defaultsKey = "parvexPro.appFocusTargets.v1";
constexpr std::size_t maximumStoredBytes = 16384;
constexpr int slotCount = 5;

bool isValidSlot(std::int64_t slot) {
    return slot >= 1 && slot <= slotCount;
}

std::string applicationDisplayName(const Path& path, const std::optional<platform::InstalledApplication>& installed) {
    if (installed && !installed->name.empty()) {
        return installed->name;
    }
    return pathExtension(path) == "app" ? baseName(path) : lastComponent(path);
}

} // namespace

AppFocusTargetController::AppFocusTargetController(platform::Defaults& defaults,
                                                   platform::NotificationCenter& notifications,
                                                   platform::Workspace& workspace, platform::Applications& applications)
    : defaults_(defaults), notifications_(notifications), workspace_(workspace), applications_(applications) {
    loadFocusTargets();
}

std::optional<AppFocusTarget> AppFocusTargetController::target(int slot) const {
    const auto found = targetsBySlot_.find(slot);
    return found != targetsBySlot_.end() ? std::optional(found->second) : std::nullopt;
}

void AppFocusTargetController::setTarget(const Path& application, int slot) {
    if (!isValidSlot(slot)) {
        return;
    }
    const Path path = standardized(application);
    const auto installed = workspace_.applicationAt(path);
    targetsBySlot_[slot] = {.slot = slot,
                            .displayName = applicationDisplayName(path, installed),
                            .bundleIdentifier = installed ? installed->bundleIdentifier : std::nullopt,
                            .applicationPath = path.string()};
    saveFocusTargets();
    notifications_.post(appFocusTargetsDidChange);
}

void AppFocusTargetController::clearTarget(int slot) {
    if (targetsBySlot_.erase(slot) > 0) {
        saveFocusTargets();
        notifications_.post(appFocusTargetsDidChange);
    }
}

bool AppFocusTargetController::toggleApplication(int slot) {
    const auto chosen = target(slot);
    if (!chosen) {
        return false;
    }
    const auto running = chosen->bundleIdentifier ? workspace_.runningApplications(*chosen->bundleIdentifier)
                                                  : std::vector<platform::RunningApplication>();
    if (running.empty()) {
        return openApplication(*chosen);
    }
    const auto frontmost = applications_.frontmost();
    if (frontmost && std::ranges::count(running, frontmost->processIdentifier,
                                        &platform::RunningApplication::processIdentifier) > 0) {
        return applications_.hide(frontmost->processIdentifier);
    }
    applications_.activate(running.front().processIdentifier);
    return true;
}

void AppFocusTargetController::loadFocusTargets() {
    using Targets = std::vector<AppFocusTarget>;
    for (const auto& stored : loadBounded<Targets>(defaults_, defaultsKey, maximumStoredBytes).value_or(Targets())) {
        if (isValidSlot(stored.slot)) {
            targetsBySlot_[stored.slot] = stored;
        }
    }
}

void AppFocusTargetController::saveFocusTargets() {
    std::vector<AppFocusTarget> targets;
    for (const auto& [slot, target] : targetsBySlot_) {
        targets.push_back(target);
    }
    saveBounded(defaults_, defaultsKey, targets, maximumStoredBytes);
}

bool AppFocusTargetController::openApplication(const AppFocusTarget& target) {
    // The application may have moved since it was chosen.
    auto paths = target.bundleIdentifier ? workspace_.applicationPaths(*target.bundleIdentifier) : std::vector<Path>();
    if (target.applicationPath) {
        paths.emplace_back(*target.applicationPath);
    }
    if (paths.empty()) {
        return false;
    }
    workspace_.openApplication(paths.front(), {.activates = true}, [](const auto& /*failure*/) {});
    return true;
}

} // namespace parvex::windows
