#pragma once

#include "libs/audio-mixer/AudioMixerModel.h"
#include "libs/foundation/FileSystem.h"
#include "platform/api/Folders.h"

namespace parvex::audio {

/// The rules in the order they were first made. Where a file holds several for one app, the first counts.
struct AudioMixerRules {
    static constexpr std::int64_t currentSchemaVersion = 1;

    std::int64_t schemaVersion = currentSchemaVersion;
    std::vector<AudioAppRule> rules;

    [[nodiscard]] std::optional<AudioAppRule> rule(const AudioAppID& appID) const;
    /// Those that change an app's sound.
    [[nodiscard]] std::vector<AudioAppRule> activeRules() const;
    [[nodiscard]] AudioMixerRules clampedForStorage() const;

    void upsert(const AudioAppRule& rule, Date now);
    /// An empty name keeps the stored one.
    void setVolume(double volume, const AudioAppID& appID, const std::string& displayName, Date now);
    void setMuted(bool muted, const AudioAppID& appID, const std::string& displayName, Date now);
    void removeRule(const AudioAppID& appID);
    void removeAllRules() { rules.clear(); }

    bool operator==(const AudioMixerRules&) const = default;

    static void members(auto& member) {
        member("schemaVersion", &AudioMixerRules::schemaVersion);
        member("rules", &AudioMixerRules::rules);
    }
};

/// The file "rules.json".
class AudioMixerRuleStore {
public:
    AudioMixerRuleStore(const FileSystem& files, Path fileURL) : files_(files), fileURL_(std::move(fileURL)) {}
    /// At the usual place, which keeps the legacy edition's name.
    AudioMixerRuleStore(const FileSystem& files, const platform::Folders& folders);

    [[nodiscard]] const Path& fileURL() const { return fileURL_; }

    /// A file that is missing, damaged or of another version counts as no rules at all.
    [[nodiscard]] AudioMixerRules load() const;
    /// Atomic. Throws `FileError` or `CodingError`.
    void save(const AudioMixerRules& rules) const;

    [[nodiscard]] static Bytes encodeRules(const AudioMixerRules& rules);
    [[nodiscard]] static AudioMixerRules decodeRules(ByteView text);

private:
    const FileSystem& files_;
    Path fileURL_;
};

} // namespace parvex::audio
