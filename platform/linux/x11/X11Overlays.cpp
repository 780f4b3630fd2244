#include "platform/linux/x11/X11Overlays.h"

#include "libs/foundation/Numbers.h"

#include <fmt/format.h>
#include <xcb/shape.h>

namespace parvex::platform {
namespace {

using Rectangles = std::vector<xcb_rectangle_t>;

constexpr int alphaShift = 24;
constexpr std::uint8_t depthWithAlpha = 32;

struct Visual {
    std::uint8_t depth = 0;
    xcb_visualid_t id = 0;
};

Visual bestVisual(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
        if (depths.data->depth == depthWithAlpha && depths.data->visuals_len > 0) {
            return {depthWithAlpha, xcb_depth_visuals(depths.data)->visual_id};
        }
    }
    return {screen.root_depth, screen.root_visual};
}

/// Keeps, in their full colour, the pixels that are most of the way to the line's own opacity.
void makeSolid(Bitmap& bitmap, const Color& color) {
    const auto channel = [](double value) { return std::uint32_t{rounded<std::uint8_t>(value * 255)}; };
    const std::uint32_t solid =
        0xFFU << alphaShift | channel(color.red) << 16 | channel(color.green) << 8 | channel(color.blue);
    const std::uint32_t peak = bitmap.pixels.empty() ? 0 : std::ranges::max(bitmap.pixels) >> alphaShift;
    for (std::uint32_t& pixel : bitmap.pixels) {
        pixel = pixel >> alphaShift > peak * 2 / 3 ? solid : 0;
    }
}

Rectangles runsOfRow(const Bitmap& bitmap, int y) {
    const auto row = std::span(bitmap.pixels).subspan(static_cast<std::size_t>(y) * bitmap.width, bitmap.width);
    Rectangles runs;
    for (auto end = row.begin();;) {
        const auto start = std::find_if(end, row.end(), [](std::uint32_t pixel) { return pixel != 0; });
        if (start == row.end()) {
            return runs;
        }
        end = std::find(start, row.end(), 0);
        runs.push_back({static_cast<std::int16_t>(start - row.begin()), static_cast<std::int16_t>(y),
                        static_cast<std::uint16_t>(end - start), 1});
    }
}

/// Covers the pixels that are not transparent. Rows that are alike share their rectangles.
Rectangles shapeOf(const Bitmap& bitmap) {
    Rectangles shape;
    std::size_t bandStart = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        const Rectangles runs = runsOfRow(bitmap, y);
        const auto band = std::span(shape).subspan(bandStart);
        if (std::ranges::equal(band, runs,
                               [](auto one, auto other) { return one.x == other.x && one.width == other.width; })) {
            std::ranges::for_each(band, [](xcb_rectangle_t& rectangle) { ++rectangle.height; });
        } else {
            bandStart = shape.size();
            shape.insert(shape.end(), runs.begin(), runs.end());
        }
    }
    return shape;
}

class X11Overlay final : public Overlay {
public:
    X11Overlay(X11Connection& connection, const X11Screens& screens)
        : connection_(connection), screens_(screens), canShape_(connection.extension(xcb_shape_id).has_value()) {
        xcb_create_colormap(server(), XCB_COLORMAP_ALLOC_NONE, colormap_, connection.root(), visual_.id);
        const std::array<std::uint32_t, 3> values{0, 1, colormap_};
        xcb_create_window(server(), visual_.depth, window_, connection.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_.id,
                          XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values.data());
        constexpr std::string_view name = "Parvex Pro Outline";
        xcb_change_property(server(), XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, name.size(),
                            name.data());
        setShape(XCB_SHAPE_SK_INPUT, {});
        setShape(XCB_SHAPE_SK_BOUNDING, {});
    }

    ~X11Overlay() override {
        xcb_destroy_window(server(), window_);
        xcb_free_colormap(server(), colormap_);
        connection_.flush();
    }

