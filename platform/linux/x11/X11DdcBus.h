#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/DdcBus.h"
#include "platform/linux/core/Descriptor.h"
#include "platform/linux/x11/Outputs.h"

namespace parvex::platform {

/// Opens the device of that name in /dev and addresses the monitor's DDC/CI chip. None when that fails.
[[nodiscard]] Descriptor openDdcDevice(const std::string& name);

/// DDC/CI through i2c-dev. The kernel and the X server name connectors differently, so they are matched by EDID.
/// Every external display counts as a channel, also one that has none, so that no display is given another's.
class X11DdcBus final : public DdcBus {
public:
    using Opener = std::function<Descriptor(const std::string& name)>;

    /// `connectors` is the kernel's folder of them.
    X11DdcBus(Outputs& outputs, const FileSystem& files, Path connectors, Opener open)
        : outputs_(outputs), files_(files), connectors_(std::move(connectors)), open_(std::move(open)) {}

    [[nodiscard]] std::size_t externalChannelCount() const override { return externalEdids().size(); }
    [[nodiscard]] std::unique_ptr<DdcChannel> openExternalChannel(std::size_t index) override;
    [[nodiscard]] std::unique_ptr<DdcChannel> openDefaultChannel() override { return nullptr; }

private:
    [[nodiscard]] std::vector<std::optional<Edid>> externalEdids() const;
    [[nodiscard]] std::optional<std::string> deviceOf(const Path& connector) const;

    Outputs& outputs_;
    const FileSystem& files_;
    Path connectors_;
    Opener open_;
};

} // namespace parvex::platform
