#pragma once

#include "platform/api/Displays.h"

#include <fmt/format.h>

namespace parvex::displays {

/// A value as log lines show it: "nil" when it is absent, and a brightness with four decimals.
template <class Type>
[[nodiscard]] std::string logText(const std::optional<Type>& value) {
    return value ? fmt::format(fmt::runtime(std::same_as<Type, float> ? "{:.4f}" : "{}"), *value) : "nil";
}

/// One word of at most 96 bytes.
[[nodiscard]] std::string logSafeSourceText(std::string_view source);

struct BrightnessCanChangeResult {
    bool functionAvailable = false;
    bool canChange = true;

    [[nodiscard]] std::string logDescription() const;
};

struct BrightnessReadResult {
    bool functionAvailable = false;
    std::optional<platform::DisplayStatus> status; ///< only when the main path delivered the value
    std::optional<float> value;
    std::string source = "none";

    [[nodiscard]] bool succeeded() const;
    [[nodiscard]] std::string logDescription() const;
};

/// "DisplayServices" is the name of the main path in bug reports, and "CoreDisplay" that of the fallback.
struct BrightnessWriteResult {
    bool functionAvailable = false;
    float requestedValue = 0;
    float clippedValue = 0;
    std::optional<platform::DisplayStatus> displayServicesStatus;
    std::optional<float> readAfterDisplayServices;
    bool coreDisplayAttempted = false;
    bool coreDisplaySucceeded = false;
    std::optional<float> readAfterCoreDisplay;

    /// Whether the last read-back shows the value; nothing without one.
    [[nodiscard]] std::optional<bool> effective() const;
    [[nodiscard]] bool succeeded() const;
    [[nodiscard]] std::string logDescription() const;
};

/// The one way to a display's backlight. Nothing throws or logs: the results say what happened. Main thread only.
class DisplayBrightnessControlling : public Interface {
public:
    [[nodiscard]] virtual bool isAvailable() const = 0;
    [[nodiscard]] virtual bool isCoreDisplayFallbackAvailable() const = 0;
    [[nodiscard]] virtual std::string availabilityDescription() const = 0;

    [[nodiscard]] virtual BrightnessCanChangeResult canChangeResult(platform::DisplayId display) const = 0;
    [[nodiscard]] virtual BrightnessReadResult readBrightness(platform::DisplayId display) const = 0;
    virtual BrightnessWriteResult writeBrightness(platform::DisplayId display, float value) = 0;

    [[nodiscard]] bool canChange(platform::DisplayId display) const { return canChangeResult(display).canChange; }
    [[nodiscard]] std::optional<float> brightness(platform::DisplayId display) const;
    bool setBrightness(platform::DisplayId display, float value) { return writeBrightness(display, value).succeeded(); }
};

} // namespace parvex::displays
