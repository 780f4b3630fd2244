#include "platform/linux/x11/X11DdcBus.h"

#include "platform/linux/core/KernelFiles.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>

namespace parvex::platform {
namespace {

constexpr std::uint8_t ddcChip = 0x37;

/// A failure is the number of its error.
class I2cChannel final : public DdcChannel {
public:
    explicit I2cChannel(Descriptor device) : device_(std::move(device)) {}

    std::int32_t write(Address address, ByteView bytes) override {
        Bytes message{address.data};
        append(message, bytes);
        return address.chip == ddcChip
                   ? statusOf(::write(device_.get(), message.data(), message.size()), message.size())
                   : EINVAL;
    }

    std::int32_t read(Address address, std::span<std::uint8_t> buffer) override {
        return address.chip == ddcChip ? statusOf(::read(device_.get(), buffer.data(), buffer.size()), buffer.size())
                                       : EINVAL;
    }

private:
    static std::int32_t statusOf(ssize_t count, std::size_t wanted) {
        if (count < 0) {
            return errno;
        }
        return std::cmp_equal(count, wanted) ? 0 : EIO;
    }

    Descriptor device_;
};

} // namespace

Descriptor openDdcDevice(const std::string& name) {
    Descriptor device(::open(("/dev/" + name).c_str(), O_RDWR | O_CLOEXEC));
    return device && ioctl(device.get(), I2C_SLAVE, ddcChip) == 0 ? std::move(device) : Descriptor();
}

std::unique_ptr<DdcChannel> X11DdcBus::openExternalChannel(std::size_t index) {
    const auto edids = externalEdids();
    if (index >= edids.size() || !edids[index]) {
        return nullptr;
    }
    // Monitors that say the very same of themselves are paired in order.
    auto twinsBefore = std::ranges::count(std::span(edids).first(index), edids[index]);
    for (const std::string& name : kernel_files::list(files_, connectors_)) {
        if (Edid::parse(kernel_files::read(files_, connectors_ / name / "edid")) == edids[index] &&
            twinsBefore-- == 0) {
            const auto deviceName = deviceOf(connectors_ / name);
            Descriptor device = deviceName ? open_(*deviceName) : Descriptor();
            return device ? std::make_unique<I2cChannel>(std::move(device)) : nullptr;
        }
    }
    return nullptr;
}

std::vector<std::optional<Edid>> X11DdcBus::externalEdids() const {
    std::vector<std::optional<Edid>> edids;
    for (const Output& output : outputs_.layout().outputs) {
        if (output.isConnected && !output.isBuiltIn) {
            edids.push_back(output.edid);
        }
    }
    return edids;
}

std::optional<std::string> X11DdcBus::deviceOf(const Path& connector) const {
    // DisplayPort carries I2C in its auxiliary channel, which is a child of the connector; the others link to theirs.
    for (const Path& folder : {connector, connector / "ddc/i2c-dev"}) {
        for (const std::string& name : kernel_files::list(files_, folder)) {
            if (name.starts_with("i2c-")) {
                return name;
            }
        }
    }
    return std::nullopt;
}

} // namespace parvex::platform
