#include "libs/foundation/Time.h"

#include "libs/foundation/Error.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <unicode/smpdtfmt.h>

namespace parvex {
namespace {

namespace chrono = std::chrono;

/// The years that four digits can hold.
constexpr Date earliestDate = chrono::sys_days(0y / 1 / 1);
constexpr Date latestDate = chrono::sys_days(9999y / 12 / 31) + 23h + 59min + 59s;

using Milliseconds = chrono::duration<double, std::milli>;

/// Whether the text begins as the shape does, where "0" stands for any digit.
bool startsWithShape(std::string_view text, std::string_view shape) {
    return std::ranges::equal(text.substr(0, shape.size()), shape, [](char actual, char expected) {
        return expected == '0' ? text::isAsciiDigit(actual) : actual == expected;
    });
}

int digitsAt(std::string_view text, std::size_t start, std::size_t count) {
    return static_cast<int>(text::parseInteger(text.substr(start, count)).value_or(0));
}

/// Reads the "hh:mm" that the text begins with.
std::optional<chrono::minutes> parseHoursAndMinutes(std::string_view text) {
    const chrono::hours hours(digitsAt(text, 0, 2));
    const chrono::minutes minutes(digitsAt(text, 3, 2));
    return hours < 24h && minutes < 60min ? std::optional(hours + minutes) : std::nullopt;
}

std::optional<chrono::minutes> parseZoneOffset(std::string_view text) {
    constexpr std::string_view ahead = "+00:00";
    constexpr std::string_view behind = "-00:00";
    if (text == "Z") {
        return 0min;
    }
    if (text.size() != ahead.size() || !(startsWithShape(text, ahead) || startsWithShape(text, behind))) {
        return std::nullopt;
    }
    const auto offset = parseHoursAndMinutes(text.substr(1));
    return offset && text.front() == '-' ? -*offset : offset;
}

icu::UnicodeString unicodeString(std::string_view text) {
    return icu::UnicodeString::fromUTF8({text.data(), static_cast<std::int32_t>(text.size())});
}

/// Making a formatter costs far more than using one, and the program has only a handful of patterns.
const icu::SimpleDateFormat& formatterFor(std::string_view pattern, TimeZone zone) {
    thread_local std::map<std::pair<std::string, TimeZone>, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    auto& cached = formatters[{std::string(pattern), zone}];
    if (!cached) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(unicodeString(pattern), icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status)) {
            throw Error(genericErrorDescription("DateFormat", u_errorName(status)));
        }
        made->setLenient(false);
        if (zone == TimeZone::utc) {
            made->setTimeZone(*icu::TimeZone::getGMT());
        }
        cached = std::move(made);
    }
    return *cached;
}

} // namespace

std::uint64_t nanosecondsFromSeconds(Seconds seconds) {
    // From this many seconds on, the count is taken as "forever" even where it would still fit.
    constexpr double forever = 18'446'744'073;
    const double count = seconds.count();
    if (!std::isfinite(count) || count < 0) {
        return 0;
    }
    return count >= forever ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(count * 1e9);
}

std::string iso8601Text(Date date) {
    const auto moment = chrono::floor<chrono::seconds>(clamped(date, earliestDate, latestDate));
    const auto midnight = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day day(midnight);
    const chrono::hh_mm_ss time(moment - midnight);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(day.year()),
                       static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

std::optional<Date> parseIso8601(std::string_view text, FractionalSeconds fractionalSeconds) {
    constexpr std::string_view shape = "0000-00-00T00:00:00";
    if (!startsWithShape(text, shape)) {
        return std::nullopt;
    }
    const auto day = chrono::year(digitsAt(text, 0, 4)) / digitsAt(text, 5, 2) / digitsAt(text, 8, 2);
    const auto time = parseHoursAndMinutes(text.substr(11));
    Seconds seconds(digitsAt(text, 17, 2));
    if (!day.ok() || !time || seconds >= 60s) {
        return std::nullopt;
    }
    text.remove_prefix(shape.size());
    if (fractionalSeconds == FractionalSeconds::accept && startsWithShape(text, ".0")) {
        const std::string_view fraction = text.substr(0, text.find_first_not_of("0123456789", 1));
        seconds += Seconds(text::parseReal(fraction).value_or(0));
        text.remove_prefix(fraction.size());
    }
    const auto offset = parseZoneOffset(text);
    if (!offset) {
        return std::nullopt;
    }
    return chrono::sys_days(day) + *time - *offset + seconds;
}

std::string logTimeStamp(Date date) {
    const auto milliseconds = chrono::round<chrono::milliseconds>(clamped(date, earliestDate, latestDate));
    const auto seconds = chrono::floor<chrono::seconds>(milliseconds);
    const std::time_t moment = chrono::system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&moment, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long distance = std::abs(offsetMinutes);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} {}{:02}{:02}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, (milliseconds - seconds).count(),
                       offsetMinutes < 0 ? '-' : '+', distance / 60, distance % 60);
}

std::optional<Date> parseLogTimeStamp(std::string_view text) {
    constexpr std::string_view shape = "0000-00-00 00:00:00.000 +0000";
    constexpr std::size_t signAt = shape.find('+');
    if (text.size() != shape.size() || !startsWithShape(text, shape.substr(0, signAt)) ||
        !(text[signAt] == '+' || text[signAt] == '-') || !startsWithShape(text.substr(signAt + 1), "0000")) {
        return std::nullopt;
    }
    const auto day = chrono::year(digitsAt(text, 0, 4)) / digitsAt(text, 5, 2) / digitsAt(text, 8, 2);
    const auto time = parseHoursAndMinutes(text.substr(11));
    const chrono::seconds seconds(digitsAt(text, 17, 2));
    const chrono::milliseconds milliseconds(digitsAt(text, 20, 3));
    const chrono::minutes offset(digitsAt(text, signAt + 1, 2) * 60 + digitsAt(text, signAt + 3, 2));
    if (!day.ok() || !time || seconds >= 60s || digitsAt(text, signAt + 3, 2) >= 60) {
        return std::nullopt;
    }
    return chrono::sys_days(day) + *time + seconds + milliseconds - (text[signAt] == '-' ? -offset : offset);
}

std::string formatDate(Date date, std::string_view pattern, TimeZone zone) {
    // A real holds 0.123 s as 0.12299..., which ICU would cut to 122 ms.
    const Milliseconds sinceEpoch = clamped(date, earliestDate, latestDate).time_since_epoch();
    icu::UnicodeString formatted;
    formatterFor(pattern, zone).format(std::round(sinceEpoch.count()), formatted);
    std::string result;
    formatted.toUTF8String(result);
    return result;
}

std::optional<Date> parseDate(std::string_view text, std::string_view pattern) {
    const icu::UnicodeString source = unicodeString(text);
    icu::ParsePosition position(0);
    const Milliseconds sinceEpoch(formatterFor(pattern, TimeZone::local).parse(source, position));
    if (source.isEmpty() || position.getIndex() != source.length()) {
        return std::nullopt;
    }
    return Date(sinceEpoch);
}

} // namespace parvex
