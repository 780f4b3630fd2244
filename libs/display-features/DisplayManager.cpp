#include "libs/display-features/DisplayManager.h"

#include "libs/display-features/SanitizedText.h"
#include "libs/foundation/Text.h"

#include <fmt/format.h>

namespace parvex::displays {
namespace {

namespace changes = platform::displayChanges;

constexpr std::size_t logTextByteLimit = 96;

constexpr auto flagNames = std::to_array<std::pair<platform::DisplayChanges, std::string_view>>({
    {changes::begin, "begin"},
    {changes::moved, "moved"},
    {changes::setMain, "setMain"},
    {changes::setMode, "setMode"},
    {changes::add, "add"},
    {changes::remove, "remove"},
    {changes::enabled, "enabled"},
    {changes::disabled, "disabled"},
    {changes::mirror, "mirror"},
    {changes::unMirror, "unMirror"},
    {changes::desktopShapeChanged, "desktopShapeChanged"},
});

} // namespace

DisplaySnapshot DisplayManager::builtInMirroringState() const {
    DisplaySnapshot snapshot{.onlineDisplays = onlineDisplayIDs()};
    for (const DisplayId display : snapshot.onlineDisplays) {
        if (auto info = displays_.info(display)) {
            if (info->isBuiltIn && !snapshot.builtIn) {
                snapshot.builtIn = display;
                snapshot.builtInMirrorsDisplay = info->mirrors;
            }
            snapshot.infos.emplace(display, std::move(*info));
        }
    }
    return snapshot;
}

std::optional<std::string> DisplayManager::normalizedDisplayIdentifier(std::string_view identifier) {
    const auto uuid = Uuid::parse(text::trimmed(identifier));
    return uuid ? std::optional(uuid->text()) : std::nullopt;
}

std::string DisplayManager::sanitizedLogText(const std::optional<std::string>& value) {
    if (!value) {
        return "nil";
    }
    if (const auto identifier = normalizedDisplayIdentifier(*value)) {
        return *identifier;
    }
    return sanitizedText(*value, logTextByteLimit, "invalid");
}

std::string DisplayManager::reconfigurationFlagNames(platform::DisplayChanges flags) {
    std::vector<std::string_view> names;
    for (const auto& [flag, name] : flagNames) {
        if ((flags & flag) != 0) {
            names.push_back(name);
        }
    }
    return fmt::format("raw={} names=[{}]", flags, fmt::join(names, ","));
}

} // namespace parvex::displays
