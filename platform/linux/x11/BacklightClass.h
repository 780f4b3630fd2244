#pragma once

#include "libs/foundation/FileSystem.h"

#include <functional>

namespace parvex::platform {

/// The kernel's backlight of the built-in panel, from 0 to 1. Anybody may read it, but only root may write it.
class BacklightClass {
public:
    /// Has somebody who may do so set the named device to that raw value.
    using Writer = std::function<bool(const std::string& device, std::uint32_t value)>;

    BacklightClass(const FileSystem& files, Path folder, Writer writer)
        : files_(files), folder_(std::move(folder)), writer_(std::move(writer)) {}

    /// Nothing when there is no such device.
    [[nodiscard]] std::optional<float> read() const;
    bool write(float level);

private:
    struct Device {
        std::string name;
        double maximum = 0;
    };

    [[nodiscard]] std::optional<Device> bestDevice() const;
    [[nodiscard]] std::string attribute(const std::string& device, const char* name) const;

    const FileSystem& files_;
    Path folder_;
    Writer writer_;
};

} // namespace parvex::platform
