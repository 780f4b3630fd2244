#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Lifetime.h"

namespace parvex::platform {

/// The I2C channel in the cable of one external display. Transfers block, and answer 0 when they succeed.
class DdcChannel : public Interface {
public:
    struct Address {
        std::uint8_t chip = 0;
        std::uint8_t data = 0; ///< sent ahead of the bytes of a write

        bool operator==(const Address&) const = default;
    };

    virtual std::int32_t write(Address address, ByteView bytes) = 0;
    virtual std::int32_t read(Address address, std::span<std::uint8_t> buffer) = 0;
};

/// The channels to the external displays, in the order in which those are listed. Main thread only.
class DdcBus : public Interface {
public:
    [[nodiscard]] virtual std::size_t externalChannelCount() const = 0;
    /// Null when it cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<DdcChannel> openExternalChannel(std::size_t index) = 0;
    /// For a system that lists no channels; null when it has no default one either.
    [[nodiscard]] virtual std::unique_ptr<DdcChannel> openDefaultChannel() = 0;
};

} // namespace parvex::platform
