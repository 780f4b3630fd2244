#include "ParvexPro/input/ui/KeyButtonRemappingSettingsWindowController.h"

#include "ParvexPro/input/ui/KeyButtonRemappingRuleRow.h"
#include "ParvexPro/input/ui/LocalInputMonitor.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::input {

namespace {

using Kind = KeyButtonRemappingRule::Kind;

constexpr QSize contentSize(880, 560);
constexpr int labelWidth = 170;
constexpr int trailingWidth = 120;
constexpr int rowHeight = 38;
constexpr int rulesInset = 8;
constexpr ui::Space groupGap{10};

struct Preset {
    Kind kind;
    std::string_view title;
    std::string_view help;
};

constexpr auto presets = std::to_array<Preset>({
    {Kind::sendKeyOrShortcut, "Add Shortcut Rule",
     "A key or mouse button sends a key or shortcut. Example: middle button → Control-`."},
    {Kind::dualRole, "Add Dual-Role Rule",
     "One key behaves two ways: tap it to send a shortcut, hold it to act as a modifier. Example: Caps Lock → tap = "
     "Escape, hold = Control."},
    {Kind::holdModifiers, "Add Hyper Key",
     "Hold a key to act as a modifier set. Hyper = Command-Control-Option-Shift, a collision-free modifier for global "
     "shortcuts."},
});

constexpr std::string_view introduction =
    "Create rules that remap a key or supported mouse button to a key, shortcut, dual-role key, or Hyper-style "
    "modifier. Rules stay on this Mac and are never uploaded.";

constexpr std::string_view kindsExplanation =
    "Shortcut — press one key or mouse button to send a different key or shortcut. Example: middle mouse button → "
    "Control-`.\n"
    "Dual-Role — one key does two things: a quick tap sends a key or shortcut, and holding it works as a modifier. "
    "Example: Caps Lock — tap for Escape, hold for Control.\n"
    "Hyper Key — hold one key to act as all four modifiers at once (⌘⌃⌥⇧). It gives you a \"spare\" modifier no app "
    "uses, so your own shortcuts never clash.";

} // namespace

KeyButtonRemappingSettingsWindowController::KeyButtonRemappingSettingsWindowController(
    const platform::Screens& screens, const StoredSettings<KeyButtonRemappingSettings>& store,
    AccessibilityAccess access, platform::InputEvents& events, const platform::Keyboard& keyboard,
    platform::Queue& mainQueue)
    : CindralEscapeClosingWindow(screens, ui::localized("Key & Button Remapping"), contentSize),
      store_(store),
      access_(access),
      editor_(store, access, events, mainQueue, std::bind_front(monitorLocalInput, std::cref(keyboard))) {
    buildContent();
    settingsObserver_ = store_.observe([this] { reloadFromSettings(); });
    onClose = [this] { editor_.stopCapture(); };
    reloadFromSettings();
}

void KeyButtonRemappingSettingsWindowController::showWindow() {
    reloadFromSettings();
    present();
}

void KeyButtonRemappingSettingsWindowController::buildContent() {
    rulesStack_ = ui::column({});
    rulesStack_->setContentsMargins(rulesInset, rulesInset, rulesInset, rulesInset);
    QScrollArea* rules = ui::scrollArea(rulesStack_);
    rules->setFrameShape(QFrame::StyledPanel);

    auto* footer = ui::row({doneButton()}, ui::sectionSpacing);
    footer->insertWidget(
        0, ui::note(ui::localized("Remaps may pause in password fields or apps that enable secure keyboard input.")),
        1);

    auto* content = ui::column({
        ui::note(ui::localized(introduction), ui::bodyFontSize),
        groupGap,
        makeGrid(),
        groupGap,
        makeRulesHeading(),
        ui::note(ui::localized("Rules run in order. The first matching enabled rule handles the event.")),
        ui::note(ui::localized(kindsExplanation)),
        rules,
        footer,
    });
    content->setStretchFactor(rules, 1);
    setContent(content);
}

QLayout* KeyButtonRemappingSettingsWindowController::makeGrid() {
    auto* grid = new ui::FormGrid(labelWidth, trailingWidth);
    enabledCheckbox_ = ui::checkBox(ui::localized("Enable key and button remapping"), [this](bool isOn) {
        editor_.enabledChanged(isOn);
        reloadFromSettings();
    });
    grid->addWideRow(enabledCheckbox_);
    const QString purpose =
        ui::localized("Used to intercept and rewrite selected shortcuts. Remapping only applies while it's granted.");
    accessibilityRow_.emplace(*grid, purpose, [this] {
        access_.promptAndOpenSettings();
        reloadFromSettings();
    });
    return grid;
}

QLayout* KeyButtonRemappingSettingsWindowController::makeRulesHeading() {
    auto* heading = ui::row({ui::label(ui::localized("Rules"), {.weight = QFont::Medium}), ui::Stretch{}});
    for (const Preset& preset : presets) {
        auto* button =
            ui::button(ui::localized(preset.title), [this, preset] { editor_.appendPresetRule(preset.kind); });
        heading->addWidget(ui::withHelp(button, ui::localized(preset.help)));
    }
    return heading;
}

void KeyButtonRemappingSettingsWindowController::reloadFromSettings() {
    const KeyButtonRemappingSettings settings = store_.load();
    enabledCheckbox_->setChecked(settings.isEnabled);
    accessibilityRow_->setGranted(access_.isGranted(), access_.canOpenSettings());
    rebuildRuleRows(settings.rules);
}

void KeyButtonRemappingSettingsWindowController::rebuildRuleRows(const std::vector<KeyButtonRemappingRule>& rules) {
    const QString focusedName = focusWidget() != nullptr ? focusWidget()->objectName() : QString();
    const auto add = [&](QWidget* row) {
        row->setMinimumHeight(rowHeight);
        rulesStack_->addWidget(row);
        // At once, or the list would be empty for a moment and scroll back to its top.
        row->show();
        // Someone working from the keyboard stays where they were.
        if (QWidget* successor = focusedName.isEmpty() ? nullptr : row->findChild<QWidget*>(focusedName)) {
            successor->setFocus();
        }
    };
    ui::clear(*rulesStack_);
    if (rules.empty()) {
        add(ui::note(ui::localized("No remapping rules yet."), ui::bodyFontSize));
    }
    for (const KeyButtonRemappingRule& rule : rules) {
        add(makeRuleRow(rule, editor_));
    }
}

} // namespace parvex::input
