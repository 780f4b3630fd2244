#include "libs/key-remap/KeyRemapEngine.h"

#include <random>

#include <gmock/gmock.h>

namespace parvex::input {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Engine = KeyRemapEngine<char, int, int>;
using Action = Engine::Action;
using Phase = Engine::Input::Phase;
using enum Action::Case;

Uuid id(int number) {
    return {{static_cast<std::uint8_t>(number)}};
}

Action modifiers(Action::Case kind, int set) {
    return {.kind = kind, .modifiers = set};
}

const Engine::Rule sendRule{id(1), 's', Send<int>{10}};
const Engine::Rule holdRule{id(2), 'k', HoldModifiers<int>{20}};
const Engine::Rule dualRule{id(3), 'a', DualRole<int, int>{30, 31}};

class KeyRemapEngineTest : public testing::Test {
protected:
    KeyRemapEngineTest() { EXPECT_THAT(engine.setRules({sendRule, holdRule, dualRule}), IsEmpty()); }

    Engine::Decision down(char trigger) { return engine.handle({trigger, Phase::down}); }
    Engine::Decision repeat(char trigger) { return engine.handle({trigger, Phase::down, true}); }
    Engine::Decision up(char trigger) { return engine.handle({trigger, Phase::up}); }
    Engine::Actions fire(const KeyRemapHoldRequest& hold) { return engine.holdTimerFired(hold.ruleID, hold.token); }

    Instant now;
    Engine engine{500ms, 1s, [this] { return now; }};
};

TEST_F(KeyRemapEngineTest, SendsAndHoldsWhileTheTriggerIsDown) {
    EXPECT_THAT(repeat('s').actions, IsEmpty());
    EXPECT_TRUE(up('s').shouldSwallow);
    EXPECT_THAT(down('s').actions, ElementsAre(Action{chordDown, 10}));
    EXPECT_THAT(repeat('s').actions, ElementsAre(Action{chordRepeat, 10}));
    EXPECT_THAT(up('s').actions, ElementsAre(Action{chordUp, 10}));

    EXPECT_THAT(down('k').actions, ElementsAre(modifiers(modifiersDown, 20)));
    EXPECT_THAT(repeat('k').actions, IsEmpty());
    EXPECT_FALSE(down('x').shouldSwallow);
    EXPECT_THAT(up('k').actions, ElementsAre(modifiers(modifiersUp, 20)));
}

TEST_F(KeyRemapEngineTest, DualRoleKeyTapsUpToTheTimeOut) {
    const auto hold = down('a').holdRequest.value();
    EXPECT_EQ(hold.delay, 500ms);
    EXPECT_THAT(up('x').actions, IsEmpty());
    EXPECT_THAT(repeat('x').actions, IsEmpty());
    now += 1s;
    EXPECT_THAT(up('a').actions, ElementsAre(Action{chordTap, 30}));
    EXPECT_THAT(fire(hold), IsEmpty());

    down('a');
    now += 1001ms;
    EXPECT_THAT(up('a').actions, IsEmpty());
}

TEST_F(KeyRemapEngineTest, AnotherKeyStartsTheHoldBeforeItsOwnActions) {
    const auto hold = down('a').holdRequest.value();
    EXPECT_THAT(down('s').actions, ElementsAre(modifiers(modifiersDown, 31), Action{chordDown, 10}));
    EXPECT_THAT(fire(hold), IsEmpty());
    EXPECT_THAT(engine.releaseAll(), ElementsAre(Action{chordUp, 10}, modifiers(modifiersUp, 31)));
    EXPECT_THAT(up('a').actions, IsEmpty());
}

TEST_F(KeyRemapEngineTest, SecondDownOutdatesTheTimerButNotAHold) {
    const auto first = down('a').holdRequest.value();
    const auto second = down('a').holdRequest.value();
    EXPECT_THAT(fire(first), IsEmpty());
    EXPECT_THAT(fire(second), ElementsAre(modifiers(modifiersDown, 31)));

    EXPECT_THAT(fire(down('a').holdRequest.value()), IsEmpty());
    EXPECT_THAT(up('a').actions, ElementsAre(modifiers(modifiersUp, 31)));
}

TEST_F(KeyRemapEngineTest, NewRulesReleaseWhatTheirTriggerNoLongerReaches) {
    const std::vector<std::vector<Engine::Rule>> changes{
        {},
        {{id(1), 't', Send<int>{10}}},
        {{id(1), 's', HoldModifiers<int>{20}}},
        {{id(9), 's', Send<int>{11}}, sendRule},
    };
    for (const auto& rules : changes) {
        EXPECT_THAT(engine.setRules({sendRule}), IsEmpty());
        down('s');
        EXPECT_THAT(engine.setRules(rules), ElementsAre(Action{chordUp, 10}));
    }
}

TEST_F(KeyRemapEngineTest, AChangedChordKeepsTheOneThatIsPressed) {
    down('s');
    EXPECT_THAT(engine.setRules({{id(1), 's', Send<int>{11}}}), IsEmpty());
    EXPECT_THAT(down('s').actions, ElementsAre(Action{chordDown, 10}));
    EXPECT_THAT(up('s').actions, ElementsAre(Action{chordUp, 10}));
    EXPECT_THAT(down('s').actions, ElementsAre(Action{chordDown, 11}));
}

/// A user with no manners: keys go down twice and up unpressed, timers come late, and the rules keep changing.
class RandomUseTest : public KeyRemapEngineTest {
protected:
    static constexpr int triggerCount = 4;

