#include "platform/linux/x11/X11Displays.h"

#include "libs/foundation/Numbers.h"

#include <xcb/screensaver.h>

namespace parvex::platform {

X11Displays::X11Displays(Outputs& outputs, const std::function<void(SystemEvent)>& announce)
    : outputs_(outputs), connection_(outputs.connection()) {
    watchScreenSaver(announce);
}

std::vector<DisplayId> X11Displays::onlineDisplays() const {
    std::vector<DisplayId> displays;
    for (const Output& output : outputs_.layout().outputs) {
        if (output.isConnected) {
            displays.push_back(output.id);
        }
    }
    return displays;
}

std::optional<DisplayInfo> X11Displays::info(DisplayId display) const {
    const OutputLayout& layout = outputs_.layout();
    const Output* output = layout.find(display);
    if (output == nullptr) {
        return std::nullopt;
    }
    const Edid edid = output->edid.value_or(Edid());
    const auto source = layout.sourceOf(*output);
    const auto copiesIt = [&](const Output& other) { return layout.sourceOf(other) == display; };
    return DisplayInfo{
        .name = output->displayName(),
        .uuid = layout.uuidOf(*output),
        .vendorId = edid.vendorId,
        .productId = edid.productId,
        .serialNumber = edid.serialNumber,
        .isBuiltIn = output->isBuiltIn,
        .isActive = output->isShowing(),
        .isAsleep = isAsleep_,
        .isMain = display == layout.mainOutput(),
        .isInMirrorSet = source || std::ranges::any_of(layout.outputs, copiesIt),
        .mirrors = source,
        .bounds = output->bounds,
        .pixelsWide = rounded(output->bounds.width),
        .pixelsHigh = rounded(output->bounds.height),
        .mode = output->mode,
    };
}

std::optional<std::vector<DisplayMode>> X11Displays::modes(DisplayId display) const {
    const Output* output = outputs_.layout().find(display);
    return output != nullptr ? std::optional(output->modes) : std::nullopt;
}

DisplayStatus X11Displays::setMirroring(DisplayId display, std::optional<DisplayId> source) {
    OutputLayout layout = outputs_.layout();
    const Output* copy = layout.find(display);
    const Output* original = source ? layout.find(*source) : nullptr;
    if (copy == nullptr || copy->modes.empty() ||
        (source && (original == nullptr || original == copy || !original->isShowing()))) {
        return displayStatus::illegalArgument;
    }
    const auto present = layout.sourceOf(*copy);
    if (present == source) {
        return displayStatus::success;
    }
    if (!present) {
        beforeMirroring_ = layout;
    }
    if (source) {
        layout.mirror(display, *source);
    } else {
        layout.separate(display, beforeMirroring_);
    }
    return apply(layout);
}

DisplayStatus X11Displays::setMode(DisplayId display, const DisplayMode& mode) {
    OutputLayout layout = outputs_.layout();
    const Output* output = layout.find(display);
    if (output == nullptr || !output->isShowing() || std::ranges::count(output->modes, mode) == 0) {
        return displayStatus::illegalArgument;
    }
    layout.setMode(display, mode);
    return apply(layout);
}

Subscription X11Displays::observeReconfiguration(std::function<void(DisplayChanges)> handler) {
    return outputs_.observe(std::move(handler));
}

std::optional<Point> X11Displays::pointerLocation() const {
    const auto pointer =
        connection_.reply(xcb_query_pointer_reply, xcb_query_pointer(connection_.get(), connection_.root()));
    return pointer ? std::optional(Point{1.0 * pointer->root_x, 1.0 * pointer->root_y}) : std::nullopt;
}

void X11Displays::movePointer(Point location) {
    xcb_warp_pointer(connection_.get(), XCB_NONE, connection_.root(), 0, 0, 0, 0, rounded<std::int16_t>(location.x),
                     rounded<std::int16_t>(location.y));
    connection_.flush();
}

void X11Displays::watchScreenSaver(const std::function<void(SystemEvent)>& announce) {
    const auto extension = connection_.extension(xcb_screensaver_id);
    if (!extension) {
        return;
    }
    xcb_screensaver_select_input(connection_.get(), connection_.root(), XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    connection_.flush();
    screenSaverEvents_ = connection_.observeEvents([this, announce, first = extension->first_event](const auto& event) {
        if (const auto* change = eventAs<xcb_screensaver_notify_event_t>(event, first + XCB_SCREENSAVER_NOTIFY)) {
            const bool isOn = change->state == XCB_SCREENSAVER_STATE_ON;
            if (std::exchange(isAsleep_, isOn) != isOn) {
                announce(isOn ? SystemEvent::screensDidSleep : SystemEvent::screensDidWake);
            }
        }
    });
}

DisplayStatus X11Displays::apply(const OutputLayout& layout) {
    return outputs_.apply(layout) ? displayStatus::success : displayStatus::failure;
}

} // namespace parvex::platform
