#pragma once

#include "libs/foundation/Coding.h"

namespace parvex::audio {

/// One app as the user sees it, however many processes play its sound.
struct AudioAppID {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> fallbackExecutablePath;

    /// With empty texts as absent ones. Decoding does not do this.
    [[nodiscard]] static AudioAppID normalized(std::optional<std::string> bundleIdentifier,
                                               std::optional<std::string> fallbackExecutablePath = {});

    [[nodiscard]] std::string storageKey() const;
    [[nodiscard]] bool hasIdentity() const { return bundleIdentifier || fallbackExecutablePath; }
    /// Whether it is that program or a part of it.
    [[nodiscard]] bool belongsTo(const std::optional<std::string>& programIdentifier) const;

    auto operator<=>(const AudioAppID&) const = default;

    static void members(auto& member) {
        member("bundleIdentifier", &AudioAppID::bundleIdentifier);
        member("fallbackExecutablePath", &AudioAppID::fallbackExecutablePath);
    }
};

/// Volumes are linear gains.
inline constexpr double defaultVolume = 1;
inline constexpr double maximumVolume = 2;

struct AudioAppRule {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> fallbackExecutablePath;
    std::string displayName;
    double volume = defaultVolume;
    bool muted = false;
    bool enabled = true;
    std::optional<Date> lastSeenAt; ///< reserved
    std::optional<Date> lastChangedAt;

    [[nodiscard]] AudioAppID appID() const { return AudioAppID::normalized(bundleIdentifier, fallbackExecutablePath); }
    [[nodiscard]] double effectiveGain() const;
    [[nodiscard]] AudioAppRule clamped() const;

    bool operator==(const AudioAppRule&) const = default;

    static void members(auto& member) {
        member("bundleIdentifier", &AudioAppRule::bundleIdentifier);
        member("fallbackExecutablePath", &AudioAppRule::fallbackExecutablePath);
        member("displayName", &AudioAppRule::displayName, coding::defaulted);
        member("volume", &AudioAppRule::volume, coding::defaulted);
        member("muted", &AudioAppRule::muted, coding::defaulted);
        member("enabled", &AudioAppRule::enabled, coding::defaulted);
        member("lastSeenAt", &AudioAppRule::lastSeenAt);
        member("lastChangedAt", &AudioAppRule::lastChangedAt);
    }

    void didDecode() { *this = clamped(); }
};

/// An app that has audio open.
struct AudioLiveApp {
    AudioAppID appID;
    std::string displayName;
    bool isAudible = false;
    std::optional<Date> lastAudibleAt;

    bool operator==(const AudioLiveApp&) const = default;
};

struct AudioMixerRow {
    enum class Section { currentlyPlaying, recentlyControlled };

    AudioAppID appID;
    std::string displayName;
    double volume = defaultVolume;
    bool muted = false;
    bool isAudible = false;
    bool isControlled = false; ///< it has a rule
    Section section = Section::currentlyPlaying;

    bool operator==(const AudioMixerRow&) const = default;
};

enum class AudioPermissionStatus { notDetermined, granted, denied, restricted, unsupportedOS };

constexpr auto rawValues(AudioPermissionStatus) {
    using enum AudioPermissionStatus;
    return std::to_array<RawValue<AudioPermissionStatus>>({
        {notDetermined, "notDetermined"},
        {granted, "granted"},
        {denied, "denied"},
        {restricted, "restricted"},
        {unsupportedOS, "unsupportedOS"},
    });
}

[[nodiscard]] constexpr bool isGranted(AudioPermissionStatus status) {
    return status == AudioPermissionStatus::granted;
}

/// Whether the user can still be asked, or can change the answer.
[[nodiscard]] constexpr bool allowsUserAction(AudioPermissionStatus status) {
    return status == AudioPermissionStatus::notDetermined || status == AudioPermissionStatus::denied;
}

/// What the engine reports about itself.
struct AudioMixerState {
    enum class Case { needsPermission, recovered, failed, disabled, unsupported, starting, running };

    Case kind = Case::disabled;
    std::string reason;                              ///< of `recovered` and `failed`
    std::optional<AudioPermissionStatus> permission; ///< of `needsPermission`

    [[nodiscard]] bool isRunning() const { return kind == Case::running; }
    [[nodiscard]] bool needsAttention() const {
        return kind != Case::disabled && kind != Case::starting && !isRunning();
    }

    bool operator==(const AudioMixerState&) const = default;
};

} // namespace parvex::audio
