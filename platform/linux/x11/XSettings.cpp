#include "platform/linux/x11/XSettings.h"

namespace parvex::platform {
namespace {

/// Reads the property front to back in the byte order that it states, and remembers whether it ran out.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, bool isBigEndian) : bytes_(bytes), isBigEndian_(isBigEndian) {}

    [[nodiscard]] bool isDamaged() const { return isDamaged_; }

    std::uint8_t card8() { return static_cast<std::uint8_t>(number(1)); }
    std::uint16_t card16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t card32() { return static_cast<std::uint32_t>(number(4)); }

    void skip(std::size_t count) { (void)take(count); }

    /// Text is padded to a multiple of four bytes.
    std::string text(std::size_t length) {
        const auto piece = take(length);
        skip((4 - length % 4) % 4);
        return {piece.begin(), piece.end()};
    }

private:
    std::span<const std::uint8_t> take(std::size_t count) {
        if (isDamaged_ || count > bytes_.size() - offset_) {
            isDamaged_ = true;
            return {};
        }
        const auto piece = bytes_.subspan(offset_, count);
        offset_ += count;
        return piece;
    }

    std::uint64_t number(std::size_t size) {
        const auto piece = take(size);
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < piece.size(); ++index) {
            const std::uint8_t byte = piece[isBigEndian_ ? index : piece.size() - 1 - index];
            value = value << 8U | byte;
        }
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    bool isBigEndian_;
    std::size_t offset_ = 0;
    bool isDamaged_ = false;
};

enum Type : std::uint8_t { integer = 0, string = 1, colour = 2 };
enum ByteOrder : std::uint8_t { leastSignificantFirst = 0, mostSignificantFirst = 1 };

} // namespace

std::optional<XSettings> XSettings::parse(std::span<const std::uint8_t> property) {
    if (property.empty() || (property[0] != leastSignificantFirst && property[0] != mostSignificantFirst)) {
        return std::nullopt;
    }
    Reader reader(property, property[0] == mostSignificantFirst);
    reader.skip(4);
    XSettings settings;
    settings.serial = reader.card32();
    const std::uint32_t count = reader.card32();
    // Each setting takes at least twelve bytes, so a count that cannot fit ends the loop at the first shortfall.
    for (std::uint32_t index = 0; index < count && !reader.isDamaged(); ++index) {
        const std::uint8_t type = reader.card8();
        reader.skip(1);
        std::string name = reader.text(reader.card16());
        reader.skip(4); // the serial of the setting's last change
        Value value;
        switch (type) {
        case integer: value = static_cast<std::int32_t>(reader.card32()); break;
        case string: value = reader.text(reader.card32()); break;
        case colour: {
            // In this order on the wire.
            Colour parts;
            parts.red = reader.card16();
            parts.blue = reader.card16();
            parts.green = reader.card16();
            parts.alpha = reader.card16();
            value = parts;
            break;
        }
        default: return std::nullopt;
        }
        if (!reader.isDamaged()) {
            settings.values.insert_or_assign(std::move(name), std::move(value));
        }
    }
    if (reader.isDamaged()) {
        return std::nullopt;
    }
    return settings;
}

std::optional<std::string> XSettings::text(std::string_view name) const {
    const auto found = values.find(name);
    if (found == values.end() || !std::holds_alternative<std::string>(found->second)) {
        return std::nullopt;
    }
    return std::get<std::string>(found->second);
}

} // namespace parvex::platform
