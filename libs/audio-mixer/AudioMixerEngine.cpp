#include "libs/audio-mixer/AudioMixerEngine.h"

#include <algorithm>

namespace parvex::audio {

using State = AudioMixerState::Case;

AudioMixerEngine::AudioMixerEngine(platform::AudioSystem& audio, platform::Scheduler& scheduler,
                                   const AudioProcessDiscovery& discovery, AudioMixerRuleStore store)
    : audio_(audio),
      clock_(scheduler.clock()),
      discovery_(discovery),
      store_(std::move(store)),
      outputDevice_(audio, scheduler),
      rules_(store_.load()) {
    if (std::erase_if(rules_.rules, [&](const AudioAppRule& rule) { return discovery.isOwn(rule.appID()); }) > 0) {
        saveAndReconcile();
    }
    outputDevice_.onDefaultOutputChanged = [this] {
        tearDownAllControlledApps();
        reconcile();
    };
}

void AudioMixerEngine::start() {
    if (!std::exchange(isEnabled_, true)) {
        outputDevice_.startListening();
        reconcile();
        report({State::running});
    }
}

void AudioMixerEngine::stop() {
    if (isEnabled_) {
        disable({State::disabled});
    }
}

void AudioMixerEngine::emergencyRestore() {
    disable({State::recovered, "emergency restore"});
}

void AudioMixerEngine::disable(const AudioMixerState& state) {
    isEnabled_ = false;
    outputDevice_.stopListening();
    tearDownAllControlledApps();
    report(state);
}

void AudioMixerEngine::setVolume(const AudioAppID& appID, const std::string& displayName, double volume) {
    rules_.setVolume(volume, appID, displayName, clock_.now());
    saveAndReconcile();
}

void AudioMixerEngine::setMuted(bool muted, const AudioAppID& appID, const std::string& displayName) {
    rules_.setMuted(muted, appID, displayName, clock_.now());
    saveAndReconcile();
}

void AudioMixerEngine::resetAllRules() {
    rules_.removeAllRules();
    saveAndReconcile();
}

void AudioMixerEngine::saveAndReconcile() {
    try {
        store_.save(rules_);
    } catch (const Error&) {
        // A level that cannot be kept for the next launch is still heard now.
    }
    reconcile();
}

void AudioMixerEngine::reconcile() {
    if (!isEnabled_) {
        return;
    }
    if (const AudioPermissionStatus permission = permissionProvider(); !isGranted(permission)) {
        tearDownAllControlledApps();
        report({.kind = State::needsPermission, .permission = permission});
        return;
    }
    const auto device = outputDevice_.defaultOutputDevice();
    if (!device || !device->uid) {
        report({State::failed, "no output device"});
        return;
    }

    const auto active = rules_.activeRules();
    std::erase_if(controlled_, [&](const auto& entry) {
        return std::ranges::count(active, entry.first, &AudioAppRule::appID) == 0;
    });
    for (const AudioAppRule& rule : active) {
        try {
            control(rule, *device->uid);
        } catch (const AudioMixerEngineError& error) {
            controlled_.erase(rule.appID());
            report({State::failed, "tap failed: " + error.description()});
        }
    }
}

void AudioMixerEngine::control(const AudioAppRule& rule, const std::string& outputDeviceUID) {
    const AudioAppID appID = rule.appID();
    const auto gain = static_cast<float>(rule.effectiveGain());
    std::vector<platform::AudioObjectID> ids;
    std::ranges::transform(discovery_.processObjectsForApp(appID), std::back_inserter(ids),
                           &AudioProcessObject::objectID);
    const std::set idSet(ids.begin(), ids.end());

    if (const auto running = controlled_.find(appID); running != controlled_.end()) {
        if (ids.empty() || idSet == running->second.processObjectIDs()) {
            running->second.setGain(gain);
            return;
        }
        controlled_.erase(running);
    }
    if (!ids.empty()) {
        AudioControlledApp& app =
            controlled_.try_emplace(appID, appID, idSet, makeProcessTap(audio_, ids), gain).first->second;
        app.startControlling(audio_, outputDeviceUID);
    }
}

void AudioMixerEngine::report(const AudioMixerState& state) const {
    if (onStateChange) {
        onStateChange(state);
    }
}

} // namespace parvex::audio
