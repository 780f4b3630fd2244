#pragma once

#include "libs/foundation/Time.h"
#include "libs/foundation/Uuid.h"

#include <variant>
#include <vector>

/// The vocabulary of the remapping engine. A `Trigger` names a physical key or button, a `Chord` is what a send or a
/// tap emits, and `Modifiers` are what a hold emits.
namespace parvex::input {

template <class Trigger>
struct KeyRemapInput {
    enum class Phase { down, up };

    Trigger trigger;
    Phase phase = Phase::down;
    bool isAutorepeat = false;

    bool operator==(const KeyRemapInput&) const = default;
};

/// The trigger is replaced by the chord, repeats included.
template <class Chord>
struct Send {
    Chord chord;
};

/// The modifiers are down while the trigger is.
template <class Modifiers>
struct HoldModifiers {
    Modifiers modifiers;
};

/// A short press sends `tap`. A long one, or one during which something else goes down, holds `hold`.
template <class Chord, class Modifiers>
struct DualRole {
    Chord tap;
    Modifiers hold;
};

template <class Chord, class Modifiers>
using KeyRemapRuleKind = std::variant<Send<Chord>, HoldModifiers<Modifiers>, DualRole<Chord, Modifiers>>;

template <class Trigger, class Chord, class Modifiers>
struct KeyRemapRule {
    Uuid id;
    Trigger trigger;
    KeyRemapRuleKind<Chord, Modifiers> kind;
};

/// Something that the engine's caller must do.
template <class Chord, class Modifiers>
struct KeyRemapAction {
    enum class Case { chordDown, chordRepeat, chordUp, chordTap, modifiersDown, modifiersUp };

    Case kind;
    Chord chord{};         ///< of the four chord cases
    Modifiers modifiers{}; ///< of the other two

    bool operator==(const KeyRemapAction&) const = default;
};

/// Asks the caller to call `holdTimerFired` after the delay. It need never be cancelled.
struct KeyRemapHoldRequest {
    Uuid ruleID;
    Uuid token; ///< of the one key press that asked
    Seconds delay{};

    bool operator==(const KeyRemapHoldRequest&) const = default;
};

template <class Chord, class Modifiers>
struct KeyRemapDecision {
    bool shouldSwallow = false;
    std::vector<KeyRemapAction<Chord, Modifiers>> actions; ///< to be performed in order
    std::optional<KeyRemapHoldRequest> holdRequest;
};

} // namespace parvex::input
