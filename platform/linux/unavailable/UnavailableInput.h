#pragma once

#include "platform/api/HidDevices.h"

namespace parvex::platform {

/// For a desktop that lets no program see or send the input of others.
class UnavailableInputEvents final : public InputEvents {
public:
    [[nodiscard]] std::unique_ptr<EventTap> makeTap(TapRequest) override { return nullptr; }
    void post(const InputEvent&) override {}
    [[nodiscard]] bool isKeyDown(KeyCode) const override { return false; }
};

/// For a desktop that does not tell of its pointing devices.
class UnavailableHidDevices final : public HidDevices {
public:
    [[nodiscard]] std::vector<HidDeviceInfo> pointingDevices() const override { return {}; }
    Subscription observeDevices(std::function<void()>) override { return {}; }
    [[nodiscard]] std::optional<HidDeviceInfo> deviceOfSender(SenderID) const override { return {}; }
    [[nodiscard]] std::optional<HidRegistryEntry> registryEntry(std::uint64_t) const override { return {}; }
    [[nodiscard]] std::vector<HidService> pointerServices() const override { return {}; }
    [[nodiscard]] std::optional<std::int32_t> integerProperty(SenderID, std::string_view) const override { return {}; }
    [[nodiscard]] std::optional<std::string> textProperty(SenderID, std::string_view) const override { return {}; }
    void setProperty(SenderID, std::string_view, std::int32_t) override {}
    Subscription observeProperty(std::string_view, std::function<void()>) override { return {}; }
};

} // namespace parvex::platform
