#pragma once

#include "libs/foundation/Geometry.h"
#include "platform/linux/x11/X11Connection.h"

namespace parvex::platform {

/// A window that the window manager manages, as it is at one moment.
struct ManagedWindow {
    enum class Type { normal, unspecified, dialog, palette, popup, dock, desktop };

    xcb_window_t id = XCB_NONE;
    std::optional<int> processIdentifier;
    std::string className;
    Type type = Type::unspecified;
    xcb_window_t transientFor = XCB_NONE;
    Rect frame;   ///< on the root window, with the decorations and without a shadow of its own drawing
    Size size;    ///< of the window proper, shadow included
    Point shadow; ///< how far that reaches to the left and above
    double opacity = 1;
    bool isViewable = false;
    bool isOnCurrentDesktop = true;
    bool isIconic = false;
    bool isMaximized = false; ///< in either direction
    bool isFullScreen = false;
    bool isModal = false;
    bool isKeptAbove = false;

    /// A panel, the background or a notification is part of the desktop instead.
    [[nodiscard]] bool belongsToApplication() const {
        return type != Type::popup && type != Type::dock && type != Type::desktop;
    }
};

/// Whichever window manager runs, through the Extended Window Manager Hints. It takes requests in its own time, so
/// every question here first waits until it has dealt with those we made.
class WindowManager {
public:
    using Words = std::array<std::uint32_t, 5>;

    /// Says that a request comes straight from the user, so that focus-stealing prevention lets it pass.
    static constexpr std::uint32_t sourceIsPager = 2;

    explicit WindowManager(X11Connection& connection);

    [[nodiscard]] X11Connection& connection() const { return connection_; }

    /// From the back to the front.
    [[nodiscard]] std::vector<xcb_window_t> stack();
    [[nodiscard]] xcb_window_t activeWindow();
    [[nodiscard]] std::optional<int> processOf(xcb_window_t window);
    /// In one round trip, and without those that are gone.
    [[nodiscard]] std::vector<ManagedWindow> describe(const std::vector<xcb_window_t>& windows);
    [[nodiscard]] std::optional<ManagedWindow> describe(xcb_window_t window);
    /// From the back to the front.
    [[nodiscard]] std::vector<ManagedWindow> applicationWindows(int processIdentifier);

    /// False when the server is gone.
    bool request(xcb_window_t window, std::string_view message, const Words& words);
    void activate(xcb_window_t window);
    void iconify(xcb_window_t window);
    /// Waits, though not for long, until it has dealt with our requests.
    void settle();

    /// For a property of the root window.
    Subscription observe(std::string_view property, std::function<void()> handler);
    /// The handler hears every event of the connection, and the window adds those of its place, size and mapping.
    Subscription observeStructure(xcb_window_t window, X11Connection::EventHandler handler);

private:
    struct Inquiry;

    [[nodiscard]] Inquiry inquire(xcb_window_t window);
    [[nodiscard]] std::optional<ManagedWindow> answer(const Inquiry& inquiry, std::optional<std::uint32_t> desktop);
    [[nodiscard]] ManagedWindow::Type typeOf(const std::vector<std::uint32_t>& types, xcb_window_t transientFor);
    [[nodiscard]] std::optional<int> readProcess(xcb_window_t window);

    X11Connection& connection_;
    bool knowsClients_;
    xcb_window_t echoWindow_;
    std::uint32_t echoWidth_ = 1;
    bool hasOpenRequests_ = false;
    std::map<xcb_window_t, std::optional<int>> processes_;
    Subscription rootEvents_;
    Subscription echoEvents_;
    Subscription clientListChanges_;
};

} // namespace parvex::platform
