#include "ParvexPro/displays/DdcProtocol.h"

#include <array>
#include <numeric>

#include <fmt/format.h>

namespace parvex::displays {
namespace {

using enum DDCAdjustmentError::Case;

constexpr platform::DdcChannel::Address address{.chip = 0x37, .data = 0x51};
/// A checksum also covers the address bytes, which are not in the buffer.
constexpr std::uint8_t hostChecksumSeed = (address.chip << 1) ^ address.data;
constexpr std::uint8_t replyChecksumSeed = 0x50;

constexpr std::uint8_t lengthMark = 0x80;
constexpr std::uint8_t getOpcode = 0x01;
constexpr std::uint8_t replyOpcode = 0x02;
constexpr std::uint8_t setOpcode = 0x03;
constexpr std::uint8_t noError = 0x00;

/// Monitors miss the odd message, and none of these does harm when it arrives twice.
constexpr int sendCount = 2;
constexpr Seconds waitAfterSending = 10ms;
constexpr Seconds waitForReply = 50ms;

/// Source, length, opcode, result, VCP code, type, maximum (two bytes), current value (two bytes), checksum.
using Reply = std::array<std::uint8_t, 11>;

std::uint8_t checksum(ByteView bytes, std::uint8_t seed) {
    return std::accumulate(bytes.begin(), bytes.end(), seed, std::bit_xor<std::uint8_t>());
}

void check(std::int32_t status, std::string_view operation) {
    if (status != 0) {
        throw DDCAdjustmentError(operationFailed, fmt::format("{} result={}", operation, status));
    }
}

Bytes send(ByteView message, std::string_view operation, platform::DdcChannel& channel,
           platform::Scheduler& scheduler) {
    Bytes packet = toBytes(message);
    packet.insert(packet.begin(), static_cast<std::uint8_t>(lengthMark | message.size()));
    packet.push_back(checksum(packet, hostChecksumSeed));
    for (int count = 0; count < sendCount; ++count) {
        check(channel.write(address, packet), operation);
        scheduler.pause(waitAfterSending);
    }
    return packet;
}

VCPValue parseVCPReply(DDCFeature feature, const Reply& reply) {
    if (reply[2] != replyOpcode || reply[3] != noError || DDCFeature{reply[4]} != feature) {
        throw DDCAdjustmentError(unsupportedReply, "unsupported reply raw=" + packetText(reply));
    }
    const ByteView bytes = reply;
    if (checksum(bytes.first(bytes.size() - 1), replyChecksumSeed) != bytes.back()) {
        throw DDCAdjustmentError(badChecksum, "bad checksum raw=" + packetText(reply));
    }
    return {.current = readBigEndian<std::uint16_t>(bytes.subspan(8)),
            .maximum = readBigEndian<std::uint16_t>(bytes.subspan(6))};
}

} // namespace

std::string packetText(ByteView bytes) {
    return fmt::format("{:02X}", fmt::join(bytes, " "));
}

Bytes sendSetVCP(DDCFeature feature, std::uint16_t value, platform::DdcChannel& channel,
                 platform::Scheduler& scheduler) {
    Bytes message{setOpcode, static_cast<std::uint8_t>(feature)};
    appendBigEndian(message, value);
    return send(message, "IOAVServiceWriteI2C set-vcp", channel, scheduler);
}

VCPValue requestVCPValue(DDCFeature feature, platform::DdcChannel& channel, platform::Scheduler& scheduler) {
    send(Bytes{getOpcode, static_cast<std::uint8_t>(feature)}, "IOAVServiceWriteI2C read-request", channel, scheduler);
    scheduler.pause(waitForReply);
    Reply reply{};
    check(channel.read(address, reply), "IOAVServiceReadI2C");
    return parseVCPReply(feature, reply);
}

} // namespace parvex::displays
