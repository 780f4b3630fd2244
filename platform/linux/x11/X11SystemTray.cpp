#include "platform/linux/x11/X11SystemTray.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace parvex::platform {
namespace {

constexpr std::uint32_t requestDock = 0;
constexpr std::uint32_t xembedMapped = 1;
constexpr std::uint16_t firstSide = 22;
constexpr xcb_button_t lastPointerButton = 3;

/// A visual whose pixels we write as they are: true colour of eight bits a channel, four bytes a pixel in our byte
/// order, and at depth 32 the alpha in the top byte.
struct Visual {
    xcb_visualid_t id = 0;
    std::uint8_t depth = 0;
};

bool hasOurPixels(const xcb_setup_t& setup, const xcb_visualtype_t& type, std::uint8_t depth) {
    if (type._class != XCB_VISUAL_CLASS_TRUE_COLOR || type.red_mask != 0xff0000 || type.green_mask != 0xff00 ||
        type.blue_mask != 0xff || (depth != 24 && depth != 32) || setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    const auto* formats = xcb_setup_pixmap_formats(&setup);
    const auto* end = formats + xcb_setup_pixmap_formats_length(&setup);
    return std::any_of(
        formats, end, [&](const xcb_format_t& format) { return format.depth == depth && format.bits_per_pixel == 32; });
}

std::optional<Visual> usableVisual(const xcb_setup_t& setup, const xcb_screen_t& screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id) {
                if (hasOurPixels(setup, *visuals.data, depths.data->depth)) {
                    return Visual{id, depths.data->depth};
                }
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

/// Premultiplied source over an opaque ground.
std::uint32_t over(std::uint32_t source, std::uint32_t ground) {
    const std::uint32_t rest = 255 - (source >> 24);
    std::uint32_t result = 0;
    for (const int shift : {0, 8, 16}) {
        const std::uint32_t channel = ((source >> shift) & 0xff) + (((ground >> shift) & 0xff) * rest + 127) / 255;
        result |= std::min<std::uint32_t>(channel, 255) << shift;
    }
    return result;
}

} // namespace

/// The icon's window, which the tray reparents into its own, maps and sizes. At depth 32 the tray blends it; at
/// depth 24 it is blended here over what the tray has drawn beneath it, read once for each place and size.
class X11SystemTray::Icon final : public TrayIcon {
public:
    Icon(X11Connection& connection, xcb_window_t manager, const Visual& visual, IconHandlers handlers)
        : connection_(connection), handlers_(std::move(handlers)), depth_(visual.depth) {
        xcb_connection_t* c = connection_.get();
        const xcb_screen_t& screen = connection_.screen();
        window_ = xcb_generate_id(c);
        std::uint32_t mask = XCB_CW_BORDER_PIXEL;
        std::vector<std::uint32_t> values;
        if (depth_ == 32) {
            mask |= XCB_CW_BACK_PIXEL;
            values = {0, 0};
        } else {
            mask |= XCB_CW_BACK_PIXMAP;
            values = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 0};
        }
        if (visual.id != screen.root_visual) {
            colormap_ = xcb_generate_id(c);
            xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, screen.root, visual.id);
            mask |= XCB_CW_COLORMAP;
            values.push_back(colormap_);
        }
        xcb_create_window(c, depth_, window_, screen.root, 0, 0, firstSide, firstSide, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          visual.id, mask, values.data());
        graphics_ = xcb_generate_id(c);
        xcb_create_gc(c, graphics_, window_, 0, nullptr);

        const std::array<std::uint32_t, 2> embedding{0, xembedMapped};
        const xcb_atom_t embedInfo = connection_.atom("_XEMBED_INFO");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, embedInfo, embedInfo, 32, embedding.size(),
                            embedding.data());
        const std::string windowClass = handlers_.name + '\0' + handlers_.name + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(windowClass.size()), windowClass.data());

        // A tray sizes an icon as it likes, but one that asks for no size at all may be taken for an empty one.
        constexpr std::uint32_t minimumSize = 1U << 4U;
        constexpr std::uint32_t baseSize = 1U << 8U;
        std::array<std::uint32_t, 18> sizeHints{};
        sizeHints[0] = minimumSize | baseSize;
        sizeHints[5] = sizeHints[15] = firstSide;
        sizeHints[6] = sizeHints[16] = firstSide;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            sizeHints.size(), sizeHints.data());

        windowEvents_ = connection_.selectEvents(
            window_, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                         XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW);
        events_ = connection_.observeEvents([this](const xcb_generic_event_t& event) { handle(event); });

        xcb_client_message_event_t dock{};
        dock.response_type = XCB_CLIENT_MESSAGE;
        dock.format = 32;
        dock.window = manager;
        dock.type = connection_.atom("_NET_SYSTEM_TRAY_OPCODE");
        dock.data.data32[0] = XCB_CURRENT_TIME;
        dock.data.data32[1] = requestDock;
        dock.data.data32[2] = window_;
        xcb_send_event(c, 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&dock));
        connection_.flush();
    }

    ~Icon() override {
        windowEvents_.reset();
        xcb_free_gc(connection_.get(), graphics_);
        xcb_destroy_window(connection_.get(), window_);
        if (colormap_ != 0) {
            xcb_free_colormap(connection_.get(), colormap_);
        }
        connection_.flush();
    }

    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;

    Rect frame() override {
        if (!isMapped_) {
            return {};
        }
        const auto place =
            connection_.reply(xcb_translate_coordinates_reply,
                              xcb_translate_coordinates(connection_.get(), window_, connection_.root(), 0, 0));
        if (!place) {
            return {};
        }
        return {double(place->dst_x), double(place->dst_y), double(width_), double(height_)};
    }

    void redraw() override { draw(); }

