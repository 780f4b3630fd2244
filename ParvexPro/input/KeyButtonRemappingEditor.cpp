#include "ParvexPro/input/KeyButtonRemappingEditor.h"

#include <algorithm>

namespace parvex::input {

namespace {

using platform::InputEvent;
using Field = KeyButtonRemappingEditor::CaptureTarget::Field;
using ModifierSet = KeyButtonRemappingModifierSet;
using Trigger = KeyButtonRemappingTrigger;
using enum InputEvent::Type;

constexpr platform::KeyCode capsLockKey = 57;
constexpr platform::KeyCode f13Key = 105;

bool canRecord(Field field, InputEvent::Type type) {
    return type == keyDown || (field == Field::trigger && (type == flagsChanged || type == otherMouseDown));
}

void record(KeyButtonRemappingRule& rule, Field field, const InputEvent& event) {
    const KeyButtonRemappingChord chord{event.keyCode, ModifierSet::fromFlags(event.flags)};
    switch (field) {
    case Field::trigger:
        rule.trigger =
            event.type == otherMouseDown ? Trigger::mouseButton(event.mouseButtonNumber) : Trigger::key(event.keyCode);
        break;
    case Field::output: rule.output = chord; break;
    case Field::tapOutput: rule.tapOutput = chord; break;
    }
}

} // namespace

KeyButtonRemappingEditor::KeyButtonRemappingEditor(const StoredSettings<KeyButtonRemappingSettings>& store,
                                                   AccessibilityAccess access, platform::InputEvents& events,
                                                   platform::Queue& mainQueue, LocalMonitor localMonitor)
    : store_(store), access_(access), events_(events), mainQueue_(mainQueue), localMonitor_(std::move(localMonitor)) {}

void KeyButtonRemappingEditor::enabledChanged(bool isOn) {
    store_.update([&](KeyButtonRemappingSettings& settings) { settings.isEnabled = isOn; });
    if (isOn) {
        access_.prompt();
    }
}

void KeyButtonRemappingEditor::appendPresetRule(Rule::Kind kind) {
    const Rule rule{
        .id = Uuid::random(),
        .kind = kind,
        .trigger = Trigger::key(kind == Rule::Kind::sendKeyOrShortcut ? f13Key : capsLockKey),
        .holdModifiers = {kind == Rule::Kind::holdModifiers ? ModifierSet::hyper : ModifierSet::control},
    };
    store_.update([&](KeyButtonRemappingSettings& settings) { settings.rules.push_back(rule); });
}

void KeyButtonRemappingEditor::removeRule(const Uuid& id) {
    store_.update([&](KeyButtonRemappingSettings& settings) {
        std::erase_if(settings.rules, [&](const Rule& rule) { return rule.id == id; });
    });
}

void KeyButtonRemappingEditor::ruleEnabledChanged(const Uuid& id, bool isOn) {
    updateRule(id, [&](Rule& rule) { rule.isEnabled = isOn; });
}

void KeyButtonRemappingEditor::ruleKindChanged(const Uuid& id, Rule::Kind kind) {
    updateRule(id, [&](Rule& rule) {
        rule.kind = kind;
        if (kind == Rule::Kind::holdModifiers) {
            rule.holdModifiers = {ModifierSet::hyper};
        }
    });
}

void KeyButtonRemappingEditor::holdModifiersChanged(const Uuid& id, ModifierSet modifiers) {
    updateRule(id, [&](Rule& rule) { rule.holdModifiers = modifiers; });
}

void KeyButtonRemappingEditor::beginCapture(const CaptureTarget& target) {
    stopCapture();
    captureTarget_ = target;
    captureEventTap_ = startCaptureEventTap(target.field);
    if (!captureEventTap_) {
        captureMonitor_ = localMonitor_([this](const InputEvent& event) { handleCapturedEvent(event); });
    }
}

void KeyButtonRemappingEditor::stopCapture() {
    captureTarget_.reset();
    captureMonitor_.reset();
    if (captureEventTap_) {
        spentTaps_.push_back(std::move(captureEventTap_));
        disposeCaptureTap_ = mainQueue_.after(0s, [this] { spentTaps_.clear(); });
    }
}

void KeyButtonRemappingEditor::updateRule(const Uuid& id, const std::function<void(Rule&)>& change) {
    KeyButtonRemappingSettings settings = store_.load();
    if (const auto rule = std::ranges::find(settings.rules, id, &Rule::id); rule != settings.rules.end()) {
        change(*rule);
        store_.save(settings);
    }
}

std::unique_ptr<platform::EventTap> KeyButtonRemappingEditor::startCaptureEventTap(Field field) {
    if (!access_.isGranted()) {
        return nullptr;
    }
    return events_.makeTap({
        .types = {keyDown, flagsChanged, otherMouseDown},
        .claims = {.everyKey = true, .everyButton = field == Field::trigger},
        .onEvent = [this](const InputEvent& event) { return captureTapCallback(event); },
        .onDisabled = &platform::EventTap::enable,
    });
}

platform::TapVerdict KeyButtonRemappingEditor::captureTapCallback(const InputEvent& event) {
    // The system must hear of every modifier change, or its idea of which are down goes wrong.
    return handleCapturedEvent(event) && event.type != flagsChanged ? platform::TapVerdict::drop
                                                                    : platform::TapVerdict::pass;
}

bool KeyButtonRemappingEditor::handleCapturedEvent(const InputEvent& event) {
    if (!captureTarget_ || !canRecord(captureTarget_->field, event.type)) {
        return false;
    }
    const CaptureTarget target = *captureTarget_;
    stopCapture();
    updateRule(target.ruleID, [&](Rule& rule) { record(rule, target.field, event); });
    return true;
}

} // namespace parvex::input
