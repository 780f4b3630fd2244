#pragma once

#include "platform/api/Applications.h"
#include "platform/api/SystemEvents.h"
#include "platform/linux/x11/WindowManager.h"

namespace parvex::platform {

/// An application is a process that has a managed window. X11 cannot hide one, so we iconify its windows and remember
/// which; when any of its windows is activated, by whomever, they all come back.
class X11Applications final : public Applications {
public:
    X11Applications(WindowManager& manager, std::function<void(SystemEvent)> announce);

    [[nodiscard]] std::vector<Application> all() const override;
    [[nodiscard]] std::optional<Application> frontmost() const override;
    [[nodiscard]] bool isRunning(int processIdentifier) const override;
    void activate(int processIdentifier) override;
    bool hide(int processIdentifier) override;

    /// Whether it is iconic only because its application is hidden.
    [[nodiscard]] bool hides(const ManagedWindow& window) const;

private:
    [[nodiscard]] std::set<int> processes() const;
    void unhide(int processIdentifier);
    void activeWindowDidChange();
    void clientListDidChange();

    WindowManager& manager_;
    std::function<void(SystemEvent)> announce_;
    std::map<int, std::vector<xcb_window_t>> hiddenWindows_; ///< from the back to the front
    std::set<int> knownProcesses_;
    std::optional<int> activeProcess_;
    std::array<Subscription, 3> observers_;
};

} // namespace parvex::platform
