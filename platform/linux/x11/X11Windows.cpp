#include "platform/linux/x11/X11Windows.h"

#include "libs/foundation/Numbers.h"

namespace parvex::platform {
namespace {

using Type = ManagedWindow::Type;

namespace moveResize {
constexpr std::string_view message = "_NET_MOVERESIZE_WINDOW";
/// With this gravity a position is that of the decorations' corner.
constexpr std::uint32_t common = XCB_GRAVITY_NORTH_WEST | WindowManager::sourceIsPager << 12;
constexpr std::uint32_t position = common | 0x300;
constexpr std::uint32_t size = common | 0xC00;
} // namespace moveResize

constexpr std::uint32_t removeState = 0;

/// How long a window that counts its size in cells has to fit itself to them after the window manager's answer.
constexpr Seconds cellFittingLimit = 300ms;

/// Of WM_NORMAL_HINTS: the steps in which a window likes to grow, counted from a base size.
struct SizeSteps {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t baseWidth = 0;
    std::uint32_t baseHeight = 0;

    [[nodiscard]] bool fits(std::uint32_t width, std::uint32_t height) const {
        const auto fitsOne = [](std::uint32_t length, std::uint32_t base, std::uint32_t step) {
            return length < base || (length - base) % step == 0;
        };
        return fitsOne(width, baseWidth, this->width) && fitsOne(height, baseHeight, this->height);
    }
};

std::optional<SizeSteps> sizeStepsOf(const std::vector<std::uint32_t>& hints) {
    constexpr std::uint32_t hasMinimum = 1U << 4U;
    constexpr std::uint32_t hasSteps = 1U << 6U;
    constexpr std::uint32_t hasBase = 1U << 8U;
    constexpr std::size_t fieldCount = 18;
    if (hints.size() < fieldCount || (hints[0] & hasSteps) == 0 || (hints[9] < 2 && hints[10] < 2)) {
        return std::nullopt;
    }
    // Without a base size the least size stands for it.
    const bool hasOwnBase = (hints[0] & hasBase) != 0;
    const std::size_t base = hasOwnBase ? 15 : 5;
    const bool hasAny = hasOwnBase || (hints[0] & hasMinimum) != 0;
    return SizeSteps{.width = std::max(hints[9], 1U),
                     .height = std::max(hints[10], 1U),
                     .baseWidth = hasAny ? hints[base] : 0,
                     .baseHeight = hasAny ? hints[base + 1] : 0};
}

xcb_window_t identifierOf(Window window) {
    return static_cast<xcb_window_t>(window);
}

std::uint32_t coordinate(double value) {
    return static_cast<std::uint32_t>(rounded<std::int16_t>(value));
}

/// Turns the changes of the root window's properties into the events of one application.
class ApplicationObserver {
public:
    ApplicationObserver(WindowManager& manager, int processIdentifier, Windows::EventHandler handler)
        : manager_(manager), processIdentifier_(processIdentifier), windows_(ownedWindows()) {
        observers_[0] = manager.observe("_NET_ACTIVE_WINDOW", [this, handler] {
            if (manager_.processOf(manager_.activeWindow()) == processIdentifier_) {
                handler(WindowEvent::focusedWindowChanged);
            }
        });
        observers_[1] = manager.observe("_NET_CLIENT_LIST_STACKING", [this, handler] {
            if (const auto former = std::exchange(windows_, ownedWindows()); !std::ranges::includes(former, windows_)) {
                handler(WindowEvent::windowCreated);
            }
        });
    }

private:
    [[nodiscard]] std::set<xcb_window_t> ownedWindows() const {
        std::set<xcb_window_t> owned;
        std::ranges::copy_if(manager_.stack(), std::inserter(owned, owned.end()),
                             [this](xcb_window_t window) { return manager_.processOf(window) == processIdentifier_; });
        return owned;
    }

    WindowManager& manager_;
    int processIdentifier_;
    std::set<xcb_window_t> windows_;
    std::array<Subscription, 2> observers_;
};

/// Nothing when the event is of another window. `size` is kept up to date, to tell a move from a resize.
std::optional<WindowEvent> windowEvent(const xcb_generic_event_t& event, xcb_window_t window, Size& size) {
    if (const auto* change = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY);
        change != nullptr && change->window == window) {
        const Size newSize{static_cast<double>(change->width), static_cast<double>(change->height)};
        return std::exchange(size, newSize) == newSize ? WindowEvent::moved : WindowEvent::resized;
    }
    // These three have the window in the same place.
    for (const auto& [number, meaning] :
         {std::pair(XCB_DESTROY_NOTIFY, WindowEvent::destroyed), std::pair(XCB_UNMAP_NOTIFY, WindowEvent::miniaturized),
          std::pair(XCB_MAP_NOTIFY, WindowEvent::deminiaturized)}) {
        if (const auto* change = eventAs<xcb_destroy_notify_event_t>(event, number);
            change != nullptr && change->window == window) {
            return meaning;
        }
    }
    return std::nullopt;
}

/// A terminal takes a size between cells from the window manager, then fits itself to whole cells when their count
/// changed. Waiting for that lets the next request find the count unchanged, so that the size it asks for stays.
void awaitCellFitting(X11Connection& connection, xcb_window_t window, const SizeSteps& steps) {
    std::optional<std::pair<std::uint16_t, std::uint16_t>> answered;
    connection.waitForEvent(
        [&](const xcb_generic_event_t& event) {
            const auto* change = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY);
            if (change == nullptr || change->window != window) {
                return false;
            }
            const std::pair size(change->width, change->height);
            if (!answered) {
                answered = size;
                return steps.fits(size.first, size.second);
            }
            return size != *answered;
        },
        cellFittingLimit);
}

} // namespace

