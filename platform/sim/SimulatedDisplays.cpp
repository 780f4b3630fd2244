#include "platform/sim/SimulatedDisplays.h"

#include <algorithm>

namespace parvex::platform {
namespace {

constexpr DisplayMode usualMode{
    .id = 1, .width = 1920, .height = 1080, .pixelWidth = 1920, .pixelHeight = 1080, .refreshRate = 60};

void show(DisplayInfo& info, const DisplayMode& mode) {
    info.mode = mode;
    info.bounds.width = info.pixelsWide = mode.width;
    info.bounds.height = info.pixelsHigh = mode.height;
}

} // namespace

DisplayInfo& SimulatedDisplays::connect(DisplayId display) {
    disconnect(display);
    DisplayInfo& info = infos[display] = {
        .name = display == builtIn ? "Built-in Display" : "Display " + std::to_string(display),
        .uuid = Uuid{{0xD1, static_cast<std::uint8_t>(display)}},
        .vendorId = 0x1234,
        .productId = 0x5600 + display,
        .serialNumber = display,
        .isBuiltIn = display == builtIn,
        .isActive = true,
        .isMain = online.empty(),
        .bounds = {.x = (display - 1.0) * usualMode.width},
    };
    show(info, usualMode);
    modeLists[display] = {usualMode};
    online.push_back(display);
    didChange(displayChanges::add);
    return info;
}

void SimulatedDisplays::disconnect(DisplayId display) {
    if (std::erase(online, display) == 0) {
        return;
    }
    infos.erase(display);
    for (auto& [other, info] : infos) {
        if (info.mirrors == display) {
            info.mirrors.reset();
        }
    }
    didChange(displayChanges::remove);
}

void SimulatedDisplays::sendReconfiguration(DisplayChanges changes) {
    const std::scoped_lock lock(observersMutex_);
    reconfigured_.emit(changes);
}

std::optional<DisplayInfo> SimulatedDisplays::info(DisplayId display) const {
    const auto found = infos.find(display);
    return found != infos.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<std::vector<DisplayMode>> SimulatedDisplays::modes(DisplayId display) const {
    const auto found = modeLists.find(display);
    return found != modeLists.end() ? std::optional(found->second) : std::nullopt;
}

DisplayStatus SimulatedDisplays::setMirroring(DisplayId display, std::optional<DisplayId> source) {
    if (configurationStatus != displayStatus::success) {
        return configurationStatus;
    }
    if (!infos.contains(display) || (source && !infos.contains(*source))) {
        return displayStatus::illegalArgument;
    }
    infos[display].mirrors = source;
    didChange(source ? displayChanges::mirror : displayChanges::unMirror);
    return displayStatus::success;
}

DisplayStatus SimulatedDisplays::setMode(DisplayId display, const DisplayMode& mode) {
    if (configurationStatus != displayStatus::success) {
        return configurationStatus;
    }
    if (!infos.contains(display)) {
        return displayStatus::illegalArgument;
    }
    show(infos[display], mode);
    didChange(displayChanges::setMode);
    return displayStatus::success;
}

Subscription SimulatedDisplays::observeReconfiguration(std::function<void(DisplayChanges)> handler) {
    const std::scoped_lock lock(observersMutex_);
    const auto subscription = std::make_shared<Subscription>(reconfigured_.subscribe(std::move(handler)));
    return Subscription([this, subscription] {
        const std::scoped_lock endingLock(observersMutex_);
        subscription->reset();
    });
}

void SimulatedDisplays::didChange(DisplayChanges changes) {
    for (auto& [display, info] : infos) {
        const auto copiesIt = [source = display](const auto& other) { return other.second.mirrors == source; };
        info.isInMirrorSet = info.mirrors || std::ranges::any_of(infos, copiesIt);
    }
    sendReconfiguration(displayChanges::begin);
    sendReconfiguration(changes | displayChanges::desktopShapeChanged);
}

} // namespace parvex::platform
