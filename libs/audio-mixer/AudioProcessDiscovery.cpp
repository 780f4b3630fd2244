#include "libs/audio-mixer/AudioProcessDiscovery.h"

#include <algorithm>

namespace parvex::audio {

namespace {

constexpr std::string_view excludedProcessBundleIdentifiers[] = {
    "com.apple.audiomxd",
    "com.apple.coreaudiod",
    "com.apple.controlcenter",
    "com.apple.loginwindow",
    "com.apple.PowerChime",
    "com.apple.WebKit.GPU",
    "com.apple.cmio.ContinuityCaptureAgent",
    "com.apple.avconferenced",
};

} // namespace

std::vector<AudioProcessObject> AudioProcessDiscovery::processObjects() const {
    std::vector<AudioProcessObject> objects;
    for (const platform::AudioProcess& process : audio_.processes()) {
        const auto responsible =
            responsibleBundleIdentifierResolver ? responsibleBundleIdentifierResolver(process.pid) : std::nullopt;
        objects.push_back({process.objectID, process.pid, process.bundleIdentifier, responsible,
                           process.isRunningOutput, process.name});
    }
    return objects;
}

std::vector<AudioProcessObject> AudioProcessDiscovery::processObjectsForApp(const AudioAppID& appID) const {
    auto objects = processObjects();
    std::erase_if(objects, [&](const AudioProcessObject& object) {
        const auto app = appOf(object);
        return !app || app->appID != appID;
    });
    return objects;
}

std::vector<AudioLiveApp> AudioProcessDiscovery::liveApps(Date now) const {
    std::vector<AudioLiveApp> apps;
    for (const AudioProcessObject& object : processObjects()) {
        const auto app = appOf(object);
        if (!app) {
            continue;
        }
        const auto known = std::ranges::find(apps, app->appID, &AudioLiveApp::appID);
        AudioLiveApp& live =
            known != apps.end() ? *known : apps.emplace_back(AudioLiveApp{app->appID, app->displayName});
        if (object.isRunningOutput) {
            live.isAudible = true;
            live.lastAudibleAt = now;
        }
    }
    return apps;
}

std::optional<AudioAppGrouping::Identity> AudioProcessDiscovery::appOf(const AudioProcessObject& object) const {
    // Where the system names the program, that name is what the user knows it by.
    const auto app = AudioAppGrouping::appIdentity({
        .processName = object.name.value_or(object.bundleIdentifier.value_or(
            object.responsibleBundleIdentifier.value_or("pid " + std::to_string(object.pid)))),
        .bundleIdentifier = object.bundleIdentifier,
        .responsibleBundleIdentifier = object.responsibleBundleIdentifier,
    });
    // Judged after grouping: a system helper that plays for a browser counts as that browser.
    const auto& identifier = app.appID.bundleIdentifier;
    const bool isLeftOut = object.pid == ownProcessIdentifier_ || !identifier || isOwn(app.appID) ||
                           std::ranges::count(excludedProcessBundleIdentifiers, *identifier) > 0;
    return isLeftOut ? std::nullopt : std::optional(app);
}

} // namespace parvex::audio
