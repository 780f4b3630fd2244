#include "ParvexPro/display-modes/ParvexProDisplayResolutionService.h"

#include "libs/shared-core/Localization.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace parvex::displays {

namespace {

using namespace DisplayRefreshRateFormatter;
using platform::DisplayMode;
using platform::Private;
using Mode = ParvexProDisplayResolutionMode;

constexpr double refreshRateTolerance = 0.01;

DisplayResolutionSize logicalSizeOf(const DisplayMode& mode) {
    return {mode.width, mode.height};
}

DisplayResolutionSize pixelSizeOf(const DisplayMode& mode) {
    return {mode.pixelWidth, mode.pixelHeight};
}

bool isSameMode(const DisplayMode& left, const DisplayMode& right) {
    return logicalSizeOf(left) == logicalSizeOf(right) && pixelSizeOf(left) == pixelSizeOf(right) &&
           std::abs(left.refreshRate - right.refreshRate) < refreshRateTolerance && left.ioFlags == right.ioFlags;
}

std::string readDisplayName(platform::DisplayId display, const platform::DisplayInfo& info) {
    if (!info.name.empty()) {
        return info.name;
    }
    return "Display " + (info.uuid ? info.uuid->text() : std::to_string(display));
}

std::string displayStableKey(const platform::DisplayInfo& info) {
    return fmt::format("vendor-{}-product-{}-serial-{}", info.vendorId, info.productId, info.serialNumber);
}

/// With a fraction also when it is whole: "60.0".
std::string loggedRate(double rate) {
    const std::string shortest = fmt::format("{}", rate);
    return shortest.find_first_of(".en") == std::string::npos ? shortest + ".0" : shortest;
}

void markLowResolutionDuplicates(std::vector<Mode>& modes) {
    std::set<DisplayResolutionSize> hiDPISizes;
    for (const Mode& mode : modes) {
        if (mode.descriptor.modeType() == DisplayModeType::hiDPI) {
            hiDPISizes.insert(mode.descriptor.logicalSize);
        }
    }
    for (Mode& mode : modes) {
        mode.isLowResolutionDuplicate = mode.descriptor.modeType() == DisplayModeType::lowResolution &&
                                        hiDPISizes.contains(mode.descriptor.logicalSize);
    }
}

/// Of the modes that read the same, the current one stays, else a usable one, else the first.
std::vector<Mode> withoutLookalikes(const std::vector<Mode>& modes) {
    const auto merit = [](const Mode& mode) {
        return std::pair(mode.descriptor.isCurrent, mode.descriptor.isUsableForDesktop);
    };
    // The type follows from the two sizes.
    std::map<std::tuple<int, int, int, int, std::optional<std::int64_t>>, std::size_t> places;
    std::vector<Mode> kept;
    for (const Mode& mode : modes) {
        const DisplayMode& listed = mode.cgMode;
        const auto [place, isNew] = places.try_emplace({listed.width, listed.height, listed.pixelWidth,
                                                        listed.pixelHeight, roundedRefreshRate(listed.refreshRate)},
                                                       kept.size());
        if (isNew) {
            kept.push_back(mode);
        } else if (merit(mode) > merit(kept[place->second])) {
            kept[place->second] = mode;
        }
    }
    std::ranges::sort(kept, {}, &Mode::index);
    return kept;
}

} // namespace

std::string ParvexProDisplayResolutionMode::id() const {
    return fmt::format("{}-{}-{}-{}-{}", descriptor.logicalSize.text(), descriptor.pixelSize.text(),
                       refreshRateToken(descriptor.refreshRate), descriptor.ioFlags, index);
}

bool hasHigherRefreshRate(const Mode& left, const Mode& right) {
    return refreshRateSortValue(left.descriptor.refreshRate) > refreshRateSortValue(right.descriptor.refreshRate);
}

ParvexProDisplayResolutionService::ParvexProDisplayResolutionService(platform::Displays& displays, platform::Logger log)
    : displays_(displays), log_(std::move(log)) {}

std::vector<ParvexProDisplayResolutionDisplay> ParvexProDisplayResolutionService::onlineDisplays() const {
    std::vector<Display> online;
    for (const platform::DisplayId id : displays_.onlineDisplays()) {
        const auto info = displays_.info(id);
        if (!info) {
            continue;
        }
        Display& display = online.emplace_back(Display{
            .displayID = id,
            .displayName = readDisplayName(id, *info),
            .nativeSize = readNativeSize(id, *info),
            .vendorID = info->vendorId,
            .productID = info->productId,
            .serialNumber = info->serialNumber,
            .isBuiltIn = info->isBuiltIn,
            .isMain = info->isMain,
            .stableKey = displayStableKey(*info),
        });
        if (info->mode) {
            display.currentLogicalSize = logicalSizeOf(*info->mode);
            display.currentPixelSize = pixelSizeOf(*info->mode);
            display.refreshRate = info->mode->refreshRate;
        }
    }
    return online;
}