WindowLookup X11Windows::windowOfApplication(int processIdentifier, WindowRole role) const {
    auto found = manager_.describe(manager_.activeWindow());
    if (!found || found->processIdentifier != processIdentifier) {
        auto windows = manager_.applicationWindows(processIdentifier);
        std::erase_if(windows, std::not_fn(&ManagedWindow::isViewable));
        found = windows.empty() ? std::nullopt : std::optional(windows.back());
    }
    if (!found || !found->belongsToApplication()) {
        const bool isLost = manager_.connection().isLost();
        return {.status = isLost ? WindowLookup::cannotComplete : WindowLookup::noSuchWindow};
    }
    // A dialog's main window is the one that it belongs to.
    const bool hasOwner = role == WindowRole::main && std::ranges::count(manager_.stack(), found->transientFor) > 0;
    return {.window = Window{hasOwner ? found->transientFor : found->id}};
}

std::vector<Window> X11Windows::windowsOfApplication(int processIdentifier) const {
    std::vector<Window> frontToBack;
    for (const ManagedWindow& window : manager_.applicationWindows(processIdentifier)) {
        if (window.isOnCurrentDesktop) {
            frontToBack.insert(frontToBack.begin(), Window{window.id});
        }
    }
    return frontToBack;
}

std::optional<Rect> X11Windows::windowFrame(Window window) const {
    const auto described = describe(window);
    return described ? std::optional(screens_.toWindowSpace(described->frame)) : std::nullopt;
}

std::optional<WindowNumber> X11Windows::windowNumber(Window window) const {
    return describe(window) ? std::optional(identifierOf(window)) : std::nullopt;
}

std::optional<WindowKind> X11Windows::windowKind(Window window) const {
    const auto described = describe(window);
    if (!described) {
        return std::nullopt;
    }
    if (described->type == Type::unspecified) {
        return WindowKind::unspecified;
    }
    return described->type == Type::normal ? WindowKind::standard : WindowKind::other;
}

bool X11Windows::isWindowMinimized(Window window) const {
    const auto described = describe(window);
    return described && described->isIconic && !applications_.hides(*described);
}

bool X11Windows::setSize(Window window, Size size) {
    const auto movable = makeMovable(window);
    if (!movable) {
        return false;
    }
    if (movable->frame.size() == size) {
        return true;
    }
    const auto length = [](double wanted, double frame, double own) {
        return coordinate(std::max(wanted - frame + own, 1.0));
    };
    const std::uint32_t width = length(size.width, movable->frame.width, movable->size.width);
    const std::uint32_t height = length(size.height, movable->frame.height, movable->size.height);
    X11Connection& connection = manager_.connection();
    auto steps = sizeStepsOf(connection.numbers(movable->id, "WM_NORMAL_HINTS"));
    if (steps && steps->fits(width, height)) {
        steps.reset();
    }
    // Selected before the request, so that no answer to it goes unseen.
    const Subscription answers =
        steps ? connection.selectEvents(movable->id, XCB_EVENT_MASK_STRUCTURE_NOTIFY) : Subscription();
    const bool isSent = manager_.request(movable->id, moveResize::message, {moveResize::size, 0, 0, width, height});
    if (isSent && steps) {
        awaitCellFitting(connection, movable->id, *steps);
    }
    return isSent;
}

bool X11Windows::setPosition(Window window, Point position) {
    const auto movable = makeMovable(window);
    if (!movable) {
        return false;
    }
    const Point onRoot = screens_.fromWindowSpace(position);
    return manager_.request(
        movable->id, moveResize::message,
        {moveResize::position, coordinate(onRoot.x - movable->shadow.x), coordinate(onRoot.y - movable->shadow.y)});
}

void X11Windows::unminimize(Window window) {
    manager_.activate(identifierOf(window));
}

void X11Windows::focus(Window window) {
    manager_.activate(identifierOf(window));
}

void X11Windows::raise(Window window) {
    manager_.request(identifierOf(window), "_NET_RESTACK_WINDOW",
                     {WindowManager::sourceIsPager, XCB_NONE, XCB_STACK_MODE_ABOVE});
}

Subscription X11Windows::observeApplication(int processIdentifier, EventHandler handler) {
    auto observer = std::make_shared<ApplicationObserver>(manager_, processIdentifier, std::move(handler));
    return Subscription([observer]() mutable { observer.reset(); });
}

Subscription X11Windows::observeWindow(Window window, EventHandler handler) {
    const auto described = describe(window);
    if (!described) {
        return {};
    }
    return manager_.observeStructure(described->id,
                                     [id = described->id, size = described->size,
                                      handler = std::move(handler)](const xcb_generic_event_t& event) mutable {
                                         if (const auto meaning = windowEvent(event, id, size)) {
                                             handler(*meaning);
                                         }
                                     });
}

std::optional<ManagedWindow> X11Windows::describe(Window window) const {
    return manager_.describe(identifierOf(window));
}

std::optional<ManagedWindow> X11Windows::makeMovable(Window window) {
    auto described = describe(window);
    if (described && described->isMaximized && !described->isFullScreen) {
        X11Connection& connection = manager_.connection();
        manager_.request(described->id, "_NET_WM_STATE",
                         {removeState, connection.atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                          connection.atom("_NET_WM_STATE_MAXIMIZED_VERT"), WindowManager::sourceIsPager});
        // Its decorations change with that.
        described = describe(window);
    }
    return described && !described->isFullScreen ? described : std::nullopt;
}

} // namespace parvex::platform
