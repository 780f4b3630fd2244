#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace parvex::platform {

/// The settings that a desktop's settings manager publishes to every X client: the property `_XSETTINGS_SETTINGS` on
/// the window that owns the selection `_XSETTINGS_S<screen>`.
struct XSettings {
    struct Colour {
        std::uint16_t red = 0;
        std::uint16_t green = 0;
        std::uint16_t blue = 0;
        std::uint16_t alpha = 0;
        bool operator==(const Colour&) const = default;
    };
    using Value = std::variant<std::int32_t, std::string, Colour>;

    std::uint32_t serial = 0;
    std::map<std::string, Value, std::less<>> values;

    bool operator==(const XSettings&) const = default;

    /// Nothing when the property is damaged: a wrong byte order mark, an unknown type, a length beyond the end.
    [[nodiscard]] static std::optional<XSettings> parse(std::span<const std::uint8_t> property);

    /// Nothing when the setting is missing or is no text.
    [[nodiscard]] std::optional<std::string> text(std::string_view name) const;
};

} // namespace parvex::platform
