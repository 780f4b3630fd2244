#include "platform/linux/x11/WindowManager.h"

#include <xcb/res.h>

namespace parvex::platform {
namespace {

using Type = ManagedWindow::Type;
using Numbers = std::vector<std::uint32_t>;

constexpr Seconds settleLimit = 1s;
constexpr std::uint32_t widestEcho = 100;
constexpr std::uint32_t everyDesktop = 0xFFFFFFFF;
constexpr std::uint32_t fullyOpaque = 0xFFFFFFFF;
constexpr std::uint32_t iconicState = 3;

constexpr auto windowTypes = std::to_array<std::pair<std::string_view, Type>>({
    {"_NET_WM_WINDOW_TYPE_NORMAL", Type::normal},
    {"_NET_WM_WINDOW_TYPE_DIALOG", Type::dialog},
    {"_NET_WM_WINDOW_TYPE_UTILITY", Type::palette},
    {"_NET_WM_WINDOW_TYPE_TOOLBAR", Type::palette},
    {"_NET_WM_WINDOW_TYPE_MENU", Type::palette},
    {"_NET_WM_WINDOW_TYPE_SPLASH", Type::palette},
    {"_NET_WM_WINDOW_TYPE_NOTIFICATION", Type::popup},
    {"_NET_WM_WINDOW_TYPE_DOCK", Type::dock},
    {"_NET_WM_WINDOW_TYPE_DESKTOP", Type::desktop},
});

struct Extents {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

Extents extentsOf(const Numbers& numbers) {
    const auto at = [&](std::size_t index) { return static_cast<double>(numbers[index]); };
    return numbers.size() == 4 ? Extents{at(0), at(1), at(2), at(3)} : Extents{};
}

std::optional<std::uint32_t> first(const Numbers& numbers) {
    return numbers.empty() ? std::nullopt : std::optional(numbers.front());
}

/// The property holds the instance's name and then the class's, each with a zero after it.
std::string classNameOf(const std::string& property) {
    const std::size_t end = property.find('\0');
    return end != std::string::npos ? property.c_str() + end + 1 : property;
}

} // namespace

struct WindowManager::Inquiry {
    xcb_window_t window;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t decorations, shadow, types, states, desktop, opacity, transientFor, className;
};

WindowManager::WindowManager(X11Connection& connection)
    : connection_(connection),
      knowsClients_(connection.extension(xcb_res_id).has_value()),
      echoWindow_(xcb_generate_id(connection.get())),
      rootEvents_(connection.selectEvents(connection.root(), XCB_EVENT_MASK_PROPERTY_CHANGE)),
      // The server gives the number of a closed window to the next program.
      clientListChanges_(observe("_NET_CLIENT_LIST", [this] { processes_.clear(); })) {
    xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, echoWindow_, connection.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    echoEvents_ = connection.selectEvents(echoWindow_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

std::vector<xcb_window_t> WindowManager::stack() {
    settle();
    return connection_.numbers(connection_.root(), "_NET_CLIENT_LIST_STACKING");
}

xcb_window_t WindowManager::activeWindow() {
    settle();
    return first(connection_.numbers(connection_.root(), "_NET_ACTIVE_WINDOW")).value_or(XCB_NONE);
}

std::optional<int> WindowManager::processOf(xcb_window_t window) {
    if (window == XCB_NONE) {
        return std::nullopt;
    }
    const auto known = processes_.find(window);
    return known != processes_.end() ? known->second : processes_[window] = readProcess(window);
}

std::optional<int> WindowManager::readProcess(xcb_window_t window) {
    // The server's word comes first: old programs name no process, and sandboxed ones name it by their own count.
    if (knowsClients_) {
        const xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        if (const auto reply = connection_.reply(xcb_res_query_client_ids_reply,
                                                 xcb_res_query_client_ids(connection_.get(), 1, &wanted))) {
            const auto found = xcb_res_query_client_ids_ids_iterator(reply.get());
            if (found.rem > 0 && xcb_res_client_id_value_value_length(found.data) > 0) {
                return static_cast<int>(*xcb_res_client_id_value_value(found.data));
            }
        }
    }
    return first(connection_.numbers(window, "_NET_WM_PID"));
}

std::vector<ManagedWindow> WindowManager::describe(const std::vector<xcb_window_t>& windows) {
    settle();
    const auto desktopCookie = connection_.requestProperty(connection_.root(), "_NET_CURRENT_DESKTOP");
    std::vector<Inquiry> inquiries;
    std::ranges::transform(windows, std::back_inserter(inquiries), [this](auto window) { return inquire(window); });

    const auto desktop = first(connection_.numbers(desktopCookie));
    std::vector<ManagedWindow> described;
    for (const Inquiry& inquiry : inquiries) {
        if (auto window = answer(inquiry, desktop)) {
            described.push_back(std::move(*window));
        }
    }
    return described;
}

std::optional<ManagedWindow> WindowManager::describe(xcb_window_t window) {
    auto described = describe(std::vector{window});
    return described.empty() ? std::nullopt : std::optional(std::move(described.front()));
}

std::vector<ManagedWindow> WindowManager::applicationWindows(int processIdentifier) {
    auto owned = stack();
    std::erase_if(owned, [&](xcb_window_t window) { return processOf(window) != processIdentifier; });
    auto windows = describe(owned);
    std::erase_if(windows, std::not_fn(&ManagedWindow::belongsToApplication));
    return windows;
}

WindowManager::Inquiry WindowManager::inquire(xcb_window_t window) {
    const auto property = [&](std::string_view name) { return connection_.requestProperty(window, name); };
    return {
        .window = window,
        .geometry = xcb_get_geometry(connection_.get(), window),
        .position = xcb_translate_coordinates(connection_.get(), window, connection_.root(), 0, 0),
        .attributes = xcb_get_window_attributes(connection_.get(), window),
        .decorations = property("_NET_FRAME_EXTENTS"),
        .shadow = property("_GTK_FRAME_EXTENTS"),
        .types = property("_NET_WM_WINDOW_TYPE"),
        .states = property("_NET_WM_STATE"),
        .desktop = property("_NET_WM_DESKTOP"),
        .opacity = property("_NET_WM_WINDOW_OPACITY"),
        .transientFor = property("WM_TRANSIENT_FOR"),
        .className = property("WM_CLASS"),
    };
}

std::optional<ManagedWindow> WindowManager::answer(const Inquiry& inquiry, std::optional<std::uint32_t> desktop) {
    // Every reply is taken, also for a window that is gone: xcb would keep the others for ever.
    const auto geometry = connection_.reply(xcb_get_geometry_reply, inquiry.geometry);
    const auto position = connection_.reply(xcb_translate_coordinates_reply, inquiry.position);
    const auto attributes = connection_.reply(xcb_get_window_attributes_reply, inquiry.attributes);
    const Extents decorations = extentsOf(connection_.numbers(inquiry.decorations));
    const Extents shadow = extentsOf(connection_.numbers(inquiry.shadow));
    const Numbers types = connection_.numbers(inquiry.types);
    const Numbers states = connection_.numbers(inquiry.states);
    const std::uint32_t ownDesktop = first(connection_.numbers(inquiry.desktop)).value_or(everyDesktop);
    const std::uint32_t opacity = first(connection_.numbers(inquiry.opacity)).value_or(fullyOpaque);
    const xcb_window_t transientFor = first(connection_.numbers(inquiry.transientFor)).value_or(XCB_NONE);
    const std::string className = connection_.text(inquiry.className);
    if (!geometry || !position || !attributes) {
        return std::nullopt;
    }
    const auto has = [&](std::string_view state) { return std::ranges::count(states, connection_.atom(state)) > 0; };
    const Size size{static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
    return ManagedWindow{
        .id = inquiry.window,
        .processIdentifier = processOf(inquiry.window),
        .className = classNameOf(className),
        .type = typeOf(types, transientFor),
        .transientFor = transientFor,
        .frame = {position->dst_x - decorations.left + shadow.left, position->dst_y - decorations.top + shadow.top,
                  size.width + decorations.left + decorations.right - shadow.left - shadow.right,
                  size.height + decorations.top + decorations.bottom - shadow.top - shadow.bottom},
        .size = size,
        .shadow = {shadow.left, shadow.top},
        .opacity = static_cast<double>(opacity) / fullyOpaque,
        .isViewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE,
        .isOnCurrentDesktop = ownDesktop == everyDesktop || ownDesktop == desktop.value_or(ownDesktop),
        .isIconic = has("_NET_WM_STATE_HIDDEN"),
        .isMaximized = has("_NET_WM_STATE_MAXIMIZED_HORZ") || has("_NET_WM_STATE_MAXIMIZED_VERT"),
        .isFullScreen = has("_NET_WM_STATE_FULLSCREEN"),
        .isModal = has("_NET_WM_STATE_MODAL"),
        .isKeptAbove = has("_NET_WM_STATE_ABOVE"),
    };
}

Type WindowManager::typeOf(const Numbers& types, xcb_window_t transientFor) {
    for (const xcb_atom_t preferred : types) {
        for (const auto& [name, type] : windowTypes) {
            if (preferred == connection_.atom(name)) {
                return type;
            }
        }
    }
    return transientFor != XCB_NONE ? Type::dialog : Type::unspecified;
}

bool WindowManager::request(xcb_window_t window, std::string_view message, const Words& words) {
    xcb_client_message_event_t event{
        .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = window, .type = connection_.atom(message)};
    std::ranges::copy(words, event.data.data32);
    xcb_send_event(connection_.get(), 0, connection_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    connection_.flush();
    hasOpenRequests_ = true;
    return !connection_.isLost();
}

void WindowManager::activate(xcb_window_t window) {
    request(window, "_NET_ACTIVE_WINDOW", {sourceIsPager, XCB_CURRENT_TIME});
}

void WindowManager::iconify(xcb_window_t window) {
    request(window, "WM_CHANGE_STATE", {iconicState});
}

void WindowManager::settle() {
    if (!std::exchange(hasOpenRequests_, false)) {
        return;
    }
    // Even a window that was never shown is resized through the window manager, which takes requests in order. The
    // width counts up, so that a late answer to an earlier question is not taken for this one's.
    echoWidth_ = echoWidth_ % widestEcho + 1;
    xcb_configure_window(connection_.get(), echoWindow_, XCB_CONFIG_WINDOW_WIDTH, &echoWidth_);
    connection_.waitForEvent(
        [this](const xcb_generic_event_t& event) {
            const auto* change = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY);
            return change != nullptr && change->window == echoWindow_ && change->width == echoWidth_;
        },
        settleLimit);
}

Subscription WindowManager::observe(std::string_view property, std::function<void()> handler) {
    return connection_.observeEvents([root = connection_.root(), atom = connection_.atom(property),
                                      handler = std::move(handler)](const xcb_generic_event_t& event) {
        const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY);
        if (change != nullptr && change->window == root && change->atom == atom) {
            handler();
        }
    });
}

Subscription WindowManager::observeStructure(xcb_window_t window, X11Connection::EventHandler handler) {
    auto both = std::make_shared<std::pair<Subscription, Subscription>>(
        connection_.selectEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY),
        connection_.observeEvents(std::move(handler)));
    return Subscription([both]() mutable { both.reset(); });
}

} // namespace parvex::platform
