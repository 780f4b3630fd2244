#include "platform/linux/x11/X11Applications.h"

namespace parvex::platform {

X11Applications::X11Applications(WindowManager& manager, std::function<void(SystemEvent)> announce)
    : manager_(manager),
      announce_(std::move(announce)),
      knownProcesses_(processes()),
      activeProcess_(manager.processOf(manager.activeWindow())),
      observers_{
          manager.observe("_NET_ACTIVE_WINDOW", [this] { activeWindowDidChange(); }),
          manager.observe("_NET_CLIENT_LIST", [this] { clientListDidChange(); }),
          manager.observe("_NET_CURRENT_DESKTOP", [this] { announce_(SystemEvent::activeSpaceDidChange); }),
      } {}

std::vector<Application> X11Applications::all() const {
    std::map<int, bool> isRegularByProcess;
    for (const ManagedWindow& window : manager_.describe(manager_.stack())) {
        if (window.processIdentifier) {
            isRegularByProcess[*window.processIdentifier] |= window.belongsToApplication();
        }
    }
    std::vector<Application> applications;
    for (const auto& [process, isRegular] : isRegularByProcess) {
        applications.push_back({process, isRegular, hiddenWindows_.contains(process)});
    }
    return applications;
}

std::optional<Application> X11Applications::frontmost() const {
    const auto window = manager_.describe(manager_.activeWindow());
    if (!window || !window->processIdentifier) {
        return std::nullopt;
    }
    const int process = *window->processIdentifier;
    return Application{process, window->belongsToApplication(), hiddenWindows_.contains(process)};
}

bool X11Applications::isRunning(int processIdentifier) const {
    return processes().contains(processIdentifier);
}

void X11Applications::activate(int processIdentifier) {
    unhide(processIdentifier);
    const auto windows = manager_.applicationWindows(processIdentifier);
    // The front one, but rather one that needs neither restoring nor another desktop.
    const auto best = std::ranges::max_element(windows.rbegin(), windows.rend(), {}, [](const ManagedWindow& window) {
        return std::pair(!window.isIconic, window.isOnCurrentDesktop);
    });
    if (best != windows.rend()) {
        manager_.activate(best->id);
    }
}

bool X11Applications::hide(int processIdentifier) {
    auto windows = manager_.applicationWindows(processIdentifier);
    if (windows.empty()) {
        return false;
    }
    // Bringing back a window of another desktop would drag the user there.
    std::erase_if(windows, [](const ManagedWindow& window) { return window.isIconic || !window.isOnCurrentDesktop; });
    auto& hidden = hiddenWindows_[processIdentifier];
    for (const ManagedWindow& window : windows) {
        hidden.push_back(window.id);
        manager_.iconify(window.id);
    }
    announce_(SystemEvent::applicationDidHide);
    return true;
}

bool X11Applications::hides(const ManagedWindow& window) const {
    const auto hidden = hiddenWindows_.find(window.processIdentifier.value_or(0));
    return hidden != hiddenWindows_.end() && std::ranges::count(hidden->second, window.id) > 0;
}

std::set<int> X11Applications::processes() const {
    std::set<int> found;
    for (const xcb_window_t window : manager_.stack()) {
        if (const auto process = manager_.processOf(window)) {
            found.insert(*process);
        }
    }
    return found;
}

void X11Applications::unhide(int processIdentifier) {
    if (const auto hidden = hiddenWindows_.extract(processIdentifier)) {
        for (const xcb_window_t window : hidden.mapped()) {
            manager_.activate(window);
        }
        announce_(SystemEvent::applicationDidUnhide);
    }
}

void X11Applications::activeWindowDidChange() {
    const auto window = manager_.describe(manager_.activeWindow());
    const auto process = window ? window->processIdentifier : std::nullopt;
    // The window manager may still name a window that we have just iconified.
    if (process && !window->isIconic && window->belongsToApplication() && hiddenWindows_.contains(*process)) {
        unhide(*process);
        manager_.activate(window->id);
    }
    if (std::exchange(activeProcess_, process) != process) {
        announce_(SystemEvent::applicationDidActivate);
    }
}

void X11Applications::clientListDidChange() {
    const std::set<int> former = std::exchange(knownProcesses_, processes());
    for (const int process : former) {
        if (!knownProcesses_.contains(process)) {
            hiddenWindows_.erase(process);
            announce_(SystemEvent::applicationDidTerminate);
        }
    }
}

} // namespace parvex::platform