std::vector<Mode> ParvexProDisplayResolutionService::availableModes(const Display& display) const {
    const auto listed = displays_.modes(display.displayID);
    if (!listed) {
        log_.notice("{}", Private{fmt::format("mode enumeration failed displayID={}", display.displayID)});
        return {};
    }
    const auto current = currentMode(display);
    std::vector<Mode> modes;
    modes.reserve(listed->size());
    for (const DisplayMode& mode : *listed) {
        modes.push_back({.index = modes.size(),
                         .cgMode = mode,
                         .descriptor = {.logicalSize = logicalSizeOf(mode),
                                        .pixelSize = pixelSizeOf(mode),
                                        .nativeSize = display.nativeSize,
                                        .refreshRate = mode.refreshRate,
                                        .ioFlags = mode.ioFlags,
                                        .isCurrent = current && isSameMode(mode, *current),
                                        .isUsableForDesktop = mode.isUsableForDesktop}});
    }
    markLowResolutionDuplicates(modes);
    modes = withoutLookalikes(modes);
    std::ranges::stable_sort(modes, DisplayModeClassifier::isListedBefore, &Mode::descriptor);
    return modes;
}

platform::DisplayStatus ParvexProDisplayResolutionService::setMode(const Mode& mode, const Display& display) {
    const auto previous = currentMode(display);
    const platform::DisplayStatus result = displays_.setMode(display.displayID, mode.cgMode);
    // A switch that failed has nothing to go back from.
    if (previous && result == platform::displayStatus::success) {
        previousModesByDisplayKey_.try_emplace(display.stableKey, *previous);
    }
    log_.notice(
        "{}", Private{fmt::format("set mode displayID={} logical={} backing={} refresh={} result={}", display.displayID,
                                  mode.descriptor.logicalSize.text(), mode.descriptor.pixelSize.text(),
                                  loggedRate(mode.descriptor.refreshRate), result)});
    return result;
}

void ParvexProDisplayResolutionService::keepMode(const Display& display) {
    previousModesByDisplayKey_.erase(display.stableKey);
    log_.notice("{}", Private{fmt::format("keep mode confirmed displayID={}", display.displayID)});
}

std::optional<platform::DisplayStatus> ParvexProDisplayResolutionService::restorePreviousMode(const Display& display) {
    const auto previous = previousModesByDisplayKey_.find(display.stableKey);
    if (previous == previousModesByDisplayKey_.end()) {
        log_.notice("{}", Private{fmt::format("restore previous mode skipped displayID={} reason=no-previous-mode",
                                              display.displayID)});
        return std::nullopt;
    }
    const platform::DisplayStatus result = displays_.setMode(display.displayID, previous->second);
    if (result == platform::displayStatus::success) {
        previousModesByDisplayKey_.erase(previous);
    }
    log_.notice("{}", Private{fmt::format("restore previous mode displayID={} result={}", display.displayID, result)});
    return result;
}

std::string ParvexProDisplayResolutionService::typeLabel(const Mode& mode) {
    const DisplayModeType type = mode.descriptor.modeType();
    const bool isScaled = type == DisplayModeType::lowResolution && !mode.isLowResolutionDuplicate;
    return localizedString(isScaled ? "Scaled" : title(type));
}

DisplayResolutionSize ParvexProDisplayResolutionService::readNativeSize(platform::DisplayId display,
                                                                        const platform::DisplayInfo& info) const {
    const auto modes = displays_.modes(display);
    if (!modes || modes->empty()) {
        return {info.pixelsWide, info.pixelsHigh};
    }
    // A HiDPI mode can have more pixels than the panel, so those count only when there is no other kind.
    return pixelSizeOf(*std::ranges::max_element(*modes, {}, [](const DisplayMode& mode) {
        return std::pair(pixelSizeOf(mode) == logicalSizeOf(mode), pixelSizeOf(mode).area());
    }));
}

std::optional<DisplayMode> ParvexProDisplayResolutionService::currentMode(const Display& display) const {
    const auto info = displays_.info(display.displayID);
    return info ? info->mode : std::nullopt;
}

} // namespace parvex::displays
