#include "platform/sim/SimulatedDdcBus.h"

#include <algorithm>
#include <numeric>

namespace parvex::platform {
namespace {

constexpr std::uint8_t getFeature = 0x01;
constexpr std::uint8_t setFeature = 0x03;

std::uint8_t exclusiveOr(ByteView bytes, std::uint8_t start) {
    return std::accumulate(bytes.begin(), bytes.end(), start, std::bit_xor<std::uint8_t>());
}

class Channel final : public DdcChannel {
public:
    explicit Channel(SimulatedDdcBus::Monitor& monitor) : monitor_(monitor) {}

    std::int32_t write(Address address, ByteView bytes) override {
        monitor_.received.push_back(toBytes(bytes));
        if (monitor_.writeStatus == 0 && address == Address{0x37, 0x51} && exclusiveOr(bytes, 0x6E ^ 0x51) == 0) {
            if (bytes.size() == 6 && bytes[1] == setFeature) {
                monitor_.values[bytes[2]] = readBigEndian<std::uint16_t>(bytes.subspan(3));
            } else if (bytes.size() == 4 && bytes[1] == getFeature) {
                reply_ = replyFor(bytes[2]);
            }
        }
        return monitor_.writeStatus;
    }

    std::int32_t read(Address /*address*/, std::span<std::uint8_t> buffer) override {
        std::copy_n(reply_.begin(), std::min(reply_.size(), buffer.size()), buffer.begin());
        return monitor_.readStatus;
    }

private:
    [[nodiscard]] Bytes replyFor(std::uint8_t code) const {
        const bool isUnsupported = !monitor_.values.contains(code);
        Bytes reply{0x6E, 0x88, 0x02, isUnsupported, code, 0x00};
        appendBigEndian(reply, monitor_.maximum);
        appendBigEndian(reply, isUnsupported ? std::uint16_t{0} : monitor_.values.at(code));
        reply.push_back(exclusiveOr(reply, 0x50));
        if (monitor_.alterReply) {
            monitor_.alterReply(reply);
        }
        return reply;
    }

    SimulatedDdcBus::Monitor& monitor_;
    Bytes reply_;
};

std::unique_ptr<DdcChannel> open(SimulatedDdcBus::Monitor& monitor) {
    return monitor.opens ? std::make_unique<Channel>(monitor) : nullptr;
}

} // namespace

std::unique_ptr<DdcChannel> SimulatedDdcBus::openExternalChannel(std::size_t index) {
    return open(monitors.at(index));
}

std::unique_ptr<DdcChannel> SimulatedDdcBus::openDefaultChannel() {
    return defaultMonitor ? open(*defaultMonitor) : nullptr;
}

} // namespace parvex::platform
