#include "platform/linux/x11/X11Screens.h"

namespace parvex::platform {
namespace {

enum class Edge { left, right, top, bottom };

/// A strip that a panel reserves along an edge of the root window.
struct Strut {
    Edge edge;
    Rect rect;
};

/// Four widths, and in the newer form then the first and the last pixel of each strip.
void appendStruts(std::vector<Strut>& struts, const std::vector<std::uint32_t>& numbers, Size root) {
    constexpr std::size_t edgeCount = 4;
    for (std::size_t index = 0; index < edgeCount && numbers.size() >= edgeCount; ++index) {
        const auto edge = static_cast<Edge>(index);
        const bool isUpright = edge == Edge::left || edge == Edge::right;
        const bool isPartial = numbers.size() >= 3 * edgeCount;
        const double width = numbers[index];
        const double start = isPartial ? numbers[edgeCount + 2 * index] : 0;
        const double length = isPartial   ? numbers[edgeCount + 2 * index + 1] - start + 1
                              : isUpright ? root.height
                                          : root.width;
        struts.push_back({edge, isUpright ? Rect{edge == Edge::left ? 0 : root.width - width, start, width, length}
                                          : Rect{start, edge == Edge::top ? 0 : root.height - width, length, width}});
    }
}

std::vector<xcb_window_t> childrenOf(X11Connection& connection, const std::vector<xcb_window_t>& parents) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (const xcb_window_t parent : parents) {
        cookies.push_back(xcb_query_tree(connection.get(), parent));
    }
    std::vector<xcb_window_t> children;
    for (const xcb_query_tree_cookie_t cookie : cookies) {
        if (const auto tree = connection.reply(xcb_query_tree_reply, cookie)) {
            const xcb_window_t* first = xcb_query_tree_children(tree.get());
            children.insert(children.end(), first, first + xcb_query_tree_children_length(tree.get()));
        }
    }
    return children;
}

/// Those that the window manager lists, and the windows on the root and in its frames there: xfwm4 frames a panel
/// too, and lists none until it manages a window of another kind.
std::vector<xcb_window_t> windowsThatMayReserve(WindowManager& manager) {
    X11Connection& connection = manager.connection();
    std::vector<xcb_window_t> windows = manager.stack();
    const std::vector<xcb_window_t> onRoot = childrenOf(connection, {connection.root()});
    const std::vector<xcb_window_t> framed = childrenOf(connection, onRoot);
    windows.insert(windows.end(), onRoot.begin(), onRoot.end());
    windows.insert(windows.end(), framed.begin(), framed.end());
    std::ranges::sort(windows);
    const auto repeated = std::ranges::unique(windows);
    windows.erase(repeated.begin(), repeated.end());
    return windows;
}

std::vector<Strut> readStruts(WindowManager& manager, Size root) {
    X11Connection& connection = manager.connection();
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    for (const xcb_window_t window : windowsThatMayReserve(manager)) {
        cookies.emplace_back(connection.requestProperty(window, "_NET_WM_STRUT_PARTIAL"),
                             connection.requestProperty(window, "_NET_WM_STRUT"));
    }
    std::vector<Strut> struts;
    for (const auto& [partialCookie, wholeCookie] : cookies) {
        const auto partial = connection.numbers(partialCookie);
        const auto whole = connection.numbers(wholeCookie);
        appendStruts(struts, partial.empty() ? whole : partial, root);
    }
    return struts;
}

Rect without(const Rect& area, const Strut& strut) {
    const Rect taken = area.intersection(strut.rect);
    Rect rest = area;
    if (strut.edge == Edge::left || strut.edge == Edge::right) {
        rest.x += strut.edge == Edge::left ? taken.width : 0;
        rest.width -= taken.width;
    } else {
        rest.y += strut.edge == Edge::top ? taken.height : 0;
        rest.height -= taken.height;
    }
    // The strut of a panel on an inner edge reaches across the whole screen before it, and means none of that.
    return rest.isEmpty() ? area : rest;
}

/// What the window manager itself publishes, which also covers panels that are no windows: one rectangle a screen
/// where it follows GTK's convention, and otherwise a single one, which is of use only for a single screen.
std::vector<Rect> publishedWorkAreas(X11Connection& connection, std::size_t screenCount) {
    auto numbers = connection.numbers(connection.root(), "_GTK_WORKAREAS_D0");
    if (numbers.empty() && screenCount == 1) {
        numbers = connection.numbers(connection.root(), "_NET_WORKAREA");
        numbers.resize(4);
    }
    const std::vector<double> values(numbers.begin(), numbers.end());
    std::vector<Rect> areas;
    for (std::size_t index = 0; index + 4 <= values.size(); index += 4) {
        areas.push_back({values[index], values[index + 1], values[index + 2], values[index + 3]});
    }
    return areas;
}

} // namespace

