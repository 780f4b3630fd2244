#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parvex {

using namespace std::chrono_literals;

using Seconds = std::chrono::duration<double>;
/// A moment of the calendar. It jumps when the user sets the clock.
using Date = std::chrono::time_point<std::chrono::system_clock, Seconds>;
/// A moment of the clock that only runs forward.
using Instant = std::chrono::steady_clock::time_point;

/// 2001-01-01T00:00:00Z, from which dates stored as numbers count.
inline constexpr Date referenceDate{Seconds{978'307'200}};

/// For a task sleep: 0 for a negative or non-finite value, truncated, and the largest count for 18446744073 s or more.
[[nodiscard]] std::uint64_t nanosecondsFromSeconds(Seconds seconds);

/// "2026-03-01T09:30:00Z"; the fraction of a second is dropped.
[[nodiscard]] std::string iso8601Text(Date date);

enum class FractionalSeconds { refuse, accept };
/// An internet date-time with "T" and a zone ("Z" or "+hh:mm").
[[nodiscard]] std::optional<Date> parseIso8601(std::string_view text, FractionalSeconds fractionalSeconds);

/// "2026-03-01 09:30:00.000 +0100": the local time to the millisecond, with its offset from UTC, as a log writes it.
/// The same as `formatDate` with "yyyy-MM-dd HH:mm:ss.SSS Z", from the C library's clock alone: a program that only
/// logs loads no calendar or locale data.
[[nodiscard]] std::string logTimeStamp(Date date);
/// Exactly that shape, with a day of the calendar and a time of day that exist.
[[nodiscard]] std::optional<Date> parseLogTimeStamp(std::string_view text);

enum class TimeZone { local, utc };
/// Formats by a Unicode date pattern such as "yyyy-MM-dd HH:mm:ss.SSS Z", in the locale en_US_POSIX.
[[nodiscard]] std::string formatDate(Date date, std::string_view pattern, TimeZone zone = TimeZone::local);
[[nodiscard]] std::optional<Date> parseDate(std::string_view text, std::string_view pattern);

} // namespace parvex
