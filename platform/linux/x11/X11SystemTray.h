#pragma once

#include "platform/api/SystemTray.h"
#include "platform/linux/x11/X11Connection.h"

namespace parvex::platform {

/// The system tray of the freedesktop protocol: the owner of the screen's `_NET_SYSTEM_TRAY_S<n>` selection takes
/// in an icon window through XEmbed. Without a connection there is never a tray. For the connection's thread only.
class X11SystemTray final : public SystemTray {
public:
    explicit X11SystemTray(X11Connection* connection);
    ~X11SystemTray() override;

    [[nodiscard]] bool isPresent() const override { return manager_ != XCB_WINDOW_NONE; }
    Subscription observe(std::function<void()> handler) override { return changed_.subscribe(std::move(handler)); }
    [[nodiscard]] std::unique_ptr<TrayIcon> addIcon(IconHandlers handlers) override;

private:
    class Icon;

    void handle(const xcb_generic_event_t& event);
    void findManager();
    [[nodiscard]] xcb_window_t selectionOwner();

    X11Connection* connection_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t managerMessage_ = XCB_ATOM_NONE;
    xcb_window_t manager_ = XCB_WINDOW_NONE;
    Subscription rootEvents_;
    Subscription managerEvents_;
    Subscription events_;
    Signal<> changed_;
};

} // namespace parvex::platform
