#include "platform/linux/x11/X11WindowList.h"

namespace parvex::platform {
namespace {

using Type = ManagedWindow::Type;

int layerOf(const ManagedWindow& window) {
    if (!window.belongsToApplication()) {
        return windowLayers::dock;
    }
    if (window.isModal) {
        return windowLayers::modalPanel;
    }
    return window.isKeptAbove || window.type == Type::palette ? windowLayers::floating : windowLayers::normal;
}

} // namespace

std::optional<WindowDescription> X11WindowList::description(WindowNumber window) const {
    const Descriptions described = describe({window});
    return described.empty() ? std::nullopt : std::optional(described.front());
}

std::optional<WindowList::Descriptions> X11WindowList::windowsAbove(WindowNumber window) const {
    const auto stack = manager_.stack();
    const auto place = std::find(stack.rbegin(), stack.rend(), window);
    return place != stack.rend() ? std::optional(describe({stack.rbegin(), place})) : std::nullopt;
}

std::optional<WindowList::Descriptions> X11WindowList::onScreenWindows() const {
    const auto stack = manager_.stack();
    return manager_.connection().isLost() ? std::nullopt : std::optional(describe({stack.rbegin(), stack.rend()}));
}

WindowList::Descriptions X11WindowList::describe(const std::vector<xcb_window_t>& windows) const {
    Descriptions descriptions;
    for (const ManagedWindow& window : manager_.describe(windows)) {
        if (window.isViewable && !window.isIconic && window.isOnCurrentDesktop && window.type != Type::desktop) {
            descriptions.push_back({window.processIdentifier, layerOf(window), window.opacity,
                                    screens_.toWindowSpace(window.frame), window.className});
        }
    }
    return descriptions;
}

} // namespace parvex::platform
