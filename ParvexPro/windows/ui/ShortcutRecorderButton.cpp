#include "ParvexPro/windows/ui/ShortcutRecorderButton.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QApplication>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace parvex::windows {
namespace {

constexpr QSize buttonSize(150, 26);

} // namespace

ShortcutRecorderButton::ShortcutRecorderButton(const platform::Keyboard& keyboard,
                                               std::function<Subscription()> suspendHotKeys,
                                               std::function<void(const KeyboardShortcutBinding&)> onShortcutRecorded)
    : keyboard_(keyboard),
      suspendHotKeys_(std::move(suspendHotKeys)),
      onShortcutRecorded_(std::move(onShortcutRecorded)) {
    setMinimumSize(buttonSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(ui::systemFont(13.5));
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, ui::guarded([this] { beginRecording(); }));
    showShortcut();
}

void ShortcutRecorderButton::setShortcut(const KeyboardShortcutBinding& shortcut,
                                         const QString& unassignedPlaceholder) {
    currentShortcut_ = shortcut;
    unassignedPlaceholder_ = unassignedPlaceholder;
    if (!isRecordingShortcut_) {
        showShortcut();
    }
}

bool ShortcutRecorderButton::event(QEvent* event) {
    // Keys are taken here, before Qt uses Tab to move the focus or Space to press the button.
    if (isRecordingShortcut_ && event->type() == QEvent::KeyPress) {
        if (const auto key = ui::keyPress(static_cast<const QKeyEvent&>(*event), keyboard_)) {
            ui::runGuarded([&] { record(*key); });
        }
        return true;
    }
    if (isRecordingShortcut_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide)) {
        ui::runGuarded([this] { endRecording(); });
    }
    return QPushButton::event(event);
}

void ShortcutRecorderButton::paintEvent(QPaintEvent* /*event*/) {
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!isRecordingShortcut_ && currentShortcut_ && !currentShortcut_->isAssigned()) {
        option.palette.setColor(QPalette::ButtonText, ui::color(ui::Tone::disabled));
    }
    QStylePainter(this).drawControl(QStyle::CE_PushButton, option);
}

void ShortcutRecorderButton::beginRecording() {
    setFocus();
    isRecordingShortcut_ = true;
    hotKeySuspension_ = suspendHotKeys_();
    ui::setTitle(*this, ui::localized("Type shortcut..."));
}

void ShortcutRecorderButton::endRecording() {
    isRecordingShortcut_ = false;
    hotKeySuspension_.reset();
    showShortcut();
}

void ShortcutRecorderButton::record(const platform::KeyPress& key) {
    const int modifierCount = platform::modifierCount(key.modifiers);
    if (key.keyCode == platform::keys::escape && modifierCount == 0) {
        endRecording();
    } else if (modifierCount < minimumModifierCount) {
        ui::setTitle(*this, ui::localized("Use 2+ modifiers"));
        QApplication::beep();
    } else {
        endRecording();
        clearFocus();
        ui::callGuarded(onShortcutRecorded_, KeyboardShortcutBinding::forEvent(key));
    }
}

void ShortcutRecorderButton::showShortcut() {
    QString shown = currentShortcut_ ? unassignedPlaceholder_ : ui::localized("Record Shortcut");
    QString help = unassignedPlaceholder_;
    if (currentShortcut_ && currentShortcut_->isAssigned()) {
        shown = ui::qt(currentShortcut_->displayString());
        help = ui::qt(currentShortcut_->spokenText());
    }
    ui::setTitle(*this, shown);
    ui::setHelp(*this, help);
}

} // namespace parvex::windows
