#include "ParvexPro/windows/ui/KeyboardShortcutsWindowController.h"

#include "ParvexPro/windows/ui/ActionIcons.h"

namespace parvex::windows {
namespace {

using Action = KeyboardShortcutAction;

constexpr QSize contentSize(760, 760);
constexpr QSize minimumSize(640, 520);
constexpr QSize barButtonSize(150, 30);
constexpr QSize chooseAppButtonSize(104, 26);
constexpr QSize clearButtonSize(66, 26);
constexpr int leastShortcutListHeight = 360;
constexpr int iconSize = 20;
constexpr int leastTitleWidth = 96;
constexpr int statusWidth = 70;
constexpr int rowSpacing = 6;
constexpr int wideSpacing = 12;
/// The rows of the focus slots hold two more buttons.
constexpr int focusAppRowSpacing = 8;
constexpr ui::TextStyle headerStyle{.size = 12.5, .weight = QFont::DemiBold, .tone = ui::Tone::secondary};

struct Section {
    std::string_view header;
    Action first;
    Action last;
};

constexpr auto sections = std::to_array<Section>({
    {"Display", Action::toggleMirroring, Action::sleep},
    {"Window", Action::windowLeftHalf, Action::windowMoveNextDisplay},
    {"Focus Arranged Windows", Action::focusWindowLeftHalf, Action::focusBothHalves},
    {"Focus Apps", Action::focusApp1, Action::focusApp5},
    {"Restore Minimized", Action::restoreMinimizedFrontmostApp, Action::restoreMinimizedAllApps},
});

} // namespace

KeyboardShortcutsWindowController::KeyboardShortcutsWindowController(
    const platform::Screens& screens, const QString& windowTitle, KeyboardShortcutController& shortcutController,
    ShortcutEditor& editor, GlobalShortcuts& globalShortcuts, ArrangementSettings settings,
    const platform::Keyboard& keyboard, platform::NotificationCenter& notifications, platform::Queue& mainQueue)
    : shortcutController_(shortcutController),
      editor_(editor),
      globalShortcuts_(globalShortcuts),
      settings_(settings),
      keyboard_(keyboard),
      window_(screens, windowTitle, contentSize, ui::CindralEscapeClosingWindow::Sizing::resizable) {
    const QString introduction =
        ui::localized("These shortcuts work even when another app is active. Use at least two modifiers.");
    window_.setMinimumSize(minimumSize);
    QScrollArea* shortcutList = ui::scrollArea(makeSections());
    shortcutList->setMinimumHeight(leastShortcutListHeight);
    heldShortcutsNote_ = ui::wrappingLabel(
        ui::localized("Another program holds the shortcuts marked Unavailable, so they do nothing here. Click one and "
                      "type another shortcut to use in its place."),
        {.size = 13, .tone = ui::Tone::warning});
    window_.setContent(ui::column({ui::title(ui::localized("Global Shortcuts")), ui::note(introduction, 13.5),
                                   heldShortcutsNote_, shortcutList, makeButtonBar()},
                                  wideSpacing));

    // Later, so that the rows are read when everyone who hears the change has acted on it.
    const auto refreshSoon = [this, &mainQueue] { mainQueue.post(lifetime_.guard([this] { refreshRows(); })); };
    for (const std::string_view name : {shortcutsDidChange, shortcutStatusDidChange, appFocusTargetsDidChange}) {
        observers_.push_back(notifications.observe(name, refreshSoon));
    }
}

void KeyboardShortcutsWindowController::showWindow() {
    globalShortcuts_.retryUnavailable();
    refreshRows();
    window_.present();
}

QLayout* KeyboardShortcutsWindowController::makeSections() {
    QVBoxLayout* stack = ui::column({}, rowSpacing);
    stack->setContentsMargins(0, 0, ui::controlSpacing, 0);
    for (const Section& section : sections) {
        if (stack->count() > 0) {
            stack->addWidget(ui::separator());
        }
        stack->addWidget(ui::label(ui::localized(section.header), headerStyle));
        for (const Action action : actionsBetween(section.first, section.last)) {
            stack->addLayout(makeRow(action));
        }
    }
    restoresMinimizedCheckbox_ = ui::checkBox(ui::localized("Restore minimized windows on focus"),
                                              [this](bool isOn) { settings_.setFocusRestoresMinimized(isOn); });
    stack->addWidget(restoresMinimizedCheckbox_);
    return stack;
}

QLayout* KeyboardShortcutsWindowController::makeRow(Action action) {
    ShortcutRow& row = rows_.emplace_back(ShortcutRow{.action = action});
    const auto slot = focusAppSlot(action);
    QHBoxLayout* layout = ui::row({}, slot ? focusAppRowSpacing : wideSpacing);
    if (const QIcon icon = actionIcon(action); !icon.isNull()) {
        layout->addWidget(new ui::IconView(icon, iconSize));
    }
    row.titleLabel = ui::label({}, {.size = 14.5, .weight = QFont::Medium});
    row.titleLabel->setElision(Qt::ElideRight);
    row.titleLabel->setMinimumWidth(leastTitleWidth);
    layout->addWidget(row.titleLabel, 1);

    row.statusLabel = ui::label({}, {.tone = ui::Tone::warning});
    row.statusLabel->setMinimumWidth(statusWidth);
    layout->addWidget(row.statusLabel);

    if (slot) {
        QPushButton* choose =
            ui::button(ui::localized("Choose App..."), [this, slot] { editor_.chooseFocusApp(*slot); });
        choose->setMinimumSize(chooseAppButtonSize);
        layout->addWidget(choose);
        row.clearButton = ui::button(ui::localized("Clear"), [this, slot] {
            shortcutController_.appFocusTargetController().clearTarget(*slot);
        });
        row.clearButton->setMinimumSize(clearButtonSize);
        layout->addWidget(row.clearButton);
    }

    row.recorder = new ShortcutRecorderButton(
        keyboard_, [this] { return globalShortcuts_.suspend(); },
        [this, action](const KeyboardShortcutBinding& shortcut) { editor_.assign(shortcut, action); });
    row.recorder->setAccessibleName(ui::qt(title(action)));
    layout->addWidget(row.recorder);
    return layout;
}

QLayout* KeyboardShortcutsWindowController::makeButtonBar() {
    auto* reset =
        ui::button(ui::localized("Reset Defaults"), [this] { shortcutController_.resetBindingsToDefaults(); });
    auto* close = ui::button(ui::localized("Close"), [this] { window_.close(); });
    const QSize size = barButtonSize.expandedTo(reset->sizeHint());
    reset->setMinimumSize(size);
    close->setMinimumSize(size);
    return ui::buttonRow({}, {reset, close});
}

void KeyboardShortcutsWindowController::refreshRows() {
    bool isAnyHeld = false;
    for (const ShortcutRow& row : rows_) {
        row.titleLabel->setText(rowTitle(row.action));
        if (const auto slot = focusAppSlot(row.action)) {
            row.clearButton->setEnabled(shortcutController_.appFocusTargetController().target(*slot).has_value());
        }
        const KeyboardShortcutBinding& binding = shortcutController_.binding(row.action);
        row.recorder->setShortcut(binding, placeholder(row.action));
        const bool isHeld = shortcutController_.unavailableActions().contains(row.action);
        isAnyHeld = isAnyHeld || isHeld;
        row.statusLabel->setText(isHeld ? ui::localized("Unavailable") : QString());
        ui::setHelp(*row.statusLabel,
                    isHeld ? ui::localized("Another program holds %@, so this shortcut does nothing here. Click it "
                                           "and type another.",
                                           binding.displayString())
                           : QString());
    }
    heldShortcutsNote_->setVisible(isAnyHeld);
    restoresMinimizedCheckbox_->setChecked(settings_.focusRestoresMinimized());
}

QString KeyboardShortcutsWindowController::rowTitle(Action action) const {
    const auto slot = focusAppSlot(action);
    const auto target = slot ? shortcutController_.appFocusTargetController().target(*slot) : std::nullopt;
    return target && !target->displayName.empty() ? ui::localized("Focus %@", target->displayName)
                                                  : ui::qt(title(action));
}

QString KeyboardShortcutsWindowController::placeholder(Action action) const {
    const KeyboardShortcutBinding& restore = shortcutController_.binding(Action::windowRestore);
    if (action != Action::restoreMinimizedFrontmostApp || !restore.isAssigned()) {
        return {};
    }
    return ui::qt(restore.displayString() + " (" + title(Action::windowRestore) + ")");
}

} // namespace parvex::windows
