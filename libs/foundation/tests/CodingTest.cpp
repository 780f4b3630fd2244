#include "libs/foundation/Json.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

using Case = CodingError::Case;

enum class Side { left, right };

constexpr auto rawValues(Side) {
    return std::to_array<RawValue<Side>>({{Side::left, "left"}, {Side::right, "right"}});
}

struct Step {
    std::uint8_t size = 0;

    static void members(auto& member) { member("size", &Step::size); }

    void didDecode() { size = std::max<std::uint8_t>(size, 1); }

    bool operator==(const Step&) const = default;
};

struct Profile {
    Uuid id;
    Side side = Side::left;
    Date date;
    Bytes key;
    std::vector<Step> steps;
    std::map<std::string, bool> flags;
    std::optional<Url> link;
    double speed = 1;
    int count = 3;

    static void members(auto& member) {
        member("id", &Profile::id);
        member("side", &Profile::side);
        member("date", &Profile::date);
        member("key", &Profile::key);
        member("steps", &Profile::steps);
        member("flags", &Profile::flags);
        member("link", &Profile::link);
        member("speed", &Profile::speed, coding::defaulted);
        member("count", &Profile::count, coding::lenient);
    }

    bool operator==(const Profile&) const = default;
};

constexpr std::string_view sampleText =
    R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","side":"right","date":60,"key":"AQI=","steps":[{"size":255}],)"
    R"("flags":{"on":true},"speed":2,"count":4})";

Profile sampleWith(std::string_view name, Value member, const coding::Options& options = {}) {
    Value value = json::parse(asBytes(sampleText));
    value.set(name, std::move(member));
    return coding::decode<Profile>(value, options);
}

CodingError failureWith(std::string_view name, const Value& member) {
    return test::thrown<CodingError>([&] { return sampleWith(name, member); });
}

TEST(Coding, MapsARecordBothWays) {
    const auto profile = json::decode<Profile>(asBytes(sampleText));
    EXPECT_EQ(profile.date, referenceDate + 1min);
    EXPECT_EQ(profile.key, (Bytes{1, 2}));
    EXPECT_EQ(asText(json::encode(profile)), sampleText);
    EXPECT_EQ(coding::decode<Profile>(coding::encode(profile)), profile);
    EXPECT_EQ(sampleWith("unknown", 1), profile);
    EXPECT_EQ(sampleWith("link", Value()), profile);
    EXPECT_EQ(sampleWith("link", "https://a/b").link, Url::parse("https://a/b"));
}

TEST(Coding, KeepsDefaultsWhereTheRecordAsks) {
    EXPECT_EQ(sampleWith("speed", Value()).speed, 1);
    EXPECT_EQ(sampleWith("count", "many").count, 3);
    EXPECT_EQ(json::tryDecode<Step>(asBytes(R"({"size":0})")), Step{1});
    EXPECT_EQ(json::tryDecode<Step>(asBytes("[]")), std::nullopt);
}

TEST(Coding, SaysWhatWasWrongAndWhere) {
    const std::vector<std::tuple<std::string, Value, Case>> cases{
        {"id", Value(), Case::keyNotFound},    {"id", "secret", Case::dataCorrupted},
        {"side", "Left", Case::dataCorrupted}, {"key", "AQI", Case::dataCorrupted},
        {"link", "a b", Case::dataCorrupted},  {"date", "2001", Case::typeMismatch},
        {"speed", true, Case::typeMismatch},   {"flags", Value::Object{{"on", 1}}, Case::typeMismatch},
    };
    for (const auto& [name, member, kind] : cases) {
        EXPECT_EQ(failureWith(name, member).kind, kind) << name;
    }
    const CodingError error = failureWith("steps", json::parse(asBytes(R"([{"size":256}])")));
    EXPECT_EQ(error.debugDescription, "steps: size: The number does not fit.");
    EXPECT_STREQ(error.what(), "The data couldn’t be read because it isn’t in the correct format.");
}

TEST(Coding, ReadsAFractionOfASecondOnlyOnRequest) {
    const Value date = "2001-01-01T00:00:00.5Z";
    EXPECT_EQ(sampleWith("date", date, {.dates = coding::Dates::iso8601AnyPrecision}).date, referenceDate + 500ms);
    EXPECT_THROW(sampleWith("date", date, {.dates = coding::Dates::iso8601}), CodingError);
}

TEST(Enum, ListsItsCases) {
    EXPECT_THAT(allCases<Side>(), testing::ElementsAre(Side::left, Side::right));
}

} // namespace
} // namespace parvex
