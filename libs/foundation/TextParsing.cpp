#include "libs/foundation/Text.h"

#include <charconv>
#include <cmath>

namespace parvex::text {
namespace {

template <class Number, class... Format>
std::optional<Number> parseNumber(std::string_view text, Format... format) {
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, format...);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<std::int64_t> parseInteger(std::string_view text, int base) {
    return parseNumber<std::int64_t>(text, base);
}

std::optional<double> parseReal(std::string_view text) {
    const auto number = parseNumber<double>(text);
    return number && std::isfinite(*number) ? number : std::nullopt;
}

} // namespace parvex::text
