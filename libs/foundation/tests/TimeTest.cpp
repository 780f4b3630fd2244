#include "libs/foundation/Time.h"

#include <cmath>

#include <gmock/gmock.h>

namespace parvex {
namespace {

constexpr Date leapDay{Seconds{1'709'199'000}}; // 2024-02-29T09:30:00Z

TEST(Time, WritesWholeSecondsInUtc) {
    EXPECT_EQ(iso8601Text(referenceDate), "2001-01-01T00:00:00Z");
    EXPECT_EQ(iso8601Text(leapDay + 0.999s), "2024-02-29T09:30:00Z");
    EXPECT_EQ(iso8601Text(Date(-0.5s)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(iso8601Text(Date(Seconds(1e300))), "9999-12-31T23:59:59Z");
}

TEST(Time, ReadsZonesAndFractionsOnRequest) {
    for (const char* same : {"2024-02-29T09:30:00Z", "2024-02-29T15:00:00+05:30", "2024-02-28T23:30:00-10:00"}) {
        EXPECT_EQ(parseIso8601(same, FractionalSeconds::refuse), leapDay) << same;
    }
    EXPECT_EQ(parseIso8601("2024-02-29T09:30:00.250000Z", FractionalSeconds::accept), leapDay + 250ms);
    EXPECT_FALSE(parseIso8601("2024-02-29T09:30:00.25Z", FractionalSeconds::refuse));
    for (const char* refused :
         {"", "2024-02-29", "2024-02-29T09:30:00", "2024-02-29 09:30:00Z", "2023-02-29T09:30:00Z",
          "2024-13-01T09:30:00Z", "2024-02-29T24:00:00Z", "2024-02-29T09:60:00Z", "2024-02-29T09:30:60Z",
          "2024-02-29T09:30:00.Z", "2024-02-29T09:30:00Z ", "2024-02-29T09:30:00+5:30", "2024-02-29T09:30:00+25:00"}) {
        EXPECT_FALSE(parseIso8601(refused, FractionalSeconds::accept)) << refused;
    }
}

TEST(Time, FormatsAndParsesByPattern) {
    constexpr std::string_view pattern = "yyyy-MM-dd HH:mm:ss.SSS Z";
    EXPECT_EQ(formatDate(leapDay + 123ms, pattern, TimeZone::utc), "2024-02-29 09:30:00.123 +0000");
    EXPECT_EQ(parseDate("2024-02-29 10:30:00.500 +0100", pattern), leapDay + 500ms);
    EXPECT_EQ(parseDate(formatDate(leapDay, pattern), pattern), leapDay);
    for (const char* refused : {"", "2024-02-30 10:30:00.500 +0100", "2024-02-29 10:30:00.500 +0100 more"}) {
        EXPECT_FALSE(parseDate(refused, pattern)) << refused;
    }
}

TEST(Time, LogTimeStampsAreThePatternsInLocalTime) {
    constexpr std::string_view pattern = "yyyy-MM-dd HH:mm:ss.SSS Z";
    constexpr Date summer = leapDay + std::chrono::days(150);
    for (const Date date : std::array<Date, 4>{leapDay + 123ms, summer + 999.6ms, Date(-1.5s), referenceDate}) {
        EXPECT_EQ(logTimeStamp(date), formatDate(date, pattern));
        EXPECT_EQ(parseLogTimeStamp(logTimeStamp(date)), parseDate(logTimeStamp(date), pattern));
    }
    EXPECT_EQ(parseLogTimeStamp("2024-02-29 10:30:00.500 +0100"), leapDay + 500ms);
    EXPECT_EQ(parseLogTimeStamp("2024-02-28 23:00:00.000 -1030"), leapDay);
    for (const char* refused :
         {"", "2024-02-30 10:30:00.500 +0100", "2024-02-29 10:30:00.500 +0100 ", "2024-02-29 24:30:00.500 +0100",
          "2024-02-29 10:30:60.500 +0100", "2024-02-29 10:30:00.500 0100", "2024-02-29 10:30:00.500 +0160",
          "2024-02-29T10:30:00.500 +0100"}) {
        EXPECT_FALSE(parseLogTimeStamp(refused)) << refused;
    }
}

TEST(Time, NanosecondsSaturate) {
    EXPECT_EQ(nanosecondsFromSeconds(0.075s), 75'000'000);
    EXPECT_EQ(nanosecondsFromSeconds(Seconds(1.9999999996e-9)), 1);
    EXPECT_EQ(nanosecondsFromSeconds(Seconds(1e9)), 1'000'000'000'000'000'000U);
    EXPECT_EQ(nanosecondsFromSeconds(Seconds(18'446'744'073)), UINT64_MAX);
    EXPECT_EQ(nanosecondsFromSeconds(Seconds(1e300)), UINT64_MAX);
    for (const double none : {-1.0, std::nan(""), HUGE_VAL}) {
        EXPECT_EQ(nanosecondsFromSeconds(Seconds(none)), 0);
    }
}

} // namespace
} // namespace parvex
