#pragma once

#include "libs/key-remap/KeyRemapTypes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace parvex::input {

/// Decides what each key or button turns into. It knows no key codes, threads or timers, and its caller serializes the
/// calls. What it pressed it releases, with the values that were pressed, however the rules change meanwhile.
template <std::equality_comparable Trigger, class Chord, class Modifiers>
class KeyRemapEngine {
public:
    using Input = KeyRemapInput<Trigger>;
    using Rule = KeyRemapRule<Trigger, Chord, Modifiers>;
    using Action = KeyRemapAction<Chord, Modifiers>;
    using Actions = std::vector<Action>;
    using Decision = KeyRemapDecision<Chord, Modifiers>;

    /// `tapAloneTimeout` is the longest press that is still a tap when its hold never started.
    KeyRemapEngine(Seconds holdThreshold, Seconds tapAloneTimeout, std::function<Instant()> now)
        : holdThreshold_(holdThreshold), tapAloneTimeout_(tapAloneTimeout), now_(std::move(now)) {}

    /// Of several rules for one trigger the first acts. Returns the releases of the outputs that their trigger's next
    /// up would no longer reach.
    [[nodiscard]] Actions setRules(std::vector<Rule> rules) {
        const std::vector<Rule> formerRules = std::exchange(rules_, std::move(rules));
        return release([&](const Uuid& id) {
            const auto former = std::ranges::find(formerRules, id, &Rule::id);
            const Rule* successor = former != formerRules.end() ? ruleFor(former->trigger) : nullptr;
            return successor == nullptr || successor->id != id || successor->kind.index() != former->kind.index();
        });
    }

    [[nodiscard]] Decision handle(const Input& input) {
        Decision decision{.actions = interruptPendingDualRoles(input)};
        const Rule* rule = ruleFor(input.trigger);
        if (rule == nullptr) {
            return decision;
        }
        decision.shouldSwallow = true;
        if (const auto* send = std::get_if<Send<Chord>>(&rule->kind)) {
            applySendRule(rule->id, send->chord, input, decision.actions);
        } else if (const auto* hold = std::get_if<HoldModifiers<Modifiers>>(&rule->kind)) {
            applyHoldModifiersRule(rule->id, hold->modifiers, input, decision.actions);
        } else {
            applyDualRoleRule(rule->id, std::get<DualRole<Chord, Modifiers>>(rule->kind), input, decision);
        }
        return decision;
    }

    /// A token of an earlier press is ignored.
    [[nodiscard]] Actions holdTimerFired(const Uuid& ruleID, const Uuid& token) {
        const auto found = pendingDualRoleOutputs_.find(ruleID);
        if (found == pendingDualRoleOutputs_.end() || found->second.token != token || found->second.didActivateHold) {
            return {};
        }
        return {activateHold(ruleID, found->second)};
    }

    /// Ends every output, and forgets undecided dual-role keys without a tap.
    [[nodiscard]] Actions releaseAll() {
        return release([](const Uuid&) { return true; });
    }

private:
    using Phase = typename Input::Phase;
    using Case = typename Action::Case;

    struct PendingDualRole {
        Chord tap;
        Modifiers hold;
        Uuid token;
        Instant startedAt;
        bool didActivateHold = false;
    };

    [[nodiscard]] const Rule* ruleFor(const Trigger& trigger) const {
        const auto found = std::ranges::find(rules_, trigger, &Rule::trigger);
        return found != rules_.end() ? &*found : nullptr;
    }

    [[nodiscard]] std::optional<Trigger> triggerOfRule(const Uuid& id) const {
        const auto found = std::ranges::find(rules_, id, &Rule::id);
        return found != rules_.end() ? std::optional(found->trigger) : std::nullopt;
    }

    /// Anything else going down shows that a dual-role key is meant as a modifier.
    Actions interruptPendingDualRoles(const Input& input) {
        Actions actions;
        if (input.phase == Phase::up || input.isAutorepeat) {
            return actions;
        }
        for (auto& [id, pending] : pendingDualRoleOutputs_) {
            if (!pending.didActivateHold && triggerOfRule(id) != input.trigger) {
                actions.push_back(activateHold(id, pending));
            }
        }
        return actions;
    }

