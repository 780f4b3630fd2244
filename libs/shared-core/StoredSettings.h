#pragma once

#include "libs/foundation/Json.h"
#include "platform/api/Defaults.h"
#include "platform/api/Notifications.h"

namespace parvex {

/// A feature's settings, kept as one JSON value in the defaults. It holds no copy, so any number of these may stand
/// for the same settings. `Settings` names its `defaultsKey` and its `didChangeNotification`. Main thread only.
template <class Settings>
class StoredSettings {
public:
    StoredSettings(platform::Defaults& defaults, platform::NotificationCenter& notifications)
        : defaults_(defaults), notifications_(notifications) {}

    /// Missing or damaged settings read as the built-in ones.
    [[nodiscard]] Settings load() const {
        const auto data = defaults_.get<Bytes>(Settings::defaultsKey);
        return (data ? json::tryDecode<Settings>(*data) : std::nullopt).value_or(Settings{});
    }

    /// Settings that cannot be encoded leave the stored ones alone.
    void save(const Settings& settings) const {
        try {
            defaults_.set(Settings::defaultsKey, json::encode(settings));
        } catch (const CodingError&) {
            // The observers still hear of it, so that a window shows the stored settings again.
        }
        notifications_.post(Settings::didChangeNotification);
    }

    /// Loads, changes and saves.
    void update(const std::function<void(Settings&)>& change) const {
        Settings settings = load();
        change(settings);
        save(settings);
    }

    Subscription observe(std::function<void()> handler) const {
        return notifications_.observe(Settings::didChangeNotification, std::move(handler));
    }

private:
    platform::Defaults& defaults_;
    platform::NotificationCenter& notifications_;
};

} // namespace parvex
