#include "ParvexPro/input/KeyButtonRemappingRuntime.h"

namespace parvex::input {

namespace {

using platform::InputEvent;
using Chord = KeyButtonRemappingChord;
using ModifierSet = KeyButtonRemappingModifierSet;

constexpr Seconds holdThreshold = 500ms;
constexpr Seconds tapAloneTimeout = 1s;

KeyRemapRuleKind<Chord, ModifierSet> engineKind(const KeyButtonRemappingRule& rule) {
    using Kind = KeyButtonRemappingRule::Kind;
    switch (rule.kind) {
    case Kind::sendKeyOrShortcut: return Send<Chord>{rule.output};
    case Kind::dualRole: return DualRole<Chord, ModifierSet>{rule.tapOutput, rule.holdModifiers};
    case Kind::holdModifiers: break;
    }
    return HoldModifiers<ModifierSet>{rule.holdModifiers};
}

InputEvent keyEvent(InputEvent::Type type, platform::KeyCode keyCode, platform::ModifierFlags flags) {
    return {.type = type, .keyCode = keyCode, .flags = flags, .sourceUserData = remappedEventMarker};
}

InputEvent chordEvent(InputEvent::Type type, const Chord& chord) {
    return keyEvent(type, chord.keyCode, chord.modifiers.flags());
}

InputEvent repeatEvent(const Chord& chord) {
    InputEvent event = chordEvent(InputEvent::Type::keyDown, chord);
    event.isAutorepeat = true;
    return event;
}

// As on a real keyboard, each event carries the flags of the keys that are down after it.

void pressModifiers(platform::InputEvents& events, ModifierSet modifiers) {
    platform::ModifierFlags flags = 0;
    for (const ModifierKey& key : modifierKeys(modifiers)) {
        flags |= key.flag;
        events.post(keyEvent(InputEvent::Type::keyDown, key.keyCode, flags));
    }
}

void releaseModifiers(platform::InputEvents& events, ModifierSet modifiers) {
    platform::ModifierFlags flags = modifiers.flags();
    std::vector<ModifierKey> keys = modifierKeys(modifiers);
    std::ranges::reverse(keys);
    for (const ModifierKey& key : keys) {
        flags &= ~key.flag;
        events.post(keyEvent(InputEvent::Type::keyUp, key.keyCode, flags));
    }
}

} // namespace

KeyButtonRemappingRuntime::KeyButtonRemappingRuntime(platform::InputEvents& events, const platform::Clock& clock)
    : events_(events), engine_(holdThreshold, tapAloneTimeout, [&clock] { return clock.uptime(); }) {}

void KeyButtonRemappingRuntime::setRules(const std::vector<KeyButtonRemappingRule>& rules) {
    std::vector<Engine::Rule> engineRules;
    engineRules.reserve(rules.size());
    for (const KeyButtonRemappingRule& rule : rules) {
        engineRules.push_back({rule.id, rule.trigger, engineKind(rule)});
    }
    const std::scoped_lock lock(lock_);
    postActions(engine_.setRules(std::move(engineRules)));
}

void KeyButtonRemappingRuntime::releaseAll() {
    const std::scoped_lock lock(lock_);
    holdTimersByRule_.clear();
    postActions(engine_.releaseAll());
}

platform::TapVerdict KeyButtonRemappingRuntime::handleEvent(const InputEvent& event, platform::Queue& timerQueue) {
    const auto input = event.sourceUserData == remappedEventMarker ? std::nullopt : makeRemapInput(event);
    if (!input) {
        return platform::TapVerdict::pass;
    }
    const std::scoped_lock lock(lock_);
    const Engine::Decision decision = engine_.handle(*input);
    if (decision.holdRequest) {
        scheduleHold(*decision.holdRequest, timerQueue);
    }
    postActions(decision.actions);
    return decision.shouldSwallow ? platform::TapVerdict::drop : platform::TapVerdict::pass;
}

auto KeyButtonRemappingRuntime::makeRemapInput(const InputEvent& event) const -> std::optional<Engine::Input> {
    using enum InputEvent::Type;
    using Phase = Engine::Input::Phase;
    const auto key = KeyButtonRemappingTrigger::key(event.keyCode);
    const auto button = KeyButtonRemappingTrigger::mouseButton(event.mouseButtonNumber);
    switch (event.type) {
    case keyDown: return Engine::Input{key, Phase::down, event.isAutorepeat};
    case keyUp: return Engine::Input{key, Phase::up};
    case flagsChanged: return Engine::Input{key, events_.isKeyDown(event.keyCode) ? Phase::down : Phase::up};
    case otherMouseDown: return Engine::Input{button, Phase::down};
    case otherMouseUp: return Engine::Input{button, Phase::up};
    case pointerMoved:
    case scrollWheel: break;
    }
    return std::nullopt;
}

void KeyButtonRemappingRuntime::scheduleHold(const KeyRemapHoldRequest& request, platform::Queue& timerQueue) {
    holdTimersByRule_[request.ruleID] = timerQueue.after(request.delay, [weakSelf = weak_from_this(), request] {
        if (const auto self = weakSelf.lock()) {
            self->holdFired(request);
        }
    });
}

void KeyButtonRemappingRuntime::holdFired(const KeyRemapHoldRequest& request) {
    const std::scoped_lock lock(lock_);
    postActions(engine_.holdTimerFired(request.ruleID, request.token));
}

void KeyButtonRemappingRuntime::postActions(const Engine::Actions& actions) {
    using Case = Engine::Action::Case;
    using enum InputEvent::Type;
    for (const auto& [kind, chord, modifiers] : actions) {
        switch (kind) {
        case Case::chordDown: events_.post(chordEvent(keyDown, chord)); break;
        case Case::chordRepeat: events_.post(repeatEvent(chord)); break;
        case Case::chordUp: events_.post(chordEvent(keyUp, chord)); break;
        case Case::chordTap:
            events_.post(chordEvent(keyDown, chord));
            events_.post(chordEvent(keyUp, chord));
            break;
        case Case::modifiersDown: pressModifiers(events_, modifiers); break;
        case Case::modifiersUp: releaseModifiers(events_, modifiers); break;
        }
    }
}

} // namespace parvex::input
