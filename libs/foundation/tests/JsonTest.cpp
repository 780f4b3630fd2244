#include "libs/foundation/Json.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Text.h"

#include <cmath>
#include <map>

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::json {
namespace {

using Array = Value::Array;
using Object = Value::Object;

Value parsed(std::string_view text) {
    return parse(asBytes(text));
}

std::string written(const Value& value, const Options& options = {}) {
    return std::string(asText(write(value, options)));
}

std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(Value, KeepsTypesApartAndIgnoresTheOrderOfMembers) {
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_EQ(Value(1), Value(std::uint64_t{1}));
    Value object;
    object.set("a", 0);
    object.set("b", 2);
    object.set("a", 1);
    EXPECT_EQ(object, Value(Object{{"b", 2}, {"a", 1}}));
    EXPECT_NE(object, Value(Object{{"a", 1}, {"a", 1}}));
    object.erase("a");
    EXPECT_EQ(object, Value(Object{{"b", 2}}));
}

TEST(Json, ReadsEveryTypeExactly) {
    EXPECT_EQ(parsed(R"( [9007199254740993, 18446744073709551615, 1.0, true, null, "\ud83d\ude00\/", {"a": []}] )"),
              Value(Array{9'007'199'254'740'993, UINT64_MAX, 1.0, true, Value(), "😀/", Object{{"a", Array()}}}));
    EXPECT_EQ(parsed("7"), Value(7));
}

TEST(Json, RefusesDamage) {
    for (const char* text :
         {"", " ", "{", "[1,]", "{\"a\":1}x", "1 2", "01", "NaN", "1e999", "{a:1}", "\"\xFF\"", "\"\n\"", R"("\ud800")",
          "tru", "nul", R"({"a":1,"b":2,"a":1})", R"([{"a":{"é":1,"é":2}}])"}) {
        EXPECT_THROW(std::ignore = parsed(text), CodingError) << text;
    }
}

TEST(Json, WhatLiesBeyondTheEndOfTheTextPlaysNoPart) {
    // Quotes and backslashes there would close or escape a string that the text leaves open.
    const auto withRoomAfterIt = [](std::string_view text, char room) {
        Bytes bytes = toBytes(text);
        bytes.resize(text.size() + 64, static_cast<std::uint8_t>(room));
        bytes.resize(text.size());
        return bytes;
    };
    for (const char room : {'"', '\\', ' '}) {
        EXPECT_EQ(parse(withRoomAfterIt(R"(["x",{"y":"a\/"}])", room)), parsed(R"(["x",{"y":"a\/"}])"));
        for (const char* text : {"\"abc", "[\"a\\", "[1", "\"\\u00", "tru"}) {
            EXPECT_THROW(std::ignore = parse(withRoomAfterIt(text, room)), CodingError) << text;
        }
    }
}

TEST(Json, RefusesEveryTruncation) {
    constexpr std::string_view whole = R"({"id":"A1","steps":[{"size":255,"on":true}],"note":"\u00e9\n","at":-1.5e3})";
    EXPECT_EQ(parsed(whole).find("steps")->as<Array>()->size(), 1);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_THROW(std::ignore = parsed(whole.substr(0, length)), CodingError) << whole.substr(0, length);
    }
}

TEST(Json, BoundsDepthBothWays) {
    const Value deepest = parsed(nestedArrays(128));
    EXPECT_EQ(written(deepest), nestedArrays(128));
    EXPECT_THROW(written(Array(1, deepest)), CodingError);
    EXPECT_THROW(std::ignore = parsed(nestedArrays(129)), CodingError);
    EXPECT_THROW(std::ignore = parsed(nestedArrays(1'000'000)), CodingError);
}

/// Takes each element of the root array by itself, so that the array is never built: a reader of one pass.
std::size_t elementCount(std::string_view text) {
    std::size_t count = 0;
    read(asBytes(text), [&count](Cursor& root) {
        root.elements([&count](Cursor& element) {
            element.skip();
            ++count;
        });
    });
    return count;
}

TEST(Json, BoundsTheNumberOfValuesButNotWhatAStringHolds) {
    constexpr std::size_t limit = 3'000'000;
    std::string zeros;
    for (std::size_t count = 2; count < limit; ++count) {
        zeros += "0,";
    }
    EXPECT_EQ(parsed("[" + zeros + "0]").as<Array>()->size(), limit - 1);
    EXPECT_THROW(std::ignore = parsed("[0," + zeros + "0]"), CodingError);
    // A reader that builds no tree is held to the same bound, and no string hides a place from it or makes one.
    EXPECT_EQ(elementCount("[" + zeros + "0]"), limit - 1);
    for (const std::string first : {"0", R"("")", R"("\\")", R"("\"")"}) {
        EXPECT_THROW(std::ignore = elementCount("[" + first + "," + zeros + "0]"), CodingError) << first;
    }
    // An empty array or object holds a place for a value all the same.
    std::string empties = "[";
    for (std::size_t count = 0; count < limit / 2 - 1; ++count) {
        empties += "[],";
    }
    EXPECT_THROW(std::ignore = elementCount(empties + "{}]"), CodingError);
    EXPECT_EQ(elementCount(empties + "0]"), limit / 2);
    const std::string commas(limit, ',');
    EXPECT_TRUE(parsed(R"("\")" + commas + '"') == Value('"' + commas));
    EXPECT_THROW(std::ignore = parsed('"' + commas), CodingError);
}

TEST(Json, ReadsEveryNumberAsWrittenWhereverItStands) {
    // At the root a plain value is read apart from the others, and there a long one was once cut short.
    const std::string longReal = "1." + std::string(1'078, '0') + "e15";
    ASSERT_EQ(longReal.size(), 1'083);
    const std::vector<std::pair<std::string, Value>> numbers{
        {"-0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"18446744073709551615", UINT64_MAX},
        {"[1e308,-1E+2,0.0]", Array{1e308, -100.0, 0.0}},
        {"1.5e-400", 0.0},
        {"1e-999999999999999999999", 0.0},
        {"[0E33888888868888888888888888888888888]", Array{0.0}},
        {"14444.4444444144444444444", 14444.4444444144444444444},
        {"[3.14159265358979323846264338327950288]", Array{3.14159265358979323846264338327950288}},
        {"7" + std::string(2000, ' '), 7},
        {"-1.5\r\n" + std::string(2000, '\t'), -1.5},
        {longReal, 1e15},
        {"[" + longReal + "]", Array{1e15}},
        {"0." + std::string(2000, '0') + "1", 0.0},
        {"[1." + std::string(200, '0') + "e" + std::string(100, '0') + "]", Array{1.0}},
    };
    for (const auto& [text, number] : numbers) {
        EXPECT_EQ(parsed(text), number) << text;
    }
    for (const std::string& text :
         std::vector<std::string>{"18446744073709551616", "-9223372036854775809", "[-69223372036854775808]", "1e999",
                                  longReal + "e1", "1." + std::string(1'076, '0') + "e+9999"}) {
        EXPECT_THROW(std::ignore = parsed(text), CodingError) << text;
    }
}

TEST(Json, RefusesAPlainValueAtTheRootWithAnythingAfterIt) {
    for (const char* text :
         {"1,2", "1 ,2", "1]", "1],[2", R"("a","b")", R"("a"])", "true,", "null null", "\"a\" \"b"}) {
        EXPECT_THROW(std::ignore = parsed(text), CodingError) << text;
    }
}

TEST(Json, RefusesANameGivenTwiceInObjectsOfEverySize) {
    std::string many = "{";
    for (int name = 0; name < 20; ++name) {
        many += fmt::format(R"("{}":{},)", name, name);
    }
    EXPECT_EQ(parsed(many + R"("20":0})").as<Object>()->size(), 21);
    for (const int twice : {0, 7, 8, 19}) {
        EXPECT_THROW(std::ignore = parsed(many + fmt::format(R"("{}":0}})", twice)), CodingError) << twice;
    }
}

TEST(JsonCursor, TakesMembersByTheirNamesAsDecodedAndEachValueOnlyAsItsOwnType) {
    struct Taken {
        std::string id;
        std::int64_t version = 0;
        std::uint64_t size = 0;
        std::vector<std::string> items;
    };
    const auto taken = [](std::string_view text) {
        Taken result;
        read(asBytes(text), [&](Cursor& root) {
            root.members([&](std::string_view name, Cursor& value) {
                if (name == "id") {
                    result.id = value.string();
                } else if (name == "version") {
                    result.version = value.int64();
                } else if (name == "size") {
                    result.size = value.uint64();
                } else if (name == "items") {
                    value.elements([&](Cursor& item) { result.items.emplace_back(item.string()); });
                }
            });
        });
        return result;
    };
    const Taken all =
        taken(R"( {"\u0069d":"a\/b", "version":-1, "size":18446744073709551615, "items":["x","y"], "z":{"q":[1]}} )");
    EXPECT_EQ(all.id, "a/b");
    EXPECT_EQ(all.version, -1);
    EXPECT_EQ(all.size, UINT64_MAX);
    EXPECT_EQ(all.items, (std::vector<std::string>{"x", "y"}));
    for (const char* text : {R"({"size":-1})", R"({"size":1.0})", R"({"version":true})", R"({"id":1})",
                             R"({"id":null})", R"({"items":{}})", R"({"items":[1]})", R"({"id":"a","\u0069d":"b"})"}) {
        EXPECT_THROW(std::ignore = taken(text), CodingError) << text;
    }
}

TEST(JsonCursor, HandsOutAStringAsItStandsAndLeavesItToBeTakenOrSkipped) {
    constexpr std::string_view text = R"({"a": "x\"\/y\u00e9"  , "b":7, "c":"\n", "d":["z"]})";
    std::map<std::string, std::optional<std::string>> raw;
    Value taken;
    read(asBytes(text), [&](Cursor& root) {
        root.members([&](std::string_view name, Cursor& value) {
            raw[std::string(name)] = value.rawString();
            if (name == "c") {
                taken = value.value();
            }
        });
    });
    EXPECT_EQ(raw["a"], R"(x\"\/y\u00e9)");
    EXPECT_EQ(raw["b"], std::nullopt);
    EXPECT_EQ(raw["c"], R"(\n)");
    EXPECT_EQ(raw["d"], std::nullopt);
    EXPECT_EQ(taken, Value("\n"));
    // Strings left unread are passed over as they stand, and their object is checked all the same, as is what follows
    // them, also where an array or an object after one could be taken for the next value.
    const auto readPast = [](std::string_view text) {
        const std::function<void(Cursor&)> walk = [&walk](Cursor& value) {
            if (!value.rawString()) {
                value.elements([&walk](Cursor& element) {
                    element.members([&walk](std::string_view, Cursor& member) { walk(member); });
                });
            }
        };
        read(asBytes(text),
             [&walk](Cursor& root) { root.members([&walk](std::string_view, Cursor& value) { walk(value); }); });
    };
    EXPECT_NO_THROW(readPast(R"({"a":[{"b":"x","c":"y"}],"d":"z"})"));
    for (const char* text :
         {R"({"a":"x","a":"y"})", R"({"a":[{"b":"x":[""]""],"c":""}]})", R"({"a":[{"b":"x":[],"c":""}]})",
          R"({"a":[{"b":"x":{}}]})", R"({"a":[{"b":"x"[]}]})", R"({"a":"x":[""]""],"b":""})"}) {
        EXPECT_THROW(readPast(text), CodingError) << text;
    }
}

TEST(Json, WritesByteForByte) {
    const Value value = Object{{"b", "é/\"\\\n\x01"}, {"a", Array{1, Object()}}, {"B", Value()}};
    EXPECT_EQ(written(value), R"({"b":"é\/\"\\\n\u0001","a":[1,{}],"B":null})");
    EXPECT_EQ(written(value, {.sortedKeys = true, .prettyPrinted = true, .escapesSlashes = false}), R"({
  "B" : null,
  "a" : [
    1,
    {}
  ],
  "b" : "é/\"\\\n\u0001"
})");
    EXPECT_EQ(written(referenceDate + Seconds(1.5)), "1.5");
    EXPECT_EQ(written(referenceDate + Seconds(1.5), {.dates = Dates::iso8601}), R"("2001-01-01T00:00:01Z")");
}

TEST(Json, RealsComeBackUnchanged) {
    EXPECT_EQ(written(Array{1e6, 0.1, -2.0}), "[1000000,0.1,-2]");
    for (const double real : {1.0 / 3, 5e-324, 0x1p53, 0x1p64, 1.2345678901234567e21, -1.7976931348623157e308}) {
        EXPECT_EQ(parsed(written(real)).number(), real);
    }
}

TEST(Json, WritesLargeDataAsOneBase64Text) {
    Bytes bytes(40'000, 0xFF);
    for (std::size_t index = 0; index < bytes.size(); index += 7) {
        bytes[index] = static_cast<std::uint8_t>(index);
    }
    const std::string expected = '"' + base64::encode(bytes) + '"';
    EXPECT_TRUE(written(bytes, {.escapesSlashes = false}) == expected);
    EXPECT_TRUE(written(bytes) == text::replacingAll(expected, "/", "\\/"));
}

TEST(Json, RefusesToWriteWhatItCouldNotRead) {
    for (const Value& value : Array{std::nan(""), HUGE_VAL, "\xFF", Object{{"\xFF", 1}}}) {
        EXPECT_THROW(written(value), CodingError);
    }
}

} // namespace
} // namespace parvex::json
