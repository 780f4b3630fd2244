#include "ParvexPro/input/ui/KeyButtonRemappingRuleRow.h"

#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::input {

namespace {

using Kind = KeyButtonRemappingRule::Kind;
using Field = KeyButtonRemappingEditor::CaptureTarget::Field;
using ModifierSet = KeyButtonRemappingModifierSet;

constexpr int kindWidth = 116;
constexpr int holdWidth = 112;
constexpr int detailSpacing = 6;

struct CaptureButton {
    Field field;
    std::string_view part;
    std::string_view prompt;
    int width;
};

constexpr CaptureButton triggerButton{Field::trigger, "trigger", "Press a key or mouse button", 142};
constexpr CaptureButton outputButton{Field::output, "output", "Press a shortcut", 240};
constexpr CaptureButton tapOutputButton{Field::tapOutput, "tap", "Press a key", 180};

ui::Label* detailLabel(std::string_view title) {
    return ui::label(ui::localized(title), {.weight = QFont::Medium});
}

/// Handlers hold the editor and the rule's id, never this.
class RowBuilder {
public:
    RowBuilder(const KeyButtonRemappingRule& rule, KeyButtonRemappingEditor& editor) : rule_(rule), editor_(editor) {}

    [[nodiscard]] QLayout* makeRow() const {
        auto* remove = ui::button(ui::localized("Remove"), bound(&KeyButtonRemappingEditor::removeRule));
        return ui::row({makeEnabledCheckbox(), makeKindPopUp(),
                        makeCaptureButton(triggerButton, rule_.trigger.displayText()), ui::label(QStringLiteral("->")),
                        ui::row(makeDetails(), detailSpacing), ui::Stretch{}, identified(remove, "remove")});
    }

private:
    /// That operation of the editor, for this rule.
    template <class... Values>
    std::function<void(Values...)> bound(void (KeyButtonRemappingEditor::*edit)(const Uuid&, Values...)) const {
        return std::bind_front(edit, &editor_, rule_.id);
    }

    QWidget* identified(QWidget* control, std::string_view part) const {
        control->setObjectName(ui::qt(rule_.id.text()) + ':' + ui::qt(part));
        return control;
    }

    [[nodiscard]] QWidget* makeEnabledCheckbox() const {
        auto* checkbox = ui::checkBox({}, bound(&KeyButtonRemappingEditor::ruleEnabledChanged));
        checkbox->setChecked(rule_.isEnabled);
        checkbox->setAccessibleName(ui::localized("Enabled"));
        return identified(checkbox, "enabled");
    }

    [[nodiscard]] QWidget* makeKindPopUp() const {
        auto* popUp = ui::popUp<Kind>({{Kind::sendKeyOrShortcut, ui::localized("Shortcut")},
                                       {Kind::dualRole, ui::localized("Dual-Role")},
                                       {Kind::holdModifiers, ui::localized("Hyper Key")}},
                                      bound(&KeyButtonRemappingEditor::ruleKindChanged));
        popUp->select(rule_.kind);
        popUp->setFixedWidth(kindWidth);
        popUp->setAccessibleName(ui::localized("Kind"));
        return identified(popUp, "kind");
    }

    [[nodiscard]] QWidget* makeHoldModifiersPopUp() const {
        std::vector<ui::PopUp<ModifierSet>::Choice> choices;
        for (const std::uint8_t rawValue : {ModifierSet::control, ModifierSet::option, ModifierSet::command,
                                            ModifierSet::shift, ModifierSet::hyper}) {
            choices.push_back({{rawValue}, ui::qt(ModifierSet{rawValue}.displayText())});
        }
        auto* popUp =
            ui::popUp<ModifierSet>(std::move(choices), bound(&KeyButtonRemappingEditor::holdModifiersChanged));
        popUp->select(rule_.holdModifiers);
        popUp->setCurrentIndex(std::max(popUp->currentIndex(), 0));
        popUp->setFixedWidth(holdWidth);
        popUp->setAccessibleName(ui::localized("Hold"));
        return identified(popUp, "hold");
    }

    [[nodiscard]] QWidget* makeCaptureButton(const CaptureButton& role, const std::string& title) const {
        auto* button = ui::button(ui::qt(title), {});
        QObject::connect(button, &QPushButton::clicked, ui::guarded([&editor = editor_, id = rule_.id, role, button] {
                             editor.beginCapture({role.field, id});
                             ui::setTitle(*button, ui::localized(role.prompt));
                             button->setMinimumWidth(std::max(role.width, button->sizeHint().width()));
                         }));
        button->setMinimumWidth(role.width);
        return identified(button, role.part);
    }

    [[nodiscard]] ui::LayoutItems makeDetails() const {
        switch (rule_.kind) {
        case Kind::sendKeyOrShortcut:
            return {detailLabel("Send"), makeCaptureButton(outputButton, rule_.output.displayText())};
        case Kind::dualRole:
            return {detailLabel("Tap"), makeCaptureButton(tapOutputButton, rule_.tapOutput.displayText()),
                    detailLabel("Hold"), makeHoldModifiersPopUp()};
        case Kind::holdModifiers: break;
        }
        return {detailLabel("Hold"), makeHoldModifiersPopUp()};
    }

    const KeyButtonRemappingRule& rule_;
    KeyButtonRemappingEditor& editor_;
};

} // namespace

QWidget* makeRuleRow(const KeyButtonRemappingRule& rule, KeyButtonRemappingEditor& editor) {
    return ui::container(RowBuilder(rule, editor).makeRow());
}

} // namespace parvex::input
