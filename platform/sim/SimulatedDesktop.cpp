#include "platform/sim/SimulatedDesktop.h"

#include <algorithm>

namespace parvex::platform {
namespace {

WindowDescription describe(const SimulatedDesktop::WindowState& window) {
    return {.ownerProcessIdentifier = window.processIdentifier,
            .layer = windowLayers::normal,
            .alpha = 1,
            .bounds = window.frame.inset(-window.shadow, -window.shadow)};
}

} // namespace

Window SimulatedDesktop::open(int processIdentifier, const Rect& frame) {
    if (!isRunning(processIdentifier)) {
        workspace_.running.push_back({.processIdentifier = processIdentifier});
    }
    const Window window{++lastNumber_};
    windows_.insert(windows_.begin(), {window, processIdentifier, frame});
    announce(applicationEvents_[processIdentifier], WindowEvent::windowCreated);
    focus(window);
    activate(processIdentifier);
    return window;
}

void SimulatedDesktop::close(Window window) {
    std::erase_if(windows_, [window](const WindowState& each) { return each.handle == window; });
    announce(windowEvents_[window], WindowEvent::destroyed);
}

void SimulatedDesktop::drag(Window window, const Rect& frame) {
    const Rect former = std::exchange(state(window).frame, frame);
    announce(windowEvents_[window], former.size() == frame.size() ? WindowEvent::moved : WindowEvent::resized);
}

SimulatedDesktop::WindowState& SimulatedDesktop::state(Window window) {
    const auto found = std::ranges::find(windows_, window, &WindowState::handle);
    if (found == windows_.end()) {
        throw std::logic_error("The window is gone.");
    }
    return *found;
}

std::optional<Window> SimulatedDesktop::activeWindow() const {
    return frontmostProcess ? windowOfApplication(*frontmostProcess, WindowRole::focused).window : std::nullopt;
}

bool SimulatedDesktop::isObserved() const {
    const auto isHeard = [](const auto& entry) { return entry.second.hasSubscribers(); };
    return std::ranges::any_of(applicationEvents_, isHeard) || std::ranges::any_of(windowEvents_, isHeard);
}

std::vector<Application> SimulatedDesktop::all() const {
    std::vector<Application> applications;
    for (const RunningApplication& running : workspace_.running) {
        applications.push_back(application(running.processIdentifier));
    }
    return applications;
}

std::optional<Application> SimulatedDesktop::frontmost() const {
    const bool exists = frontmostProcess && isRunning(*frontmostProcess);
    return exists ? std::optional(application(*frontmostProcess)) : std::nullopt;
}

bool SimulatedDesktop::isRunning(int processIdentifier) const {
    return workspace_.runningApplication(processIdentifier).has_value();
}

void SimulatedDesktop::activate(int processIdentifier) {
    frontmostProcess = processIdentifier;
    hiddenProcesses.erase(processIdentifier);
    if (const auto window = activeWindow()) {
        raise(*window);
    }
    announce(SystemEvent::applicationDidActivate);
}

bool SimulatedDesktop::hide(int processIdentifier) {
    hiddenProcesses.insert(processIdentifier);
    if (frontmostProcess == processIdentifier) {
        frontmostProcess.reset();
    }
    announce(SystemEvent::applicationDidHide);
    return isRunning(processIdentifier);
}

WindowLookup SimulatedDesktop::windowOfApplication(int processIdentifier, WindowRole role) const {
    const bool hasOwnMain = role == WindowRole::main && mainWindows.contains(processIdentifier);
    const auto& windows = hasOwnMain ? mainWindows : focusedWindows_;
    const auto found = windows.find(processIdentifier);
    if (found == windows.end() || read(found->second) == nullptr) {
        return {.status = WindowLookup::noSuchWindow};
    }
    return {found->second};
}

std::vector<Window> SimulatedDesktop::windowsOfApplication(int processIdentifier) const {
    ++windowReadCount;
    std::vector<Window> windows;
    for (const WindowState& window : windows_) {
        if (window.processIdentifier == processIdentifier) {
            windows.push_back(window.handle);
        }
    }
    return windows;
}

std::optional<Rect> SimulatedDesktop::windowFrame(Window window) const {
    const WindowState* found = read(window);
    return found != nullptr ? std::optional(found->frame) : std::nullopt;
}

std::optional<WindowNumber> SimulatedDesktop::windowNumber(Window window) const {
    const WindowState* found = read(window);
    return found != nullptr && found->hasNumber ? std::optional(static_cast<WindowNumber>(window)) : std::nullopt;
}

std::optional<WindowKind> SimulatedDesktop::windowKind(Window window) const {
    const WindowState* found = read(window);
    return found != nullptr ? std::optional(found->kind) : std::nullopt;
}

bool SimulatedDesktop::isWindowMinimized(Window window) const {
    const WindowState* found = read(window);
    return found != nullptr && found->isMinimized;
}

bool SimulatedDesktop::setSize(Window window, Size size) {
    writes.emplace_back("size");
    const WindowState* found = find(window);
    if (found != nullptr) {
        drag(window, {found->frame.x, found->frame.y, size.width, size.height});
    }
    return found != nullptr;
}

bool SimulatedDesktop::setPosition(Window window, Point position) {
    writes.emplace_back("position");
    const WindowState* found = find(window);
    if (found == nullptr || found->refusesPosition) {
        return false;
    }
    drag(window, {position.x, position.y, found->frame.width, found->frame.height});
    return true;
}

void SimulatedDesktop::unminimize(Window window) {
    if (find(window) != nullptr && std::exchange(state(window).isMinimized, false)) {
        announce(windowEvents_[window], WindowEvent::deminiaturized);
    }
}

void SimulatedDesktop::focus(Window window) {
    if (const WindowState* found = find(window)) {
        focusedWindows_[found->processIdentifier] = window;
        announce(applicationEvents_[found->processIdentifier], WindowEvent::focusedWindowChanged);
    }
}

void SimulatedDesktop::raise(Window window) {
    std::ranges::stable_partition(windows_, [window](const WindowState& each) { return each.handle == window; });
}

Subscription SimulatedDesktop::observeApplication(int processIdentifier, EventHandler handler) {
    return applicationEvents_[processIdentifier].subscribe(std::move(handler));
}

Subscription SimulatedDesktop::observeWindow(Window window, EventHandler handler) {
    return windowEvents_[window].subscribe(std::move(handler));
}

std::optional<WindowDescription> SimulatedDesktop::description(WindowNumber window) const {
    ++descriptionCount;
    const WindowState* found = find(Window{window});
    return found != nullptr ? std::optional(describe(*found)) : std::nullopt;
}

std::optional<WindowList::Descriptions> SimulatedDesktop::windowsAbove(WindowNumber window) const {
    return describeDownTo(Window{window});
}

std::optional<WindowList::Descriptions> SimulatedDesktop::onScreenWindows() const {
    return describeDownTo(std::nullopt);
}

const SimulatedDesktop::WindowState* SimulatedDesktop::find(Window window) const {
    const auto found = std::ranges::find(windows_, window, &WindowState::handle);
    return found != windows_.end() && isRunning(found->processIdentifier) ? &*found : nullptr;
}

const SimulatedDesktop::WindowState* SimulatedDesktop::read(Window window) const {
    ++windowReadCount;
    return find(window);
}

Application SimulatedDesktop::application(int processIdentifier) const {
    return {.processIdentifier = processIdentifier,
            .isRegular = !accessoryProcesses.contains(processIdentifier),
            .isHidden = hiddenProcesses.contains(processIdentifier)};
}

WindowList::Descriptions SimulatedDesktop::describeDownTo(std::optional<Window> window) const {
    ++listCount;
    Descriptions descriptions = panels;
    for (auto each = windows_.begin(); each != windows_.end() && each->handle != window; ++each) {
        const int owner = each->processIdentifier;
        if (!each->isMinimized && !hiddenProcesses.contains(owner) && isRunning(owner)) {
            descriptions.push_back(describe(*each));
        }
    }
    return descriptions;
}

void SimulatedDesktop::announce(SystemEvent event) {
    mainQueue_.post(lifetime_.guard([this, event] { systemEvents_.send(event); }));
}

void SimulatedDesktop::announce(Signal<WindowEvent>& signal, WindowEvent event) {
    mainQueue_.post(lifetime_.guard([&signal, event] { signal.emit(event); }));
}

} // namespace parvex::platform