    int below(int limit) { return static_cast<int>(random() % limit); }
    char anyTrigger() { return static_cast<char>('a' + below(triggerCount)); }

    /// Every output is a new number, so that no release can stand in for another.
    std::vector<Engine::Rule> anyRules() {
        std::vector<Engine::Rule> rules;
        for (const int number : {1, 2, 3, 4}) {
            const std::array<KeyRemapRuleKind<int, int>, 3> kinds{
                Send<int>{++lastOutput}, HoldModifiers<int>{++lastOutput}, DualRole<int, int>{0, ++lastOutput}};
            const bool staysAlike = below(2) == 0;
            if (below(6) != 0) {
                rules.push_back({id(number), staysAlike ? static_cast<char>('a' + number - 1) : anyTrigger(),
                                 kinds.at(staysAlike ? number % 3 : below(3))});
            }
        }
        return rules;
    }

    void perform(const Engine::Actions& actions) {
        for (const auto& [kind, chord, set] : actions) {
            const int output = std::max(chord, set);
            if (kind == chordDown || kind == modifiersDown) {
                pressed.insert(output);
            } else if (kind == chordUp || kind == modifiersUp) {
                ASSERT_EQ(pressed.erase(output), 1U);
            } else if (kind == chordRepeat) {
                ASSERT_TRUE(pressed.contains(output));
            }
        }
    }

    void step() {
        now += std::chrono::milliseconds(below(400));
        const int choice = below(20);
        if (choice == 0) {
            perform(engine.setRules(anyRules()));
        } else if (choice < 4) {
            perform(fire(holds.at(below(4))));
        } else {
            const auto decision = engine.handle({anyTrigger(), below(2) == 0 ? Phase::up : Phase::down, below(5) == 0});
            perform(decision.actions);
            if (decision.holdRequest) {
                holds.at(below(4)) = *decision.holdRequest;
            }
        }
    }

    std::mt19937 random{2026};
    int lastOutput = 100;
    std::array<KeyRemapHoldRequest, 4> holds;
    std::set<int> pressed;
};

TEST_F(RandomUseTest, NoKeyIsLeftDownInAMillionSteps) {
    for (int round = 0; round < 40'000; ++round) {
        for (int count = 0; count < 25; ++count) {
            step();
        }
        if (round % 4 == 0) {
            perform(engine.releaseAll());
        } else {
            for (const char trigger : {'a', 'b', 'c', 'd'}) {
                perform(up(trigger).actions);
            }
        }
        ASSERT_TRUE(pressed.empty() && !HasFailure()) << "in round " << round;
    }
}

} // namespace
} // namespace parvex::input
