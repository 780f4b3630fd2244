#include "ParvexPro/windows/KeyboardShortcutAction.h"

#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::windows {
namespace {

using Action = KeyboardShortcutAction;
using enum KeyboardShortcutAction;
namespace modifiers = platform::modifiers;

constexpr std::uint32_t firstWindowHotKeyID = 50;
constexpr std::uint32_t firstFocusHotKeyID = 250;

constexpr auto displayModifiers = modifiers::control | modifiers::command;
constexpr auto windowModifiers = modifiers::control | modifiers::option;
constexpr auto moveModifiers = windowModifiers | modifiers::command;
constexpr auto focusModifiers = windowModifiers | modifiers::shift;

struct Key {
    std::uint32_t code = 0;
    std::string_view equivalent;
};

constexpr Key leftArrow{123, "\uF702"};
constexpr Key rightArrow{124, "\uF703"};
constexpr Key upArrow{126, "\uF700"};
constexpr Key downArrow{125, "\uF701"};
constexpr Key returnKey{platform::keys::returnKey, "\r"};
constexpr Key deleteKey{platform::keys::backspace, "\x7F"};

/// In the order of the arrangements.
constexpr auto arrangementKeys = std::to_array<Key>({leftArrow,
                                                     rightArrow,
                                                     upArrow,
                                                     downArrow,
                                                     {32, "u"},
                                                     {34, "i"},
                                                     {31, "o"},
                                                     {38, "j"},
                                                     {40, "k"},
                                                     {37, "l"},
                                                     returnKey,
                                                     {8, "c"},
                                                     deleteKey});

struct Details {
    Action action;
    std::string_view title;
    std::string_view symbolName;
    std::uint32_t hotKeyID;
    platform::ModifierFlags modifiers;
    Key key;
};

/// The actions that do not follow from an arrangement.
constexpr auto otherActions = std::to_array<Details>({
    {toggleMirroring, "Mirror/Unmirror", "", 1, displayModifiers, {46, "m"}},
    {dimDisplays, "Dim Displays", "", 2, displayModifiers, {2, "d"}},
    {Action::sleep, "Sleep", "", 3, displayModifiers, returnKey},
    {windowMovePreviousDisplay, "Move to Previous Display", "arrow.left", 170, moveModifiers, leftArrow},
    {windowMoveNextDisplay, "Move to Next Display", "arrow.right", 171, moveModifiers, rightArrow},
    {focusAllQuadrants, "Focus All Quadrants", "square.grid.2x2", 300, focusModifiers, {0, "a"}},
    {focusBothHalves, "Focus Both Halves", "rectangle.split.2x1", 301, focusModifiers, {6, "z"}},
    {focusApp1, "Focus App %d", "app.badge", 501, focusModifiers, {18, "1"}},
    {focusApp2, "Focus App %d", "app.badge", 502, focusModifiers, {19, "2"}},
    {focusApp3, "Focus App %d", "app.badge", 503, focusModifiers, {20, "3"}},
    {focusApp4, "Focus App %d", "app.badge", 504, focusModifiers, {21, "4"}},
    {focusApp5, "Focus App %d", "app.badge", 505, focusModifiers, {23, "5"}},
    {restoreMinimizedFrontmostApp, "Restore Minimized (Frontmost App)", "macwindow", 310, 0, {}},
    {restoreMinimizedAllApps, "Restore Minimized (All Apps)", "macwindow.on.rectangle", 311, focusModifiers, deleteKey},
});

Details details(Action action) {
    const auto arrangement = arrangementOf(action);
    if (!arrangement) {
        return *std::ranges::find(otherActions, action, &Details::action);
    }
    const auto position = static_cast<std::uint32_t>(*arrangement);
    const bool focuses = focusArrangement(action).has_value();
    return {.action = action,
            .title = title(*arrangement),
            .symbolName = symbolName(*arrangement),
            .hotKeyID = (focuses ? firstFocusHotKeyID : firstWindowHotKeyID) + position,
            .modifiers = focuses ? focusModifiers : windowModifiers,
            .key = arrangementKeys.at(position)};
}

template <class Position>
std::optional<Position> positionBetween(Action action, Action first, Action last) {
    if (action < first || action > last) {
        return std::nullopt;
    }
    return static_cast<Position>(static_cast<int>(action) - static_cast<int>(first));
}

} // namespace

std::vector<Action> actionsBetween(Action first, Action last) {
    constexpr auto all = allCases<Action>();
    return {std::ranges::find(all, first), std::next(std::ranges::find(all, last))};
}

std::vector<Action> windowArrangementActions() {
    return actionsBetween(windowLeftHalf, windowRestore);
}

std::vector<Action> focusWindowActions() {
    return actionsBetween(focusWindowLeftHalf, focusWindowCenter);
}

Action windowArrangementAction(WindowArrangement arrangement) {
    return windowArrangementActions().at(static_cast<std::size_t>(arrangement));
}

std::optional<WindowArrangement> windowArrangement(Action action) {
    return positionBetween<WindowArrangement>(action, windowLeftHalf, windowRestore);
}

std::optional<WindowArrangement> focusArrangement(Action action) {
    return positionBetween<WindowArrangement>(action, focusWindowLeftHalf, focusWindowCenter);
}

std::optional<WindowArrangement> arrangementOf(Action action) {
    const auto arrangement = windowArrangement(action);
    return arrangement ? arrangement : focusArrangement(action);
}

std::optional<int> focusAppSlot(Action action) {
    const auto position = positionBetween<int>(action, focusApp1, focusApp5);
    return position ? std::optional(*position + 1) : std::nullopt;
}

std::string title(Action action) {
    const std::string_view key = details(action).title;
    if (const auto slot = focusAppSlot(action)) {
        return localizedFormat(key, *slot);
    }
    return focusArrangement(action) ? localizedFormat("Focus %@", localizedString(key)) : localizedString(key);
}

std::string_view symbolName(Action action) {
    return details(action).symbolName;
}

std::uint32_t hotKeyID(Action action) {
    return details(action).hotKeyID;
}

KeyboardShortcutBinding defaultBinding(Action action) {
    const Details row = details(action);
    return {row.key.code, row.modifiers, std::string(row.key.equivalent)};
}

} // namespace parvex::windows
