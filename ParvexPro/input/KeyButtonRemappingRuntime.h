#pragma once

#include "ParvexPro/input/KeyButtonRemappingSettings.h"
#include "libs/key-remap/KeyRemapEngine.h"

#include <mutex>

namespace parvex::input {

/// In the source user data of every event that remapping posts: "PrvxRemp".
inline constexpr std::int64_t remappedEventMarker = 0x5072'7678'5265'6D70;

/// Feeds events to the engine, runs its hold timers and posts what it decides, in the order decided. Any thread.
/// It must be held by a `shared_ptr`, since its timers hold it weakly.
class KeyButtonRemappingRuntime : public std::enable_shared_from_this<KeyButtonRemappingRuntime> {
public:
    KeyButtonRemappingRuntime(platform::InputEvents& events, const platform::Clock& clock);

    /// The rules must be normalized and usable.
    void setRules(const std::vector<KeyButtonRemappingRule>& rules);
    void releaseAll();

    /// A hold timer that the event starts runs on `timerQueue`.
    [[nodiscard]] platform::TapVerdict handleEvent(const platform::InputEvent& event, platform::Queue& timerQueue);

private:
    using Engine = KeyRemapEngine<KeyButtonRemappingTrigger, KeyButtonRemappingChord, KeyButtonRemappingModifierSet>;

    [[nodiscard]] std::optional<Engine::Input> makeRemapInput(const platform::InputEvent& event) const;
    void scheduleHold(const KeyRemapHoldRequest& request, platform::Queue& timerQueue);
    void holdFired(const KeyRemapHoldRequest& request);
    void postActions(const Engine::Actions& actions);

    platform::InputEvents& events_;
    /// Held from a decision until its events are posted, so that no release overtakes its press.
    std::mutex lock_;
    Engine engine_;
    std::map<Uuid, platform::Timer> holdTimersByRule_;
};

} // namespace parvex::input
