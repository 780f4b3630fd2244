#include "libs/display-features/HiDPIPresetManifest.h"

#include "libs/display-features/DisplayOverrideStore.h"
#include "libs/display-features/SanitizedText.h"

#include <algorithm>
#include <functional>
#include <set>

namespace parvex::displays {

namespace {

using Sizes = HiDPIPresetManifest::Sizes;
using InstallDates = HiDPIPresetManifest::InstallDates;

constexpr std::size_t maximumKeyBytes = 512;
constexpr std::size_t maximumNameBytes = 256;
constexpr std::size_t maximumVersionBytes = 128;
constexpr std::string_view installDatesMember = "installDatesByResolution";

/// The members without which a manifest cannot be read.
struct RequiredMembers {
    std::string displayKey;
    std::string displayName;
    DisplayResolutionSize nativeSize;
    Sizes addedScaledResolutions;
    Date createdAt;
    std::string appVersion;

    static void members(auto& member) {
        member("displayKey", &RequiredMembers::displayKey);
        member("displayName", &RequiredMembers::displayName);
        member("nativeSize", &RequiredMembers::nativeSize);
        member("addedScaledResolutions", &RequiredMembers::addedScaledResolutions);
        member("createdAt", &RequiredMembers::createdAt);
        member("appVersion", &RequiredMembers::appVersion);
    }
};

Sizes normalizedScaledResolutions(Sizes sizes) {
    std::erase_if(sizes, std::not_fn(DisplayOverrideStore::isValidScaledResolution));
    sizes = DisplayOverrideStore::validatedScaledResolutions(std::move(sizes));
    sizes.resize(std::min(sizes.size(), HiDPIPresetManifest::maximumScaledResolutions));
    return sizes;
}

std::optional<InstallDates> readableDates(const Value* value, const coding::Options& options) {
    const auto* members = value != nullptr ? value->as<Value::Object>() : nullptr;
    if (members == nullptr) {
        return std::nullopt;
    }
    InstallDates dates;
    for (const auto& [size, date] : *members) {
        try {
            dates.emplace(size, coding::decode<Date>(date, options));
        } catch (const CodingError&) {
            // That size is then as old as the manifest.
        }
    }
    return dates;
}

} // namespace

HiDPIPresetManifest HiDPIPresetManifest::normalized() const {
    HiDPIPresetManifest result = *this;
    result.displayKey = sanitizedText(displayKey, maximumKeyBytes, "display");
    result.displayName = sanitizedText(displayName, maximumNameBytes, "Display");
    result.appVersion = sanitizedText(appVersion, maximumVersionBytes, "unknown");
    result.addedScaledResolutions = normalizedScaledResolutions(addedScaledResolutions);
    if (result.installDatesByResolution) {
        std::set<std::string> kept;
        for (const DisplayResolutionSize size : result.addedScaledResolutions) {
            kept.insert(size.text());
        }
        std::erase_if(*result.installDatesByResolution, [&](const auto& entry) { return !kept.contains(entry.first); });
    }
    return result;
}

Date HiDPIPresetManifest::installDate(DisplayResolutionSize size) const {
    const bool hasDate = installDatesByResolution && installDatesByResolution->contains(size.text());
    return hasDate ? installDatesByResolution->at(size.text()) : createdAt;
}

HiDPIPresetManifest HiDPIPresetManifest::addingScaledResolutions(const Sizes& sizes, Date date) const {
    HiDPIPresetManifest result = *this;
    InstallDates& dates = result.installDatesByResolution.emplace();
    for (const DisplayResolutionSize size : addedScaledResolutions) {
        dates.try_emplace(size.text(), installDate(size));
    }
    for (const DisplayResolutionSize size : sizes) {
        dates.try_emplace(size.text(), date);
        result.addedScaledResolutions.push_back(size);
    }
    return result.normalized();
}

HiDPIPresetManifest HiDPIPresetManifest::removingScaledResolutions(const Sizes& sizes) const {
    HiDPIPresetManifest result = *this;
    result.installDatesByResolution = installDatesByResolution.value_or(InstallDates());
    for (const DisplayResolutionSize size : sizes) {
        std::erase(result.addedScaledResolutions, size);
    }
    return result.normalized();
}

Value HiDPIPresetManifest::encoded() const {
    Value value = coding::encode(
        RequiredMembers{displayKey, displayName, nativeSize, addedScaledResolutions, createdAt, appVersion});
    if (installDatesByResolution) {
        value.set(installDatesMember, coding::encode(*installDatesByResolution));
    }
    return value;
}

HiDPIPresetManifest HiDPIPresetManifest::decoded(const Value& value, const coding::Options& options) {
    const auto [key, name, native, sizes, created, version] = coding::decode<RequiredMembers>(value, options);
    const auto dates = readableDates(value.find(installDatesMember), options);
    return HiDPIPresetManifest{key, name, native, sizes, created, version, dates}.normalized();
}

} // namespace parvex::displays
