#pragma once

#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/XSettings.h"

namespace parvex::platform {

/// The settings that the desktop's settings manager publishes on the first screen, kept up to date as the manager
/// changes them, goes away or is replaced. For the connection's thread only.
class XSettingsWatcher {
public:
    explicit XSettingsWatcher(X11Connection& connection);

    /// Nothing while no manager runs, or while it publishes a damaged list.
    [[nodiscard]] const std::optional<XSettings>& settings() const { return settings_; }
    /// The handler runs after the settings have changed.
    Subscription observe(std::function<void()> handler) { return changed_.subscribe(std::move(handler)); }

private:
    void handle(const xcb_generic_event_t& event);
    void findManager();
    void read();
    void update(std::optional<XSettings> settings);

    X11Connection& connection_;
    xcb_atom_t selection_;
    xcb_atom_t property_;
    xcb_atom_t managerMessage_;
    xcb_window_t manager_ = XCB_WINDOW_NONE;
    Subscription rootEvents_;
    Subscription managerEvents_;
    Subscription events_;
    std::optional<XSettings> settings_;
    Signal<> changed_;
};

} // namespace parvex::platform
