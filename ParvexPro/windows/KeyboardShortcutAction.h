#pragma once

#include "ParvexPro/windows/KeyboardShortcutBinding.h"
#include "libs/window-arrangement/WindowArrangement.h"

namespace parvex::windows {

/// All that a global shortcut can do. The window and the focus-window actions are in the order of the arrangements.
enum class KeyboardShortcutAction {
    toggleMirroring,
    dimDisplays,
    sleep,
    windowLeftHalf,
    windowRightHalf,
    windowTopHalf,
    windowBottomHalf,
    windowTopLeft,
    windowTopCenter,
    windowTopRight,
    windowBottomLeft,
    windowBottomCenter,
    windowBottomRight,
    windowMaximize,
    windowCenter,
    windowRestore,
    windowMovePreviousDisplay,
    windowMoveNextDisplay,
    focusWindowLeftHalf,
    focusWindowRightHalf,
    focusWindowTopHalf,
    focusWindowBottomHalf,
    focusWindowTopLeft,
    focusWindowTopCenter,
    focusWindowTopRight,
    focusWindowBottomLeft,
    focusWindowBottomCenter,
    focusWindowBottomRight,
    focusWindowMaximize,
    focusWindowCenter,
    focusAllQuadrants,
    focusBothHalves,
    focusApp1,
    focusApp2,
    focusApp3,
    focusApp4,
    focusApp5,
    restoreMinimizedFrontmostApp,
    restoreMinimizedAllApps,
};

constexpr auto rawValues(KeyboardShortcutAction) {
    using enum KeyboardShortcutAction;
    return std::to_array<RawValue<KeyboardShortcutAction>>({
        {toggleMirroring, "toggleMirroring"},
        {dimDisplays, "dimDisplays"},
        {sleep, "sleep"},
        {windowLeftHalf, "windowLeftHalf"},
        {windowRightHalf, "windowRightHalf"},
        {windowTopHalf, "windowTopHalf"},
        {windowBottomHalf, "windowBottomHalf"},
        {windowTopLeft, "windowTopLeft"},
        {windowTopCenter, "windowTopCenter"},
        {windowTopRight, "windowTopRight"},
        {windowBottomLeft, "windowBottomLeft"},
        {windowBottomCenter, "windowBottomCenter"},
        {windowBottomRight, "windowBottomRight"},
        {windowMaximize, "windowMaximize"},
        {windowCenter, "windowCenter"},
        {windowRestore, "windowRestore"},
        {windowMovePreviousDisplay, "windowMovePreviousDisplay"},
        {windowMoveNextDisplay, "windowMoveNextDisplay"},
        {focusWindowLeftHalf, "focusWindowLeftHalf"},
        {focusWindowRightHalf, "focusWindowRightHalf"},
        {focusWindowTopHalf, "focusWindowTopHalf"},
        {focusWindowBottomHalf, "focusWindowBottomHalf"},
        {focusWindowTopLeft, "focusWindowTopLeft"},
        {focusWindowTopCenter, "focusWindowTopCenter"},
        {focusWindowTopRight, "focusWindowTopRight"},
        {focusWindowBottomLeft, "focusWindowBottomLeft"},
        {focusWindowBottomCenter, "focusWindowBottomCenter"},
        {focusWindowBottomRight, "focusWindowBottomRight"},
        {focusWindowMaximize, "focusWindowMaximize"},
        {focusWindowCenter, "focusWindowCenter"},
        {focusAllQuadrants, "focusAllQuadrants"},
        {focusBothHalves, "focusBothHalves"},
        {focusApp1, "focusApp1"},
        {focusApp2, "focusApp2"},
        {focusApp3, "focusApp3"},
        {focusApp4, "focusApp4"},
        {focusApp5, "focusApp5"},
        {restoreMinimizedFrontmostApp, "restoreMinimizedFrontmostApp"},
        {restoreMinimizedAllApps, "restoreMinimizedAllApps"},
    });
}

inline constexpr std::array quadrantFocusActions{
    KeyboardShortcutAction::focusWindowTopLeft,    KeyboardShortcutAction::focusWindowTopRight,
    KeyboardShortcutAction::focusWindowBottomLeft, KeyboardShortcutAction::focusWindowBottomRight,
    KeyboardShortcutAction::focusAllQuadrants,
};

/// From the first to the last, both included.
[[nodiscard]] std::vector<KeyboardShortcutAction> actionsBetween(KeyboardShortcutAction first,
                                                                 KeyboardShortcutAction last);
[[nodiscard]] std::vector<KeyboardShortcutAction> windowArrangementActions();
[[nodiscard]] std::vector<KeyboardShortcutAction> focusWindowActions();
[[nodiscard]] KeyboardShortcutAction windowArrangementAction(WindowArrangement arrangement);

/// Where the action puts a window.
[[nodiscard]] std::optional<WindowArrangement> windowArrangement(KeyboardShortcutAction action);
/// The slot whose windows the action brings forward.
[[nodiscard]] std::optional<WindowArrangement> focusArrangement(KeyboardShortcutAction action);
/// Either of the two.
[[nodiscard]] std::optional<WindowArrangement> arrangementOf(KeyboardShortcutAction action);
/// 1 to 5, for the actions that switch to an application.
[[nodiscard]] std::optional<int> focusAppSlot(KeyboardShortcutAction action);

/// Localized.
[[nodiscard]] std::string title(KeyboardShortcutAction action);
/// Empty for the display actions.
[[nodiscard]] std::string_view symbolName(KeyboardShortcutAction action);
[[nodiscard]] std::uint32_t hotKeyID(KeyboardShortcutAction action);
[[nodiscard]] KeyboardShortcutBinding defaultBinding(KeyboardShortcutAction action);

} // namespace parvex::windows
