#pragma once

#include "ParvexPro/windows/KeyboardShortcutBinding.h"
#include "libs/foundation/Path.h"
#include "platform/api/HotKeys.h"

namespace parvex {
class FileSystem;
} // namespace parvex

namespace parvex::windows {

/// Tells whether a shortcut may already belong to the system or to another application.
class ShortcutConflicts {
public:
    ShortcutConflicts(const FileSystem& files, Path home, platform::HotKeys& hotKeys)
        : files_(files), home_(std::move(home)), hotKeys_(hotKeys) {}

    /// Who that is, localized. An action's own `current` shortcut is never a conflict.
    [[nodiscard]] std::optional<std::string>
    conflictDescription(const KeyboardShortcutBinding& candidate,
                        const std::optional<KeyboardShortcutBinding>& current) const;

private:
    [[nodiscard]] std::vector<KeyboardShortcutBinding> systemSymbolicHotKeys() const;
    [[nodiscard]] bool matchesSystemSymbolicHotKey(const KeyboardShortcutBinding& candidate) const;

    const FileSystem& files_;
    Path home_;
    platform::HotKeys& hotKeys_;
};

} // namespace parvex::windows