    Action activateHold(const Uuid& id, PendingDualRole& pending) {
        pending.didActivateHold = true;
        activeModifierOutputs_.insert_or_assign(id, pending.hold);
        return {.kind = Case::modifiersDown, .modifiers = pending.hold};
    }

    void applySendRule(const Uuid& id, const Chord& chord, const Input& input, Actions& actions) {
        if (input.isAutorepeat) {
            const auto pressed = activeChordOutputs_.find(id);
            if (input.phase == Phase::down && pressed != activeChordOutputs_.end()) {
                actions.push_back({Case::chordRepeat, pressed->second});
            }
        } else if (input.phase == Phase::down) {
            actions.push_back({Case::chordDown, activeChordOutputs_.try_emplace(id, chord).first->second});
        } else if (const auto pressed = activeChordOutputs_.extract(id)) {
            actions.push_back({Case::chordUp, pressed.mapped()});
        }
    }

    void applyHoldModifiersRule(const Uuid& id, const Modifiers& modifiers, const Input& input, Actions& actions) {
        if (input.isAutorepeat) {
            return;
        }
        if (input.phase == Phase::down) {
            const Modifiers& held = activeModifierOutputs_.try_emplace(id, modifiers).first->second;
            actions.push_back({.kind = Case::modifiersDown, .modifiers = held});
        } else {
            releaseModifiers(id, actions);
        }
    }

    void applyDualRoleRule(const Uuid& id, const DualRole<Chord, Modifiers>& roles, const Input& input,
                           Decision& decision) {
        if (input.isAutorepeat) {
            return;
        }
        if (input.phase == Phase::down) {
            const Uuid token = Uuid::random();
            // After an up that was lost, a hold that has started must still end with the next one.
            if (!activeModifierOutputs_.contains(id)) {
                pendingDualRoleOutputs_.insert_or_assign(id, PendingDualRole{roles.tap, roles.hold, token, now_()});
            }
            decision.holdRequest = {id, token, holdThreshold_};
            return;
        }
        const auto pending = pendingDualRoleOutputs_.extract(id);
        if (!pending || pending.mapped().didActivateHold) {
            releaseModifiers(id, decision.actions);
        } else if (now_() - pending.mapped().startedAt <= tapAloneTimeout_) {
            decision.actions.push_back({Case::chordTap, pending.mapped().tap});
        }
    }

    void releaseModifiers(const Uuid& id, Actions& actions) {
        if (const auto held = activeModifierOutputs_.extract(id)) {
            actions.push_back({.kind = Case::modifiersUp, .modifiers = held.mapped()});
        }
    }

    /// Chords first, so that they go up under the modifiers that they went down with.
    Actions release(const std::predicate<Uuid> auto& ends) {
        Actions actions;
        for (const auto& [id, chord] : activeChordOutputs_) {
            if (ends(id)) {
                actions.push_back({Case::chordUp, chord});
            }
        }
        for (const auto& [id, modifiers] : activeModifierOutputs_) {
            if (ends(id)) {
                actions.push_back({.kind = Case::modifiersUp, .modifiers = modifiers});
            }
        }
        const auto hasEnded = [&](const auto& entry) { return ends(entry.first); };
        std::erase_if(activeChordOutputs_, hasEnded);
        std::erase_if(activeModifierOutputs_, hasEnded);
        std::erase_if(pendingDualRoleOutputs_, hasEnded);
        return actions;
    }

    Seconds holdThreshold_;
    Seconds tapAloneTimeout_;
    std::function<Instant()> now_;
    std::vector<Rule> rules_;
    std::map<Uuid, Chord> activeChordOutputs_;
    std::map<Uuid, Modifiers> activeModifierOutputs_;
    std::map<Uuid, PendingDualRole> pendingDualRoleOutputs_;
};

} // namespace parvex::input
