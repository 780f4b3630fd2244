#pragma once

#include "ParvexPro/windows/GlobalShortcuts.h"
#include "ParvexPro/windows/tests/DesktopFixture.h"

namespace parvex::windows {

/// All that lies between a key press and a window's frame, started.
class ShortcutsFixture : public DesktopFixture {
protected:
    using Action = KeyboardShortcutAction;

    static constexpr auto controlOption = platform::modifiers::control | platform::modifiers::option;

    ShortcutsFixture() { globalShortcuts.start(); }

    /// Presses the action's keys; false when nothing is registered for them.
    bool press(Action action) {
        const KeyboardShortcutBinding binding = shortcuts.binding(action);
        return hotKeys.press(static_cast<platform::KeyCode>(binding.keyCode), binding.modifierRawValue);
    }

    int guidanceCount = 0;
    int closeMenuCount = 0;
    std::function<void()> onSleep = [] {};

    ArrangementSettings settings{defaults.standard()};
    WindowArrangementService service{access, scheduler, settings};
    RectangleAppIntegration rectangle{workspace, processes, scheduler, dialogs, "Parvex Pro"};
    WindowActions actions{service, rectangle, settings, scheduler, dialogs, "Parvex Pro", [this] { ++guidanceCount; }};
    KeyboardShortcutController shortcuts{defaults.standard(), notifications, workspace, desktop};
    GlobalShortcuts globalShortcuts{hotKeys,
                                    scheduler,
                                    notifications,
                                    shortcuts,
                                    actions,
                                    {.sleep = [this] { onSleep(); }},
                                    [this] { ++closeMenuCount; }};
};

} // namespace parvex::windows
