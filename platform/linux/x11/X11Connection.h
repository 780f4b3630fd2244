#pragma once

#include "platform/linux/core/RunLoop.h"

#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <xcb/xcb.h>

namespace parvex::platform {

struct XcbFree {
    void operator()(void* memory) const { std::free(memory); }
};

/// A reply, an error or an event. A reply is null when the request failed or the server is gone.
template <class Type>
using XcbPointer = std::unique_ptr<Type, XcbFree>;

/// The event as that type, when it has that number, whether the server or another client sent it.
template <class Event>
[[nodiscard]] const Event* eventAs(const xcb_generic_event_t& event, int number) {
    constexpr int withoutSentFlag = 0x7F;
    return (event.response_type & withoutSentFlag) == number ? reinterpret_cast<const Event*>(&event) : nullptr;
}

/// A connection of our own to the X server, whose events arrive through a run loop. For that loop's thread only.
/// Once the server is lost every request fails, and nothing wakes the loop any more.
///
/// Whatever reads or writes the socket may move events into xcb's queue, where the loop cannot see them. So wait for
/// replies and flush through this class, never through xcb directly.
class X11Connection {
public:
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;

    /// Null when there is no such server. Without a name it is the one in DISPLAY.
    [[nodiscard]] static std::unique_ptr<X11Connection> open(RunLoop& runLoop,
                                                             const std::optional<std::string>& display = {});

    [[nodiscard]] xcb_connection_t* get() const { return connection_.get(); }
    [[nodiscard]] const xcb_screen_t& screen() const { return screen_; }
    [[nodiscard]] int screenNumber() const { return screenNumber_; }
    [[nodiscard]] xcb_window_t root() const { return screen_.root; }
    [[nodiscard]] bool isLost() const { return xcb_connection_has_error(get()) != 0; }

    [[nodiscard]] xcb_atom_t atom(std::string_view name);
    /// Asks for all of them at once, so that those that `atom` and `extension` are asked for later have their
    /// answers on the way: one round trip in place of one each.
    void prefetch(std::initializer_list<std::string_view> atomNames,
                  std::initializer_list<xcb_extension_t*> extensions = {});
    /// Nothing when the server lacks it. Ask first: a request to a missing extension ends the connection.
    [[nodiscard]] std::optional<xcb_query_extension_reply_t> extension(xcb_extension_t& identifier);

    /// `reply(xcb_get_geometry_reply, xcb_get_geometry(get(), window))`
    template <class Reply, class Cookie>
    XcbPointer<Reply> reply(Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        xcb_generic_error_t* error = nullptr;
        XcbPointer<Reply> received(receive(get(), cookie, &error));
        const XcbPointer<xcb_generic_error_t> dropped(error);
        collectQueuedEvents();
        return received;
    }

    /// Waits for the outcome of a `_checked` request. The errors of unchecked ones are dropped.
    bool succeeded(xcb_void_cookie_t cookie);
    void flush();

    /// In two steps, so that many properties take one round trip.
    [[nodiscard]] xcb_get_property_cookie_t requestProperty(xcb_window_t window, std::string_view name);
    /// Empty when the window or the property is missing, or holds something else.
    [[nodiscard]] std::vector<std::uint32_t> numbers(xcb_get_property_cookie_t cookie);
    [[nodiscard]] std::string text(xcb_get_property_cookie_t cookie);
    [[nodiscard]] std::vector<std::uint32_t> numbers(xcb_window_t window, std::string_view name);

    /// Adds to the core events that a window sends us, for as long as the subscription is held.
    Subscription selectEvents(xcb_window_t window, std::uint32_t mask);
    /// Handlers run from the loop, never inside another call. They must not destroy the connection.
    Subscription observeEvents(EventHandler handler) { return events_.subscribe(std::move(handler)); }
    Subscription observeLoss(std::function<void()> handler) { return lost_.subscribe(std::move(handler)); }
    /// Sends what is unsent, and blocks until an event that comes after this call matches, or the time is up. The
    /// handlers still hear of every event later.
    bool waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& matches, Seconds limit);

private:
    using Handle = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

    X11Connection(RunLoop& runLoop, Handle connection, int screenNumber);

    void applyEventMask(xcb_window_t window);
    void collectQueuedEvents();
    void dispatch();

    RunLoop& runLoop_;
    Handle connection_;
    int screenNumber_;
    const xcb_screen_t& screen_; ///< within the setup, where its visuals follow it
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    std::map<std::string, xcb_intern_atom_cookie_t, std::less<>> pendingAtoms_;
    std::map<xcb_window_t, std::multiset<std::uint32_t>> eventMasks_;
    std::deque<XcbPointer<xcb_generic_event_t>> pendingEvents_;
    bool isDispatchPosted_ = false;
    Signal<xcb_generic_event_t> events_;
    Signal<> lost_;
    Subscription watch_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
