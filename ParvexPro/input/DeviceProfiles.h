#pragma once

#include "libs/foundation/Coding.h"

namespace parvex::input {

/// How one mouse moves the pointer.
struct PointerProfile {
    static constexpr double maximumSensitivity = 1;
    static constexpr double maximumAcceleration = 40;

    double sensitivity = 0.069;
    double acceleration = 0.6875;
    bool disableAcceleration = false;

    [[nodiscard]] PointerProfile sanitized() const;

    static void members(auto& member) {
        member("sensitivity", &PointerProfile::sensitivity);
        member("acceleration", &PointerProfile::acceleration);
        member("disableAcceleration", &PointerProfile::disableAcceleration, coding::defaulted);
    }

    bool operator==(const PointerProfile&) const = default;
};

/// How one mouse scrolls.
struct ScrollProfile {
    static constexpr double maximumSpeed = 128;
    static constexpr double maximumAcceleration = 10;

    double speed = 0;                 ///< points added to every event
    double acceleration = 1;          ///< a factor on the event's own points
    bool disableAcceleration = false; ///< fixed steps in place of those

    [[nodiscard]] ScrollProfile sanitized() const;
    [[nodiscard]] bool isNeutral() const { return *this == ScrollProfile{}; }

    static void members(auto& member) {
        member("speed", &ScrollProfile::speed, coding::defaulted);
        member("acceleration", &ScrollProfile::acceleration, coding::defaulted);
        member("disableAcceleration", &ScrollProfile::disableAcceleration, coding::defaulted);
    }

    bool operator==(const ScrollProfile&) const = default;
};

template <class Profile>
using ProfilesByDevice = std::map<std::string, Profile>;

// Both settings are kept through `StoredSettings`, and their profiles are sanitized on the way in and out.

struct PointerSettings {
    static constexpr std::string_view defaultsKey = "parvexPro.pointer.settings.v1";
    static constexpr std::string_view didChangeNotification = "ParvexProPointerSettingsDidChange";

    bool isEnabled = false;
    ProfilesByDevice<PointerProfile> deviceProfiles;

    [[nodiscard]] Value encoded() const;
    [[nodiscard]] static PointerSettings decoded(const Value& value, const coding::Options& options);

    bool operator==(const PointerSettings&) const = default;
};

struct ScrollSettings {
    static constexpr std::string_view defaultsKey = "parvexPro.scroll.settings.v1";
    static constexpr std::string_view didChangeNotification = "ParvexProScrollSettingsDidChange";

    bool isEnabled = false;
    ProfilesByDevice<ScrollProfile> deviceProfiles;

    [[nodiscard]] Value encoded() const;
    [[nodiscard]] static ScrollSettings decoded(const Value& value, const coding::Options& options);

    bool operator==(const ScrollSettings&) const = default;
};

/// With every profile clamped to its ranges.
[[nodiscard]] PointerSettings sanitizedPointerSettings(PointerSettings settings);
[[nodiscard]] ScrollSettings sanitizedScrollSettings(ScrollSettings settings);

} // namespace parvex::input