private:
    void handle(const xcb_generic_event_t& event) {
        if (const auto* exposed = eventAs<xcb_expose_event_t>(event, XCB_EXPOSE)) {
            if (exposed->window == window_ && exposed->count == 0) {
                draw();
            }
        } else if (const auto* configured = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY)) {
            if (configured->window == window_) {
                width_ = configured->width;
                height_ = configured->height;
                ground_.clear();
            }
        } else if (const auto* mapped = eventAs<xcb_map_notify_event_t>(event, XCB_MAP_NOTIFY)) {
            if (mapped->window == window_) {
                isMapped_ = true;
                ground_.clear();
            }
        } else if (const auto* unmapped = eventAs<xcb_unmap_notify_event_t>(event, XCB_UNMAP_NOTIFY)) {
            if (unmapped->window == window_) {
                isMapped_ = false;
            }
        } else if (const auto* reparented = eventAs<xcb_reparent_notify_event_t>(event, XCB_REPARENT_NOTIFY)) {
            if (reparented->window == window_) {
                ground_.clear();
            }
        } else if (const auto* entered = eventAs<xcb_enter_notify_event_t>(event, XCB_ENTER_NOTIFY)) {
            if (entered->event == window_ && handlers_.hovered) {
                handlers_.hovered(true);
            }
        } else if (const auto* left = eventAs<xcb_leave_notify_event_t>(event, XCB_LEAVE_NOTIFY)) {
            if (left->event == window_ && handlers_.hovered) {
                handlers_.hovered(false);
            }
        } else if (const auto* press = eventAs<xcb_button_press_event_t>(event, XCB_BUTTON_PRESS)) {
            // Buttons from the fourth on are the turns of a wheel, which pass over the icon without choosing it.
            if (press->event == window_ && press->detail <= lastPointerButton) {
                pressed_ = press->detail;
                if (handlers_.hovered) {
                    handlers_.hovered(false);
                }
            }
        } else if (const auto* release = eventAs<xcb_button_release_event_t>(event, XCB_BUTTON_RELEASE)) {
            // A press that went elsewhere, such as the one that closed a menu, is not a click on the icon.
            if (release->event == window_ && std::exchange(pressed_, std::nullopt) == release->detail &&
                release->event_x >= 0 && release->event_y >= 0 && release->event_x < int{width_} &&
                release->event_y < int{height_} && handlers_.clicked) {
                handlers_.clicked();
            }
        }
    }

    void draw() {
        if (!isMapped_ || width_ == 0 || height_ == 0) {
            return;
        }
        const TrayPixels pixels = handlers_.draw(width_, height_);
        const auto count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        if (pixels.width != width_ || pixels.height != height_ || pixels.values.size() != count) {
            return;
        }
        std::vector<std::uint32_t> shown = pixels.values;
        if (depth_ != 32) {
            readGround(count);
            std::ranges::transform(pixels.values, ground_, shown.begin(), over);
        }
        xcb_put_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, graphics_, width_, height_, 0, 0, 0,
                      depth_, static_cast<std::uint32_t>(count * sizeof(std::uint32_t)),
                      reinterpret_cast<const std::uint8_t*>(shown.data()));
        connection_.flush();
    }

    /// What the tray shows where the icon stands, before the icon has drawn over it.
    void readGround(std::size_t count) {
        if (ground_.size() == count) {
            return;
        }
        xcb_clear_area(connection_.get(), 0, window_, 0, 0, 0, 0);
        const auto image =
            connection_.reply(xcb_get_image_reply, xcb_get_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_,
                                                                 0, 0, width_, height_, ~std::uint32_t{0}));
        ground_.assign(count, 0);
        if (image && static_cast<std::size_t>(xcb_get_image_data_length(image.get())) == count * 4) {
            std::memcpy(ground_.data(), xcb_get_image_data(image.get()), count * 4);
        }
    }

    X11Connection& connection_;
    IconHandlers handlers_;
    std::uint8_t depth_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_colormap_t colormap_ = 0;
    xcb_gcontext_t graphics_ = 0;
    std::uint16_t width_ = firstSide;
    std::uint16_t height_ = firstSide;
    bool isMapped_ = false;
    std::optional<xcb_button_t> pressed_;
    std::vector<std::uint32_t> ground_;
    Subscription windowEvents_;
    Subscription events_;
};

