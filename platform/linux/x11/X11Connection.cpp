#include "platform/linux/x11/X11Connection.h"

#include <numeric>

#include <poll.h>

namespace parvex::platform {
namespace {

/// In units of four bytes. Any client can write any property, so none is read without a bound.
constexpr std::uint32_t propertyLengthLimit = 16'384;

const xcb_screen_t& screenOf(xcb_connection_t* connection, int number) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; number > 0; --number) {
        xcb_screen_next(&screens);
    }
    return *screens.data;
}

template <class Container>
Container valuesOf(const XcbPointer<xcb_get_property_reply_t>& reply) {
    using Item = Container::value_type;
    if (!reply || reply->format != 8 * sizeof(Item)) {
        return {};
    }
    const auto* first = static_cast<const Item*>(xcb_get_property_value(reply.get()));
    return Container(first, first + reply->value_len);
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(RunLoop& runLoop, const std::optional<std::string>& display) {
    int screenNumber = 0;
    Handle connection(xcb_connect(display ? display->c_str() : nullptr, &screenNumber), xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(runLoop, std::move(connection), screenNumber));
}

X11Connection::X11Connection(RunLoop& runLoop, Handle connection, int screenNumber)
    : runLoop_(runLoop),
      connection_(std::move(connection)),
      screenNumber_(screenNumber),
      screen_(screenOf(get(), screenNumber)),
      watch_(runLoop.watch(xcb_get_file_descriptor(get()), [this] { dispatch(); })) {}

xcb_atom_t X11Connection::atom(std::string_view name) {
    if (const auto known = atoms_.find(name); known != atoms_.end()) {
        return known->second;
    }
    xcb_intern_atom_cookie_t cookie{};
    if (const auto pending = pendingAtoms_.find(name); pending != pendingAtoms_.end()) {
        cookie = pending->second;
        pendingAtoms_.erase(pending);
    } else {
        cookie = xcb_intern_atom(get(), 0, static_cast<std::uint16_t>(name.size()), name.data());
    }
    const auto interned = reply(xcb_intern_atom_reply, cookie);
    return atoms_[std::string(name)] = interned ? interned->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void X11Connection::prefetch(std::initializer_list<std::string_view> atomNames,
                             std::initializer_list<xcb_extension_t*> extensions) {
    for (xcb_extension_t* identifier : extensions) {
        xcb_prefetch_extension_data(get(), identifier);
    }
    for (const std::string_view name : atomNames) {
        if (!atoms_.contains(name) && !pendingAtoms_.contains(name)) {
            pendingAtoms_.emplace(name,
                                  xcb_intern_atom(get(), 0, static_cast<std::uint16_t>(name.size()), name.data()));
        }
    }
    flush();
}

std::optional<xcb_query_extension_reply_t> X11Connection::extension(xcb_extension_t& identifier) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(get(), &identifier);
    collectQueuedEvents();
    return data != nullptr && data->present != 0 ? std::optional(*data) : std::nullopt;
}

bool X11Connection::succeeded(xcb_void_cookie_t cookie) {
    const XcbPointer<xcb_generic_error_t> error(xcb_request_check(get(), cookie));
    collectQueuedEvents();
    return !error && !isLost();
}

void X11Connection::flush() {
    xcb_flush(get());
    collectQueuedEvents();
}

xcb_get_property_cookie_t X11Connection::requestProperty(xcb_window_t window, std::string_view name) {
    return xcb_get_property(get(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, propertyLengthLimit);
}

std::vector<std::uint32_t> X11Connection::numbers(xcb_get_property_cookie_t cookie) {
    return valuesOf<std::vector<std::uint32_t>>(reply(xcb_get_property_reply, cookie));
}

std::string X11Connection::text(xcb_get_property_cookie_t cookie) {
    return valuesOf<std::string>(reply(xcb_get_property_reply, cookie));
}

std::vector<std::uint32_t> X11Connection::numbers(xcb_window_t window, std::string_view name) {
    return numbers(requestProperty(window, name));
}

Subscription X11Connection::selectEvents(xcb_window_t window, std::uint32_t mask) {
    const auto entry = eventMasks_[window].insert(mask);
    applyEventMask(window);
    return Subscription(lifetime_.guard([this, window, entry] {
        eventMasks_[window].erase(entry);
        applyEventMask(window);
    }));
}

void X11Connection::applyEventMask(xcb_window_t window) {
    const auto& masks = eventMasks_[window];
    const std::uint32_t all = std::accumulate(masks.begin(), masks.end(), 0U, std::bit_or());
    if (masks.empty()) {
        eventMasks_.erase(window);
    }
    xcb_change_window_attributes(get(), window, XCB_CW_EVENT_MASK, &all);
    flush();
}

bool X11Connection::waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& matches, Seconds limit) {
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + limit;
    const ScopeExit announce([this] { collectQueuedEvents(); });
    xcb_flush(get());
    while (!isLost()) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(get())) {
            if (matches(*pendingEvents_.emplace_back(event))) {
                return true;
            }
        }
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (remaining.count() <= 0) {
            break;
        }
        pollfd socket{.fd = xcb_get_file_descriptor(get()), .events = POLLIN};
        poll(&socket, 1, static_cast<int>(remaining.count()));
    }
    return false;
}

void X11Connection::collectQueuedEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(get())) {
        pendingEvents_.emplace_back(event);
    }
    if (!pendingEvents_.empty() && !std::exchange(isDispatchPosted_, true)) {
        runLoop_.post(lifetime_.guard([this] {
            isDispatchPosted_ = false;
            dispatch();
        }));
    }
}

void X11Connection::dispatch() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(get())) {
        pendingEvents_.emplace_back(event);
    }
    while (!pendingEvents_.empty()) {
        const auto event = std::move(pendingEvents_.front());
        pendingEvents_.pop_front();
        if (const bool isError = event->response_type == 0; !isError) {
            events_.emit(*event);
        }
    }
    if (isLost() && watch_) {
        watch_.reset();
        lost_.emit();
    }
}

} // namespace parvex::platform