X11Screens::X11Screens(Outputs& outputs, WindowManager& manager)
    : outputs_(outputs),
      manager_(manager),
      observers_{
          outputs.observe([this](DisplayChanges) { areas_.reset(); }),
          manager.observe("_NET_WORKAREA", [this] { areas_.reset(); }),
          manager.observe("_NET_CLIENT_LIST", [this] { areas_.reset(); }),
          manager.observe("_NET_ACTIVE_WINDOW", [this] { focusCenter_.reset(); }),
      } {}

std::vector<Screen> X11Screens::all() const {
    const auto toScreenSpace = [this](const Rect& rect) { return flipped(toWindowSpace(rect), primaryFrame().height); };
    std::vector<Screen> screens;
    std::size_t mainIndex = 0;
    for (const Area& area : areas()) {
        if (!screens.empty() && area.frame.contains(focusCenter())) {
            mainIndex = screens.size();
        }
        screens.push_back({area.name, toScreenSpace(area.frame), toScreenSpace(area.workArea)});
    }
    if (!screens.empty()) {
        screens[mainIndex].isMain = true;
    }
    return screens;
}

Rect X11Screens::toWindowSpace(const Rect& onRoot) const {
    const Rect primary = primaryFrame();
    return onRoot.offset(-primary.x, -primary.y);
}

Point X11Screens::fromWindowSpace(Point point) const {
    const Rect primary = primaryFrame();
    return {point.x + primary.x, point.y + primary.y};
}

Rect X11Screens::fromScreenSpace(const Rect& rect) const {
    const Rect primary = primaryFrame();
    return flipped(rect, primary.height).offset(primary.x, primary.y);
}

const std::vector<X11Screens::Area>& X11Screens::areas() const {
    if (!areas_) {
        areas_ = readAreas();
    }
    return *areas_;
}

std::vector<X11Screens::Area> X11Screens::readAreas() const {
    const OutputLayout& layout = outputs_.layout();
    std::vector<Area> areas;
    for (const Output& output : layout.outputs) {
        if (output.isShowing() && !layout.sourceOf(output)) {
            const auto place = output.id == layout.mainOutput() ? areas.begin() : areas.end();
            areas.insert(place, {output.displayName(), output.bounds, output.bounds});
        }
    }
    const auto struts = readStruts(manager_, layout.rootSize);
    const auto published = publishedWorkAreas(manager_.connection(), areas.size());
    for (Area& area : areas) {
        for (const Strut& strut : struts) {
            area.workArea = without(area.workArea, strut);
        }
        if (const auto own = std::ranges::find_if(published, std::bind_front(&Rect::intersects, area.workArea));
            own != published.end()) {
            area.workArea = area.workArea.intersection(*own);
        }
    }
    return areas;
}

Rect X11Screens::primaryFrame() const {
    return areas().empty() ? Rect{} : areas().front().frame;
}

Point X11Screens::focusCenter() const {
    if (!focusCenter_) {
        const xcb_window_t active = manager_.activeWindow();
        focusMoves_ = manager_.observeStructure(active, [this, active](const xcb_generic_event_t& event) {
            if (const auto* change = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY);
                change != nullptr && change->window == active) {
                focusCenter_.reset();
                focusMoves_.reset();
            }
        });
        const auto window = manager_.describe(active);
        focusCenter_ = (window ? window->frame : primaryFrame()).center();
    }
    return *focusCenter_;
}

} // namespace parvex::platform
