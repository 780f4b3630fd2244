#include "libs/audio-mixer/AudioMixerRules.h"

#include "libs/foundation/Json.h"

#include <algorithm>

namespace parvex::audio {

namespace {

constexpr json::Options fileFormat{.dates = json::Dates::iso8601, .sortedKeys = true, .prettyPrinted = true};
constexpr std::uint64_t fileSizeLimit = 16 * 1024 * 1024;

AudioAppRule ruleToChange(const AudioMixerRules& rules, const AudioAppID& appID, const std::string& displayName) {
    AudioAppRule rule = rules.rule(appID).value_or(AudioAppRule{appID.bundleIdentifier, appID.fallbackExecutablePath});
    if (!displayName.empty()) {
        rule.displayName = displayName;
    }
    return rule;
}

} // namespace

std::optional<AudioAppRule> AudioMixerRules::rule(const AudioAppID& appID) const {
    const auto found = std::ranges::find(rules, appID, &AudioAppRule::appID);
    return found != rules.end() ? std::optional(*found) : std::nullopt;
}

std::vector<AudioAppRule> AudioMixerRules::activeRules() const {
    auto active = rules;
    std::erase_if(active, [](const AudioAppRule& rule) { return rule.effectiveGain() == defaultVolume; });
    return active;
}

AudioMixerRules AudioMixerRules::clampedForStorage() const {
    AudioMixerRules copy{schemaVersion};
    std::ranges::transform(rules, std::back_inserter(copy.rules), &AudioAppRule::clamped);
    return copy;
}

void AudioMixerRules::upsert(const AudioAppRule& rule, Date now) {
    const auto found = std::ranges::find(rules, rule.appID(), &AudioAppRule::appID);
    AudioAppRule changed = rule.clamped();
    changed.lastChangedAt = now;
    (found != rules.end() ? *found : rules.emplace_back()) = std::move(changed);
}

void AudioMixerRules::setVolume(double volume, const AudioAppID& appID, const std::string& displayName, Date now) {
    AudioAppRule changed = ruleToChange(*this, appID, displayName);
    changed.volume = volume;
    upsert(changed, now);
}

void AudioMixerRules::setMuted(bool muted, const AudioAppID& appID, const std::string& displayName, Date now) {
    AudioAppRule changed = ruleToChange(*this, appID, displayName);
    changed.muted = muted;
    upsert(changed, now);
}

void AudioMixerRules::removeRule(const AudioAppID& appID) {
    std::erase_if(rules, [&](const AudioAppRule& rule) { return rule.appID() == appID; });
}

AudioMixerRuleStore::AudioMixerRuleStore(const FileSystem& files, const platform::Folders& folders)
    : AudioMixerRuleStore(files, folders.applicationSupport / "TollickPro" / "AudioMixer" / "rules.json") {}

AudioMixerRules AudioMixerRuleStore::load() const {
    return decodeRules(files_.tryRead(fileURL_, fileSizeLimit, Links::refuseLast).value_or(Bytes{}));
}

void AudioMixerRuleStore::save(const AudioMixerRules& rules) const {
    files_.createFolders(parentFolder(fileURL_));
    files_.writeAtomically(fileURL_, encodeRules(rules), {.links = Links::refuseLast});
}

Bytes AudioMixerRuleStore::encodeRules(const AudioMixerRules& rules) {
    return json::encode(rules.clampedForStorage(), fileFormat);
}

AudioMixerRules AudioMixerRuleStore::decodeRules(ByteView text) {
    const auto rules = json::tryDecode<AudioMixerRules>(text, fileFormat);
    return rules && rules->schemaVersion == AudioMixerRules::currentSchemaVersion ? *rules : AudioMixerRules{};
}

} // namespace parvex::audio
