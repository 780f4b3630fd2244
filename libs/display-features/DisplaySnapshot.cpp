#include "libs/display-features/DisplaySnapshot.h"

#include "libs/display-features/DisplayManager.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::displays {
namespace {

std::vector<DisplayId> matching(std::vector<DisplayId> displays, const std::function<bool(DisplayId)>& test) {
    std::erase_if(displays, std::not_fn(test));
    return displays;
}

std::string_view yesOrNo(bool value) {
    return value ? "yes" : "no";
}

std::string modeDescription(const std::optional<platform::DisplayMode>& mode) {
    return mode ? fmt::format("{}x{} pixel={}x{} refresh={:.2f}", mode->width, mode->height, mode->pixelWidth,
                              mode->pixelHeight, mode->refreshRate)
                : "nil";
}

std::string displayDescription(DisplayId display, const DisplaySnapshot& snapshot) {
    const platform::DisplayInfo& info = snapshot.info(display);
    return fmt::format("{}{{builtin={} online={} active={} asleep={} main={} mirrorSet={} mirrors={} "
                       "bounds={:.2f},{:.2f} {:.2f}x{:.2f} pixels={}x{} mode={}}}",
                       snapshot.displayDiagnosticLabel(display), yesOrNo(info.isBuiltIn),
                       yesOrNo(snapshot.infos.contains(display)), yesOrNo(info.isActive), yesOrNo(info.isAsleep),
                       yesOrNo(info.isMain), yesOrNo(info.isInMirrorSet), snapshot.displayDiagnosticLabel(info.mirrors),
                       info.bounds.x, info.bounds.y, info.bounds.width, info.bounds.height, info.pixelsWide,
                       info.pixelsHigh, modeDescription(info.mode));
}

} // namespace

std::optional<DisplayId> DisplayMirroringState::resolvedDisplayID(const DisplaySnapshot& snapshot) const {
    if (const auto display = snapshot.displayIDForIdentifier(targetPersistentIdentifier.value_or(""))) {
        return display;
    }
    return targetDisplayID && snapshot.isExternal(*targetDisplayID) ? targetDisplayID : std::nullopt;
}

std::string DisplayMirroringState::description() const {
    if (!isMirroring()) {
        return "unmirrored";
    }
    return fmt::format("mirroring targetIdentifier={} targetDisplayID={}",
                       DisplayManager::sanitizedLogText(targetPersistentIdentifier),
                       targetDisplayID ? std::to_string(*targetDisplayID) : "nil");
}

bool DisplayMirroringState::operator==(const DisplayMirroringState& other) const {
    if (targetPersistentIdentifier && other.targetPersistentIdentifier) {
        return targetPersistentIdentifier == other.targetPersistentIdentifier;
    }
    return isMirroring() == other.isMirroring() && targetDisplayID == other.targetDisplayID;
}

const platform::DisplayInfo& DisplaySnapshot::info(DisplayId display) const {
    static const platform::DisplayInfo offline;
    const auto found = infos.find(display);
    return found != infos.end() ? found->second : offline;
}

bool DisplaySnapshot::contains(std::optional<DisplayId> display) const {
    return display && std::ranges::count(onlineDisplays, *display) > 0;
}

std::vector<DisplayId> DisplaySnapshot::externalDisplays() const {
    return matching(onlineDisplays, [this](DisplayId display) { return isExternal(display); });
}

bool DisplaySnapshot::isExternal(DisplayId display) const {
    return infos.contains(display) && !info(display).isBuiltIn;
}

bool DisplaySnapshot::hasOtherOnlineExternalDisplay() const {
    return hasBuiltIn() && !externalDisplays().empty();
}

std::optional<DisplayId> DisplaySnapshot::mirrorTarget() const {
    return builtInMirrorsDisplay && isExternal(*builtInMirrorsDisplay) ? builtInMirrorsDisplay : std::nullopt;
}

DisplayMirroringState DisplaySnapshot::mirroringState() const {
    const auto target = mirrorTarget();
    return target ? DisplayMirroringState{displayIdentifier(*target), target} : DisplayMirroringState::unmirrored();
}

std::vector<DisplayId> DisplaySnapshot::usableDisplays() const {
    auto usable = matching(onlineDisplays,
                           [this](DisplayId display) { return info(display).isActive && !info(display).isAsleep; });
    if (usable.empty()) {
        usable = matching(onlineDisplays, [this](DisplayId display) { return info(display).isMain; });
    }
    return usable.empty() ? onlineDisplays : usable;
}

std::optional<DisplayId> DisplaySnapshot::displayAt(Point point) const {
    for (const DisplayId display : onlineDisplays) {
        if (info(display).bounds.contains(point)) {
            return info(display).mirrors.value_or(display);
        }
    }
    return std::nullopt;
}

std::optional<std::string> DisplaySnapshot::displayIdentifier(DisplayId display) const {
    const auto& uuid = info(display).uuid;
    return uuid ? std::optional(uuid->text()) : std::nullopt;
}

std::optional<DisplayId> DisplaySnapshot::displayIDForIdentifier(std::string_view identifier) const {
    if (const auto normalized = DisplayManager::normalizedDisplayIdentifier(identifier)) {
        for (const DisplayId display : externalDisplays()) {
            if (displayIdentifier(display) == normalized) {
                return display;
            }
        }
    }
    return std::nullopt;
}

std::string DisplaySnapshot::displayDiagnosticLabel(std::optional<DisplayId> display) const {
    if (!display) {
        return "nil";
    }
    if (display == builtIn) {
        return "built-in";
    }
    const auto others = matching(onlineDisplays, [this](DisplayId other) { return other != builtIn; });
    if (const auto found = std::ranges::find(others, *display); found != others.end()) {
        return fmt::format("external-{}", found - others.begin() + 1);
    }
    return display == builtInMirrorsDisplay ? "mirror-target" : "other-display";
}

std::string DisplaySnapshot::diagnosticDescription() const {
    std::vector<std::string> descriptions;
    for (const DisplayId display : onlineDisplays) {
        descriptions.push_back(displayDescription(display, *this));
    }
    return fmt::format("builtIn={} builtInMirrors={} builtInMirroringAnotherDisplay={} onlineCount={} online=[{}]",
                       displayDiagnosticLabel(builtIn), displayDiagnosticLabel(builtInMirrorsDisplay),
                       isBuiltInMirroringAnotherDisplay(), onlineDisplays.size(), fmt::join(descriptions, "; "));
}

} // namespace parvex::displays
