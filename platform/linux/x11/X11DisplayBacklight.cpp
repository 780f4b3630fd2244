#include "platform/linux/x11/X11DisplayBacklight.h"

#include "libs/foundation/Numbers.h"

#include <cstring>

#include <xcb/randr.h>

namespace parvex::platform {

DisplayBacklight::Support X11DisplayBacklight::support() const {
    return {.mainPath = true, .canChange = true, .read = true, .write = true};
}

std::optional<float> X11DisplayBacklight::read(DisplayId display) const {
    if (const auto property = propertyOf(display)) {
        return static_cast<float>((property->value - property->minimum) / (property->maximum - property->minimum));
    }
    return isBuiltIn(display) ? panel_.read() : std::nullopt;
}

DisplayStatus X11DisplayBacklight::write(DisplayId display, float level) {
    bool hasSucceeded = false;
    if (const auto property = propertyOf(display)) {
        const std::int32_t value = rounded(std::lerp(property->minimum, property->maximum, clamped(level, 0.0F, 1.0F)));
        hasSucceeded = connection_.succeeded(xcb_randr_change_output_property_checked(
            connection_.get(), display, property->name, XCB_ATOM_INTEGER, 32, XCB_PROP_MODE_REPLACE, 1, &value));
    } else {
        hasSucceeded = isBuiltIn(display) && panel_.write(level);
    }
    return hasSucceeded ? displayStatus::success : displayStatus::failure;
}

std::optional<X11DisplayBacklight::Property> X11DisplayBacklight::propertyOf(DisplayId display) const {
    if (outputs_.layout().find(display) == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t name = connection_.atom("Backlight");
    const auto limits = connection_.reply(xcb_randr_query_output_property_reply,
                                          xcb_randr_query_output_property(connection_.get(), display, name));
    const auto present = connection_.reply(
        xcb_randr_get_output_property_reply,
        xcb_randr_get_output_property(connection_.get(), display, name, XCB_ATOM_INTEGER, 0, 1, 0, 0));
    if (!limits || limits->range == 0 || limits->length != 2 || !present || present->format != 32 ||
        present->num_items != 1) {
        return std::nullopt;
    }
    const std::int32_t* range = xcb_randr_query_output_property_valid_values(limits.get());
    std::int32_t value = 0;
    std::memcpy(&value, xcb_randr_get_output_property_data(present.get()), sizeof(value));
    return range[0] < range[1] ? std::optional(Property{name, 1.0 * range[0], 1.0 * range[1], 1.0 * value})
                               : std::nullopt;
}

bool X11DisplayBacklight::isBuiltIn(DisplayId display) const {
    const Output* output = outputs_.layout().find(display);
    return output != nullptr && output->isBuiltIn;
}

} // namespace parvex::platform
