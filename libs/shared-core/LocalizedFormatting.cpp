#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

#include <fmt/printf.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>

namespace parvex {
namespace {

constexpr std::string_view digits = "0123456789";
constexpr std::string_view conversions = "@sdiuxXfg";
/// Of a width or a precision. A table must not be able to ask for gigabytes of padding.
constexpr std::size_t maximumSizeDigits = 2;

struct Placeholder {
    std::string_view whole;
    std::optional<std::int64_t> position; ///< from 1
    std::string_view layout;              ///< flags, width and precision
    bool isLong = false;
    char conversion = 0;
};

struct SizeUnit {
    std::string_view format;
    double bytes;
    int decimals;
};

constexpr double sizeUnitRatio = 1000;
constexpr auto sizeUnits = std::to_array<SizeUnit>({
    {"%@ KB", 1e3, 0},
    {"%@ MB", 1e6, 1},
    {"%@ GB", 1e9, 2},
    {"%@ TB", 1e12, 2},
    {"%@ PB", 1e15, 2},
    {"%@ EB", 1e18, 2},
});

icu::Locale appLocale() {
    return {appLanguageLocale().c_str()};
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string converted;
    text.toUTF8String(converted);
    return converted;
}

std::string withLocalDecimalSeparator(std::string_view number) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(appLocale(), status);
    const std::string separator = toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    return text::replacingAll(number, ".", U_SUCCESS(status) ? separator : ".");
}

std::string_view takeAny(std::string_view& rest, std::string_view allowed, std::size_t limit) {
    const std::string_view taken = rest.substr(0, std::min(rest.find_first_not_of(allowed), limit));
    rest.remove_prefix(taken.size());
    return taken;
}

/// `format` begins with the percent sign.
std::optional<Placeholder> parsePlaceholder(std::string_view format) {
    Placeholder placeholder;
    std::string_view rest = format.substr(1);
    if (const auto end = rest.find_first_not_of(digits); end != 0 && end != rest.npos && rest[end] == '$') {
        placeholder.position = text::parseInteger(rest.substr(0, end)).value_or(0);
        rest.remove_prefix(end + 1);
    }
    const char* layoutStart = rest.data();
    takeAny(rest, "+-0", rest.size());
    takeAny(rest, digits, maximumSizeDigits);
    if (!takeAny(rest, ".", 1).empty()) {
        takeAny(rest, digits, maximumSizeDigits);
    }
    placeholder.layout = {layoutStart, rest.data()};
    placeholder.isLong = !takeAny(rest, "lz", 2).empty();
    const std::string_view conversion = takeAny(rest, conversions, 1);
    if (conversion.empty()) {
        return std::nullopt;
    }
    placeholder.conversion = conversion.front();
    placeholder.whole = {format.data(), rest.data()};
    return placeholder;
}

/// Any argument goes into any placeholder, so a translator's slip cannot take the application down.
std::string filled(const Placeholder& placeholder, const FormatArgument& argument) {
    if (const auto* text = std::get_if<std::string_view>(&argument)) {
        return std::string(*text);
    }
    const auto* integer = std::get_if<std::int64_t>(&argument);
    const double real = integer != nullptr ? static_cast<double>(*integer) : std::get<double>(argument);
    const std::int64_t whole = integer != nullptr ? *integer : rounded<std::int64_t>(real);
    const std::string layout = "%" + std::string(placeholder.layout);
    switch (const char conversion = placeholder.conversion) {
    case 'f':
    case 'g': return withLocalDecimalSeparator(fmt::sprintf(layout + conversion, real));
    case 'x':
    case 'X':
        return placeholder.isLong ? fmt::sprintf(layout + conversion, static_cast<std::uint64_t>(whole))
                                  : fmt::sprintf(layout + conversion, static_cast<std::uint32_t>(whole));
    case '@':
    case 's': return integer != nullptr ? fmt::to_string(whole) : withLocalDecimalSeparator(fmt::to_string(real));
    default: return fmt::sprintf(layout + "lld", whole);
    }
}

double amountIn(const SizeUnit& unit, std::uint64_t byteCount) {
    const double scale = std::pow(10, unit.decimals);
    return std::round(static_cast<double>(byteCount) / (unit.bytes / scale)) / scale;
}

} // namespace

std::string fillFormat(std::string_view format, std::initializer_list<FormatArgument> arguments) {
    std::string result;
    std::int64_t nextPosition = 1;
    for (auto sign = format.find('%'); sign != format.npos; sign = format.find('%')) {
        result += format.substr(0, sign);
        format.remove_prefix(sign);
        const auto placeholder = parsePlaceholder(format);
        if (!placeholder) {
            result += '%';
            format.remove_prefix(format.starts_with("%%") ? 2 : 1);
            continue;
        }
        const std::int64_t position = placeholder->position ? *placeholder->position : nextPosition++;
        if (position >= 1 && position <= std::ssize(arguments)) {
            result += filled(*placeholder, arguments.begin()[position - 1]);
        } else {
            result += placeholder->whole;
        }
        format.remove_prefix(placeholder->whole.size());
    }
    return result += format;
}

std::string localizedByteCount(std::uint64_t byteCount) {
    if (byteCount == 0) {
        return localizedString("Zero KB");
    }
    if (static_cast<double>(byteCount) < sizeUnitRatio) {
        return byteCount == 1 ? localizedString("1 byte") : localizedFormat("%d bytes", byteCount);
    }
    // Chosen after rounding, so that no size reads "1000 KB". The last unit holds any 64-bit count.
    const SizeUnit& unit =
        *std::ranges::find_if(sizeUnits, [&](const SizeUnit& row) { return amountIn(row, byteCount) < sizeUnitRatio; });
    return localizedFormat(unit.format, amountIn(unit, byteCount));
}

std::string localizedDateTime(Date date) {
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, appLocale()));
    if (!format) {
        return iso8601Text(date);
    }
    icu::UnicodeString text;
    return toUtf8(format->format(std::chrono::duration<double, std::milli>(date.time_since_epoch()).count(), text));
}

} // namespace parvex
