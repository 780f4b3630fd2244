#include "ParvexPro/input/DeviceProfiles.h"

#include "libs/foundation/Numbers.h"

namespace parvex::input {

namespace {

template <class Profile>
struct StoredForm {
    bool isEnabled = false;
    ProfilesByDevice<Profile> deviceProfiles;

    static void members(auto& member) {
        member("isEnabled", &StoredForm::isEnabled, coding::defaulted);
        member("deviceProfiles", &StoredForm::deviceProfiles, coding::defaulted);
    }
};

template <class Settings>
Settings withSanitizedProfiles(Settings settings) {
    for (auto& [identifier, profile] : settings.deviceProfiles) {
        profile = profile.sanitized();
    }
    return settings;
}

/// Between the settings and their stored form, in either direction.
template <class Target>
Target converted(auto source) {
    return {source.isEnabled, std::move(source.deviceProfiles)};
}

} // namespace

PointerProfile PointerProfile::sanitized() const {
    return {clamped(sensitivity, 0.0, maximumSensitivity), clamped(acceleration, 0.0, maximumAcceleration),
            disableAcceleration};
}

ScrollProfile ScrollProfile::sanitized() const {
    return {clamped(speed, 0.0, maximumSpeed), clamped(acceleration, 0.0, maximumAcceleration), disableAcceleration};
}

PointerSettings sanitizedPointerSettings(PointerSettings settings) {
    return withSanitizedProfiles(std::move(settings));
}

Value PointerSettings::encoded() const {
    return coding::encode(converted<StoredForm<PointerProfile>>(sanitizedPointerSettings(*this)));
}

PointerSettings PointerSettings::decoded(const Value& value, const coding::Options& options) {
    return sanitizedPointerSettings(
        converted<PointerSettings>(coding::decode<StoredForm<PointerProfile>>(value, options)));
}

ScrollSettings sanitizedScrollSettings(ScrollSettings settings) {
    return withSanitizedProfiles(std::move(settings));
}

Value ScrollSettings::encoded() const {
    return coding::encode(converted<StoredForm<ScrollProfile>>(sanitizedScrollSettings(*this)));
}

ScrollSettings ScrollSettings::decoded(const Value& value, const coding::Options& options) {
    return sanitizedScrollSettings(
        converted<ScrollSettings>(coding::decode<StoredForm<ScrollProfile>>(value, options)));
}

} // namespace parvex::input