    void draw(const Rect& frame, const std::optional<Outline>& outline) override {
        size_ = frame.size();
        Bitmap bitmap = outline ? rasterize(*outline, size_) : Bitmap{};
        if (outline && !isComposited()) {
            makeSolid(bitmap, outline->color);
        }
        const Rectangles shape = shapeOf(bitmap);
        if (!shape.empty()) {
            setBackground(bitmap, shape);
        }
        setShape(XCB_SHAPE_SK_BOUNDING, shape);
        place(frame.origin());
        xcb_clear_area(server(), 0, window_, 0, 0, 0, 0);
        raise();
    }

    void setFrameOrigin(Point origin) override {
        place(origin);
        connection_.flush();
    }

    void show() override {
        // Unshaped, it would cover the window and take its clicks.
        if (canShape_) {
            isVisible_ = true;
            xcb_map_window(server(), window_);
            raise();
        }
    }

    void hide() override {
        isVisible_ = false;
        xcb_unmap_window(server(), window_);
        connection_.flush();
    }

    [[nodiscard]] bool isVisible() const override { return isVisible_; }

private:
    [[nodiscard]] xcb_connection_t* server() const { return connection_.get(); }

    [[nodiscard]] bool isComposited() const {
        const xcb_atom_t selection = connection_.atom(fmt::format("_NET_WM_CM_S{}", connection_.screenNumber()));
        const auto owner =
            connection_.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(server(), selection));
        return visual_.depth == depthWithAlpha && owner && owner->owner != XCB_NONE;
    }

    void place(Point origin) {
        const Rect onRoot = screens_.fromScreenSpace({origin.x, origin.y, size_.width, size_.height});
        const std::array values{rounded(onRoot.x), rounded(onRoot.y), std::max(rounded(std::ceil(onRoot.width)), 1),
                                std::max(rounded(std::ceil(onRoot.height)), 1)};
        xcb_configure_window(server(), window_,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values.data());
    }

    void raise() {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(server(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        connection_.flush();
    }

    void setShape(xcb_shape_kind_t kind, const Rectangles& shape) {
        if (canShape_) {
            xcb_shape_rectangles(server(), XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, window_, 0, 0,
                                 static_cast<std::uint32_t>(shape.size()), shape.data());
        }
    }

    /// The server repaints a background by itself. Only the shape is sent, and not the hollow inside it.
    void setBackground(const Bitmap& bitmap, const Rectangles& shape) {
        const xcb_pixmap_t pixmap = xcb_generate_id(server());
        const xcb_gcontext_t context = xcb_generate_id(server());
        xcb_create_pixmap(server(), visual_.depth, pixmap, window_, static_cast<std::uint16_t>(bitmap.width),
                          static_cast<std::uint16_t>(bitmap.height));
        xcb_create_gc(server(), context, pixmap, 0, nullptr);
        for (const auto& [x, y, width, height] : shape) {
            std::vector<std::uint32_t> pixels;
            for (std::ptrdiff_t row = y; row < y + height; ++row) {
                const auto start = bitmap.pixels.begin() + row * bitmap.width + x;
                pixels.insert(pixels.end(), start, start + width);
            }
            xcb_put_image(server(), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, width, height, x, y, 0, visual_.depth,
                          static_cast<std::uint32_t>(std::span(pixels).size_bytes()),
                          reinterpret_cast<const std::uint8_t*>(pixels.data()));
        }
        xcb_change_window_attributes(server(), window_, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_free_gc(server(), context);
        xcb_free_pixmap(server(), pixmap);
    }

    X11Connection& connection_;
    const X11Screens& screens_;
    bool canShape_;
    Visual visual_ = bestVisual(connection_.screen());
    xcb_colormap_t colormap_ = xcb_generate_id(server());
    xcb_window_t window_ = xcb_generate_id(server());
    Size size_;
    bool isVisible_ = false;
};

} // namespace

std::unique_ptr<Overlay> X11Overlays::makeOverlay() {
    return std::make_unique<X11Overlay>(connection_, screens_);
}

} // namespace parvex::platform
