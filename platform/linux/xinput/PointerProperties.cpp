#include "platform/linux/xinput/PointerProperties.h"

#include "libs/foundation/Numbers.h"
#include "platform/api/HidDevices.h"

#include <algorithm>

namespace parvex::platform {
namespace {

using Numbers = std::vector<double>;

constexpr std::uint32_t propertyLengthLimit = 256;
constexpr double fixedPointOne = 65536;
constexpr double usualResolution = 400;
constexpr double usualAcceleration = 0.6875;
constexpr double greatestAcceleration = 40;
constexpr double usualVelocityScaling = 10;

/// The 3 by 3 matrix may also turn or mirror the motion, and goes on doing so.
double scaleOf(const Numbers& matrix) {
    return std::sqrt(std::abs(matrix[0] * matrix[4] - matrix[1] * matrix[3]));
}

void setResolution(Numbers& matrix, double resolution) {
    if (const double factor = usualResolution / resolution / scaleOf(matrix); std::isfinite(factor) && factor > 0) {
        for (const std::size_t place : {0U, 1U, 3U, 4U}) {
            matrix[place] *= factor;
        }
    }
}

// libinput's speed goes from -1 to 1. Below the usual 0 it follows the acceleration evenly, above it by ratio.

double accelerationOfSpeed(const Numbers& speed) {
    return usualAcceleration *
           (speed[0] < 0 ? 1 + speed[0] : std::pow(greatestAcceleration / usualAcceleration, speed[0]));
}

void setSpeed(Numbers& speed, double acceleration) {
    const double ratio = clamped(acceleration, 0.0, greatestAcceleration) / usualAcceleration;
    speed[0] = ratio < 1 ? ratio - 1 : std::log(ratio) / std::log(greatestAcceleration / usualAcceleration);
}

/// One flag a profile: adaptive, flat, and any that came later.
void setFlatProfile(Numbers& flags, double isFlat) {
    std::ranges::fill(flags, 0);
    flags[isFlat != 0 ? 1 : 0] = 1;
}

struct Translation {
    std::string_view key;
    double unit; ///< the product's integer for 1
    std::string_view property;
    std::size_t leastCount;
    double (*get)(const Numbers&);
    void (*set)(Numbers&, double);
};

/// The first that a device has counts.
constexpr auto translations = std::to_array<Translation>({
    {hidProperties::pointerResolution, fixedPointOne, "Coordinate Transformation Matrix", 9,
     [](const Numbers& matrix) { return usualResolution / scaleOf(matrix); }, setResolution},
    {hidProperties::mouseAcceleration, fixedPointOne, "libinput Accel Speed", 1, accelerationOfSpeed, setSpeed},
    {hidProperties::useLinearScaling, 1, "libinput Accel Profile Enabled", 2,
     [](const Numbers& flags) { return flags[1]; }, setFlatProfile},
    {hidProperties::mouseAcceleration, fixedPointOne, "Device Accel Velocity Scaling", 1,
     [](const Numbers& scaling) { return scaling[0] / usualVelocityScaling * usualAcceleration; },
     [](Numbers& scaling, double value) {
         scaling[0] = std::max(value, 0.0) / usualAcceleration * usualVelocityScaling;
     }},
    {hidProperties::useLinearScaling, 1, "Device Accel Profile", 1,
     [](const Numbers& profile) { return profile[0] < 0 ? 1.0 : 0.0; },
     [](Numbers& profile, double isFlat) { profile[0] = isFlat != 0 ? -1 : 0; }},
});

template <class Item>
Numbers itemsOf(const xcb_input_xi_get_property_reply_t& reply) {
    const auto* first = static_cast<const Item*>(xcb_input_xi_get_property_items(&reply));
    return Numbers(first, first + reply.num_items);
}

} // namespace

std::optional<std::int32_t> PointerProperties::read(DeviceID device, std::string_view key) {
    for (const Translation& translation : translations) {
        const Numbers found = translation.key == key ? numbers(device, translation.property) : Numbers{};
        if (found.size() >= translation.leastCount) {
            const auto value = rounded<std::int32_t>(translation.get(found) * translation.unit);
            sourcesOfValues_[{device, translation.property, value}] = found;
            return value;
        }
    }
    return std::nullopt;
}

void PointerProperties::write(DeviceID device, std::string_view key, std::int32_t value) {
    for (const Translation& translation : translations) {
        Stored stored = translation.key == key ? load(device, translation.property) : Stored{};
        if (stored.numbers.size() < translation.leastCount) {
            continue;
        }
        if (const auto source = sourcesOfValues_.find({device, translation.property, value});
            source != sourcesOfValues_.end()) {
            stored.numbers = source->second;
        } else {
            translation.set(stored.numbers, value / translation.unit);
        }
        store(device, translation.property, stored);
        return;
    }
}

bool PointerProperties::isKeptIn(std::string_view key, xcb_atom_t property) {
    return std::ranges::any_of(translations, [&](const Translation& translation) {
        return translation.key == key && connection_.atom(translation.property) == property;
    });
}

void PointerProperties::forget(DeviceID device) {
    std::erase_if(sourcesOfValues_, [device](const auto& entry) { return std::get<DeviceID>(entry.first) == device; });
}

std::vector<double> PointerProperties::numbers(DeviceID device, std::string_view name) {
    return load(device, name).numbers;
}

PointerProperties::Stored PointerProperties::load(DeviceID device, std::string_view name) {
    const auto reply = connection_.reply(xcb_input_xi_get_property_reply,
                                         xcb_input_xi_get_property(connection_.get(), device, 0, connection_.atom(name),
                                                                   XCB_ATOM_ANY, 0, propertyLengthLimit));
    if (!reply) {
        return {};
    }
    Stored stored{.type = reply->type, .format = reply->format};
    if (stored.format == XCB_INPUT_PROPERTY_FORMAT_8_BITS) {
        stored.numbers = itemsOf<std::uint8_t>(*reply);
    } else if (stored.format == XCB_INPUT_PROPERTY_FORMAT_32_BITS) {
        stored.numbers =
            stored.type == connection_.atom("FLOAT") ? itemsOf<float>(*reply) : itemsOf<std::int32_t>(*reply);
    }
    return stored;
}

void PointerProperties::store(DeviceID device, std::string_view name, const Stored& stored) {
    const auto storeAs = [&]<class Item>(std::vector<Item> items) {
        std::ranges::transform(stored.numbers, std::back_inserter(items),
                               [](double number) { return static_cast<Item>(number); });
        // Waited for, because the last write comes just before the process ends.
        connection_.succeeded(xcb_input_xi_change_property_checked(
            connection_.get(), device, XCB_PROP_MODE_REPLACE, stored.format, connection_.atom(name), stored.type,
            static_cast<std::uint32_t>(items.size()), items.data()));
    };
    if (stored.format == XCB_INPUT_PROPERTY_FORMAT_8_BITS) {
        storeAs(std::vector<std::uint8_t>());
    } else if (stored.type == connection_.atom("FLOAT")) {
        storeAs(std::vector<float>());
    } else {
        storeAs(std::vector<std::int32_t>());
    }
}

} // namespace parvex::platform