X11SystemTray::X11SystemTray(X11Connection* connection) : connection_(connection) {
    if (connection_ == nullptr) {
        return;
    }
    const std::string selectionName = fmt::format("_NET_SYSTEM_TRAY_S{}", connection_->screenNumber());
    connection_->prefetch(
        {selectionName, "MANAGER", "_NET_SYSTEM_TRAY_VISUAL", "_NET_SYSTEM_TRAY_OPCODE", "_XEMBED_INFO"});
    selection_ = connection_->atom(selectionName);
    managerMessage_ = connection_->atom("MANAGER");
    // A tray that takes the selection says so to the root window's structure listeners.
    rootEvents_ = connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    events_ = connection_->observeEvents([this](const xcb_generic_event_t& event) { handle(event); });
    findManager();
}

X11SystemTray::~X11SystemTray() = default;

std::unique_ptr<TrayIcon> X11SystemTray::addIcon(IconHandlers handlers) {
    if (!isPresent()) {
        return nullptr;
    }
    const xcb_setup_t& setup = *xcb_get_setup(connection_->get());
    const xcb_screen_t& screen = connection_->screen();
    // The tray names the visual that it blends; without one, the screen's own.
    const auto asked = connection_->numbers(manager_, "_NET_SYSTEM_TRAY_VISUAL");
    std::optional<Visual> visual = asked.size() == 1 ? usableVisual(setup, screen, asked[0]) : std::nullopt;
    if (!visual) {
        visual = usableVisual(setup, screen, screen.root_visual);
    }
    if (!visual) {
        return nullptr;
    }
    return std::make_unique<Icon>(*connection_, manager_, *visual, std::move(handlers));
}

void X11SystemTray::handle(const xcb_generic_event_t& event) {
    if (const auto* message = eventAs<xcb_client_message_event_t>(event, XCB_CLIENT_MESSAGE)) {
        if (message->type == managerMessage_ && message->format == 32 && message->data.data32[1] == selection_) {
            findManager();
        }
    } else if (const auto* destroyed = eventAs<xcb_destroy_notify_event_t>(event, XCB_DESTROY_NOTIFY)) {
        if (destroyed->window == manager_) {
            findManager();
        }
    }
}

void X11SystemTray::findManager() {
    const xcb_window_t former = manager_;
    xcb_window_t manager = selectionOwner();
    while (manager != manager_) {
        manager_ = manager;
        managerEvents_.reset();
        if (manager_ == XCB_WINDOW_NONE) {
            break;
        }
        managerEvents_ = connection_->selectEvents(manager_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        // A tray that went between the question and the watch would send no notice of its going, so the question is
        // asked again once the watch stands; the selection has lost an owner that is gone.
        manager = selectionOwner();
    }
    if (manager_ != former) {
        changed_.emit();
    }
}

xcb_window_t X11SystemTray::selectionOwner() {
    const auto owner =
        connection_->reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(connection_->get(), selection_));
    return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace parvex::platform
