#pragma once

#include "ParvexPro/input/InputServices.h"
#include "ParvexPro/input/KeyButtonRemappingTap.h"
#include "libs/shared-core/StoredSettings.h"

namespace parvex::input {

/// Keeps the remapping tap installed exactly while the feature is on, a rule is usable and Accessibility is granted.
/// It never asks for that permission. Main thread only.
class KeyButtonRemappingFeatureController {
public:
    explicit KeyButtonRemappingFeatureController(const InputServices& services);

    /// A tap that the system refuses is tried again at the next call.
    void applySettings();
    /// For good: releases every output and removes the tap.
    void stop();

    [[nodiscard]] const KeyButtonRemappingSettings& settings() const { return settings_; }
    [[nodiscard]] const StoredSettings<KeyButtonRemappingSettings>& store() const { return store_; }

private:
    void installObservers(platform::SystemEvents& systemEvents);

    const platform::Permissions& permissions_;
    StoredSettings<KeyButtonRemappingSettings> store_;
    KeyButtonRemappingTap tap_;
    KeyButtonRemappingSettings settings_;
    bool isStopped_ = false;
    std::vector<Subscription> observers_;
};

} // namespace parvex::input
