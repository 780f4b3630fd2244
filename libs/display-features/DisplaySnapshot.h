#pragma once

#include "platform/api/Displays.h"

#include <map>

namespace parvex::displays {

using platform::DisplayId;

struct DisplaySnapshot;

/// Which display the built-in one mirrors, in a form that outlasts a change of display numbers.
struct DisplayMirroringState {
    std::optional<std::string> targetPersistentIdentifier;
    std::optional<DisplayId> targetDisplayID;

    [[nodiscard]] static DisplayMirroringState unmirrored() { return {}; }

    [[nodiscard]] bool isMirroring() const { return targetPersistentIdentifier || targetDisplayID; }
    /// The external display that it names, by its identifier before its number.
    [[nodiscard]] std::optional<DisplayId> resolvedDisplayID(const DisplaySnapshot& snapshot) const;
    [[nodiscard]] std::string description() const;

    bool operator==(const DisplayMirroringState& other) const;
};

/// The displays at one moment. Taken once for each decision, so that the answers within it agree.
struct DisplaySnapshot {
    std::optional<DisplayId> builtIn;
    std::optional<DisplayId> builtInMirrorsDisplay;
    std::vector<DisplayId> onlineDisplays;
    /// Lacks a display that went away while the snapshot was being taken.
    std::map<DisplayId, platform::DisplayInfo> infos;

    /// That of a display which is offline says no to everything.
    [[nodiscard]] const platform::DisplayInfo& info(DisplayId display) const;
    [[nodiscard]] bool contains(std::optional<DisplayId> display) const;

    [[nodiscard]] bool hasBuiltIn() const { return builtIn.has_value(); }
    [[nodiscard]] bool isBuiltInMirroringAnotherDisplay() const { return builtInMirrorsDisplay.has_value(); }
    [[nodiscard]] std::vector<DisplayId> externalDisplays() const;
    [[nodiscard]] bool isExternal(DisplayId display) const;
    /// Whether the built-in display has something to mirror.
    [[nodiscard]] bool hasOtherOnlineExternalDisplay() const;
    /// The display that the built-in one mirrors, as long as that is online.
    [[nodiscard]] std::optional<DisplayId> mirrorTarget() const;
    [[nodiscard]] DisplayMirroringState mirroringState() const;
    /// Those that show a picture; failing that the main display; failing that all.
    [[nodiscard]] std::vector<DisplayId> usableDisplays() const;
    /// The display at that place of the desktop; of a mirror set, the source.
    [[nodiscard]] std::optional<DisplayId> displayAt(Point point) const;

    /// The text of the display's UUID.
    [[nodiscard]] std::optional<std::string> displayIdentifier(DisplayId display) const;
    /// Finds only external displays.
    [[nodiscard]] std::optional<DisplayId> displayIDForIdentifier(std::string_view identifier) const;

    /// "built-in", "external-1" and so on: a name that says nothing about the user's hardware.
    [[nodiscard]] std::string displayDiagnosticLabel(std::optional<DisplayId> display) const;
    [[nodiscard]] std::string diagnosticDescription() const;
};

} // namespace parvex::displays
