#include "libs/foundation/PropertyList.h"

#include "libs/foundation/Text.h"
#include "tests/support/CollidingNames.h"
#include "tests/support/Thrown.h"

#include <cstdio>

#include <gmock/gmock.h>

namespace parvex::plist {
namespace {

using Array = Value::Array;
using Object = Value::Object;

Value sample() {
    return Object{
        {"texts", Array{"", " a <b> & \"c\"\n", "é日😀"}},
        {"integers", Array{0, -1, 255, 65'536, INT64_MIN, INT64_MAX, UINT64_MAX}},
        {"reals", Array{0.1, 1.0, -1e300, 1.0 / 3}},
        {"dates", Array{referenceDate + 90s, Date(), Date(Seconds(64'092'211'200))}},
        {"data", Array{Bytes(), Bytes(100, 0xFB)}},
        {"é & <", Object{{"yes", true}, {"no", false}, {"array", Array()}, {"object", Object()}}},
    };
}

constexpr std::string_view samplePython = R"(
import plistlib, sys
from datetime import datetime
sample = {
    "texts": ["", ' a <b> & "c"\n', "\u00e9\u65e5\U0001f600"],
    "integers": [0, -1, 255, 65536, -2**63, 2**63 - 1, 2**64 - 1],
    "reals": [0.1, 1.0, -1e300, 1 / 3],
    "dates": [datetime(2001, 1, 1, 0, 1, 30), datetime(1970, 1, 1), datetime(4001, 1, 1)],
    "data": [b"", b"\xfb" * 100],
    "\u00e9 & <": {"yes": True, "no": False, "array": [], "object": {}},
}
)";

std::string pythonOutput(const std::string& statement) {
    const std::string command = "python3 -c " + text::shellQuoted(std::string(samplePython) + statement);
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    for (int byte = 0; pipe && (byte = std::fgetc(pipe.get())) != EOF;) {
        output += static_cast<char>(byte);
    }
    return output;
}

/// The first object is the root; a reference takes two bytes.
Bytes binaryList(const std::vector<Bytes>& objects) {
    Bytes data = toBytes("bplist00");
    Bytes offsets;
    for (const Bytes& object : objects) {
        appendBigEndian(offsets, static_cast<std::uint32_t>(data.size()));
        append(data, object);
    }
    const std::uint64_t offsetsStart = data.size();
    append(data, offsets);
    append(data, Bytes{0, 0, 0, 0, 0, 0, 4, 2});
    for (const std::uint64_t field : {std::uint64_t{objects.size()}, std::uint64_t{0}, offsetsStart}) {
        appendBigEndian(data, field);
    }
    return data;
}

Bytes binaryArray(std::uint16_t count, std::uint16_t reference) {
    Bytes array{0xAF, 0x11};
    appendBigEndian(array, count);
    for (int index = 0; index < count; ++index) {
        appendBigEndian(array, reference);
    }
    return array;
}

/// Arrays of which each holds the next one `width` times.
Bytes binaryChain(std::uint16_t depth, std::uint16_t width) {
    std::vector<Bytes> objects;
    for (std::uint16_t next = 1; next <= depth; ++next) {
        objects.push_back(binaryArray(width, next));
    }
    objects.push_back({0x09});
    return binaryList(objects);
}

Bytes xmlChain(int depth, std::string_view opening = "<array>") {
    std::string xml = "<plist>";
    for (int level = 0; level < depth; ++level) {
        xml += opening;
    }
    xml += "<true/>";
    for (int level = 0; level < depth; ++level) {
        xml += "</array>";
    }
    return toBytes(xml + "</plist>");
}

/// A dictionary whose keys all share libplist's hash, each with the value true.
Bytes xmlDictionary(std::size_t keys) {
    std::string xml = "<plist><dict>";
    for (const std::string& key : test::collidingKeys(keys)) {
        xml += "<key>" + key + "</key><true/>";
    }
    return toBytes(xml + "</dict></plist>");
}

Bytes binaryDictionary(std::size_t keys) {
    std::vector<Bytes> objects{{0xDF, 0x11}};
    appendBigEndian(objects[0], static_cast<std::uint16_t>(keys));
    for (std::size_t key = 1; key <= keys; ++key) {
        appendBigEndian(objects[0], static_cast<std::uint16_t>(key));
    }
    for (std::size_t key = 1; key <= keys; ++key) {
        appendBigEndian(objects[0], static_cast<std::uint16_t>(keys + 1));
    }
    for (const std::string& key : test::collidingKeys(keys)) {
        objects.push_back({0x5F, 0x10, static_cast<std::uint8_t>(key.size())});
        append(objects.back(), asBytes(key));
    }
    objects.push_back({0x09});
    return binaryList(objects);
}

bool isRefused(ByteView data) {
    return test::thrownKind<CodingError>([&] { return parse(data); }).has_value();
}

class PropertyListFormat : public testing::TestWithParam<Format> {};
INSTANTIATE_TEST_SUITE_P(Both, PropertyListFormat, testing::Values(Format::xml, Format::binary));

TEST_P(PropertyListFormat, ReadsWhatPythonWrites) {
    const std::string format = GetParam() == Format::xml ? "FMT_XML" : "FMT_BINARY";
    const std::string data =
        pythonOutput("sys.stdout.buffer.write(plistlib.dumps(sample, fmt=plistlib." + format + "))");
    EXPECT_EQ(formatOf(asBytes(data)), GetParam());
    EXPECT_EQ(parse(asBytes(data)), sample());
}

TEST_P(PropertyListFormat, WritesWhatPythonReads) {
    const Bytes data = write(sample(), GetParam());
    EXPECT_EQ(formatOf(data), GetParam());
    // Compared as text, since in Python 1, 1.0 and True are equal.
    EXPECT_EQ(pythonOutput("print(ascii(plistlib.loads(bytes.fromhex('" + hexEncoded(data) + "'))))"),
              pythonOutput("print(ascii(plistlib.loads(plistlib.dumps(sample, sort_keys=True))))"));
    EXPECT_EQ(parse(data), sample());
}

TEST_P(PropertyListFormat, RefusesEveryTruncation) {
    const Bytes data = write(sample(), GetParam());
    for (std::size_t size = 0; size + 1 < data.size(); ++size) {
        EXPECT_TRUE(isRefused(Bytes(data.data(), data.data() + size))) << size;
    }
}

TEST_P(PropertyListFormat, SurvivesDamageToAnyByte) {
    const Bytes data = write(sample(), GetParam());
    for (std::size_t place = 0; place < data.size(); ++place) {
        for (const std::uint8_t byte : Bytes{0x00, 0x1F, '"', '&', '<', '>', 0x6F, 0xAF, 0xDF, 0xFF}) {
            Bytes damaged = data;
            damaged[place] = byte;
            EXPECT_NO_THROW(isRefused(damaged)) << place;
        }
    }
}

TEST_P(PropertyListFormat, RefusesToWriteWhatItCannotHold) {
    const Value deepest = parse(xmlChain(128));
    EXPECT_EQ(parse(write(deepest, GetParam())), deepest);
    Value widest = parse(xmlDictionary(maximumKeys));
    EXPECT_EQ(parse(write(widest, GetParam())), widest);
    widest.set("one more", true);
    if (GetParam() == Format::xml) {
        EXPECT_THROW(std::ignore = write(widest, GetParam()), CodingError);
    }
    for (const Value& value : Array{Value(), std::string("a\0b", 3), Object{{"\xFF", 1}}, deepest}) {
        EXPECT_THROW(std::ignore = write(Array(1, value), GetParam()), CodingError);
    }
}

TEST(PropertyList, BinaryKeepsFractionsOfASecond) {
    const Value dates = Array{referenceDate + Seconds(1.25), referenceDate - Seconds(1.25)};
    EXPECT_EQ(parse(write(dates, Format::binary)), dates);
}

TEST(PropertyList, RefusesCyclesDepthAndExpansion) {
    EXPECT_TRUE(isRefused(binaryList({binaryArray(1, 1), binaryArray(1, 0)})));
    EXPECT_FALSE(isRefused(binaryChain(128, 1)));
    EXPECT_TRUE(isRefused(binaryChain(129, 1)));
    EXPECT_TRUE(isRefused(binaryChain(60'000, 1)));
    EXPECT_FALSE(isRefused(binaryChain(8, 2)));
    EXPECT_TRUE(isRefused(binaryChain(60, 2)));

    Bytes largeData{0x4F, 0x11, 0xFF, 0xFF};
    largeData.resize(largeData.size() + 0xFFFF);
    EXPECT_FALSE(isRefused(binaryList({binaryArray(10, 1), largeData})));
    EXPECT_TRUE(isRefused(binaryList({binaryArray(60'000, 1), largeData})));
}

// Keys that share one hash cost libplist time that grows with the square of their number: 27,000 took seconds.
TEST(PropertyList, RefusesAnXmlDictionaryOfMoreKeysThanAnyFileOfOurs) {
    EXPECT_EQ(parse(xmlDictionary(maximumKeys)).as<Object>()->size(), maximumKeys);
    EXPECT_TRUE(isRefused(xmlDictionary(maximumKeys + 1)));
    EXPECT_TRUE(isRefused(xmlDictionary(27'000)));
    // The binary reader only lists keys, and settings of many keys are kept in that form: they read and write whole.
    const Value many = parse(binaryDictionary(27'000));
    ASSERT_EQ(many.as<Object>()->size(), 27'000U);
    EXPECT_EQ(parse(write(many, Format::binary)), many);
    EXPECT_THROW(std::ignore = write(many, Format::xml), CodingError);
    std::string emptyKeys = "<plist><dict>";
    for (std::size_t key = 0; key <= maximumKeys; ++key) {
        emptyKeys += key % 2 == 0 ? "<key/><true/>" : "<key></key><true/>";
    }
    EXPECT_TRUE(isRefused(asBytes(emptyKeys + "</dict></plist>")));
    // Each dictionary counts its own keys alone.
    const std::string half(asText(xmlDictionary(maximumKeys / 2 + 1)).substr(7));
    const std::string inner = half.substr(0, half.size() - 8);
    EXPECT_FALSE(isRefused(asBytes("<plist><array>" + inner + inner + "</array></plist>")));
    EXPECT_FALSE(isRefused(asBytes("<plist><dict><key>a</key>" + inner + "<key>b</key>" + inner + "</dict></plist>")));
}

TEST(PropertyList, RefusesDeepXmlHoweverItIsDisguised) {
    EXPECT_TRUE(isRefused(xmlChain(129)));
    for (const char* opening : {"<array>", "<array><!-- </array> -->", "<array a=\"></array>\">", "<array a=\"/>\">",
                                "<array><?x ></array> ?>", "<array><string><![CDATA[</string></array>]]></string>"}) {
        EXPECT_TRUE(isRefused(xmlChain(200'000, opening))) << opening;
    }
}

TEST(PropertyList, ReadsXmlWrittenByHand) {
    EXPECT_EQ(
        parse(asBytes("\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- <a> --><plist version=\"1.0\"><array>"
                      "<integer> 0x1F </integer><string><![CDATA[<a>]]>&#233;</string><string/></array></plist>")),
        Value(Array{31, "<a>é", ""}));
    for (const std::string content : {"", "<integer>many</integer>", "<integer>18446744073709551616</integer>",
                                      "<real>1,5</real>", "<date>today</date>", "<string>\xFF</string>",
                                      "<string>&unknown;</string>", "<dict><true/></dict>", "<a/>"}) {
        EXPECT_TRUE(isRefused(asBytes("<plist>" + content + "</plist>"))) << content;
    }
}

} // namespace
} // namespace parvex::plist
