#pragma once

#include "ParvexPro/windows/KeyboardShortcutBinding.h"
#include "libs/foundation/Signal.h"

#include <QPushButton>

namespace parvex::windows {

/// Shows a shortcut and, once pressed, takes the next one that is typed.
class ShortcutRecorderButton final : public QPushButton {
public:
    /// What `suspendHotKeys` returns is held while recording, since registered keys would never arrive here.
    ShortcutRecorderButton(const platform::Keyboard& keyboard, std::function<Subscription()> suspendHotKeys,
                           std::function<void(const KeyboardShortcutBinding&)> onShortcutRecorded);

    /// The placeholder is shown in a lighter colour while the shortcut is not assigned.
    void setShortcut(const KeyboardShortcutBinding& shortcut, const QString& unassignedPlaceholder = {});

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void beginRecording();
    void endRecording();
    void record(const platform::KeyPress& key);
    void showShortcut();

    const platform::Keyboard& keyboard_;
    std::function<Subscription()> suspendHotKeys_;
    std::function<void(const KeyboardShortcutBinding&)> onShortcutRecorded_;
    std::optional<KeyboardShortcutBinding> currentShortcut_;
    QString unassignedPlaceholder_;
    bool isRecordingShortcut_ = false;
    Subscription hotKeySuspension_;
};

} // namespace parvex::windows
