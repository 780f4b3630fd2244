#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace parvex::json {
namespace {

[[noreturn]] void throwInvalidValue(const char* reason) {
    throw CodingError(CodingError::Case::invalidValue, reason);
}

/// A little more than the text usually takes, so that a large output is allocated once and never copied.
std::size_t estimatedSize(const Value& value, std::size_t depth = 0) {
    constexpr std::size_t bytesPerValue = 24;
    constexpr std::size_t bytesPerEscape = 32;
    if (depth > Value::maximumDepth) {
        return 0;
    }
    std::size_t size = 0;
    if (const auto* text = value.as<std::string>()) {
        size = text->size() + text->size() / bytesPerEscape;
    } else if (const auto* bytes = value.as<Bytes>()) {
        size = base64::encodedSize(bytes->size() + bytes->size() / bytesPerEscape);
    } else if (const auto* array = value.as<Value::Array>()) {
        for (const Value& element : *array) {
            size += estimatedSize(element, depth + 1);
        }
    } else if (const auto* object = value.as<Value::Object>()) {
        for (const auto& [name, member] : *object) {
            size += name.size() + estimatedSize(member, depth + 1);
        }
    }
    return size + bytesPerValue;
}

class Writer {
public:
    Writer(Bytes& output, const Options& options) : output_(output), options_(options) {}

    void writeValue(const Value& value) {
        value.visit([this](const auto& content) { write(content); });
    }

private:
    void put(char character) { output_.push_back(static_cast<std::uint8_t>(character)); }
    void put(std::string_view text) { append(output_, asBytes(text)); }

    template <class... Arguments>
    void putNumber(Arguments... arguments) {
        std::array<char, 32> digits;
        put({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), arguments...).ptr});
    }

    void write(std::monostate) { put("null"); }
    void write(bool value) { put(value ? "true" : "false"); }
    void write(std::int64_t value) { putNumber(value); }
    void write(std::uint64_t value) { putNumber(value); }

    void write(double value) {
        // Beyond this, plain digits would be read back as an integer that is too large or not quite the same.
        constexpr double exactIntegerLimit = 0x1p53;
        if (!std::isfinite(value)) {
            throwInvalidValue("JSON cannot hold a number that is not finite.");
        }
        if (std::abs(value) > exactIntegerLimit) {
            putNumber(value, std::chars_format::scientific);
        } else if (value == std::trunc(value)) {
            putNumber(static_cast<std::int64_t>(value));
        } else {
            putNumber(value);
        }
    }

    void write(Date date) {
        const double seconds = (date - referenceDate).count();
        if (options_.dates == Dates::secondsSince2001 || !std::isfinite(seconds)) {
            write(seconds);
        } else {
            write(iso8601Text(date));
        }
    }

    void write(const std::string& text) { appendString(output_, text, options_); }

    void write(ByteView bytes) {
        put('"');
        options_.escapesSlashes ? base64::appendEncodedEscapingSlashes(output_, bytes)
                                : base64::appendEncoded(output_, bytes);
        put('"');
    }

    void write(const Value::Array& array) {
        writeItems('[', array, ']', [this](const Value& element) { writeValue(element); });
    }

    void write(const Value::Object& object) {
        if (options_.sortedKeys) {
            writeItems('{', sortedByName(object), '}', [this](const Value::Member* member) { writeMember(*member); });
        } else {
            writeItems('{', object, '}', [this](const Value::Member& member) { writeMember(member); });
        }
    }

    void writeMember(const Value::Member& member) {
        write(member.name);
        put(options_.prettyPrinted ? " : " : ":");
        writeValue(member.value);
    }

    template <class Items, class WriteItem>
    void writeItems(char opening, const Items& items, char closing, WriteItem writeItem) {
        if (++depth_ > Value::maximumDepth) {
            throwInvalidValue("The value is nested too deeply.");
        }
        put(opening);
        for (const auto& item : items) {
            if (&item != items.data()) {
                put(',');
            }
            startLine();
            writeItem(item);
        }
        --depth_;
        if (!items.empty()) {
            startLine();
        }
        put(closing);
    }

    void startLine() {
        if (options_.prettyPrinted) {
            put('\n');
            output_.insert(output_.end(), 2 * depth_, ' ');
        }
    }

    Bytes& output_;
    const Options& options_;
    std::size_t depth_ = 0;
};

void putEscaped(Bytes& output, char character) {
    constexpr std::string_view characters = "/\"\\\b\f\n\r\t";
    constexpr std::string_view letters = "/\"\\bfnrt";
    output.push_back('\\');
    if (const std::size_t index = characters.find(character); index != std::string_view::npos) {
        output.push_back(static_cast<std::uint8_t>(letters[index]));
    } else {
        append(output, asBytes(fmt::format("u{:04x}", static_cast<int>(character))));
    }
}

} // namespace

void appendString(Bytes& output, std::string_view text, const Options& options) {
    if (!text::isValidUtf8(text)) {
        throwInvalidValue("JSON cannot hold a text that is not UTF-8.");
    }
    const auto needsEscape = [escapesSlashes = options.escapesSlashes](std::uint8_t byte) {
        return byte < ' ' || byte == '"' || byte == '\\' || (byte == '/' && escapesSlashes);
    };
    output.push_back('"');
    for (auto start = text.begin(); start != text.end();) {
        const auto special = std::find_if(start, text.end(), needsEscape);
        append(output, asBytes(std::string_view(start, special)));
        if (special == text.end()) {
            break;
        }
        putEscaped(output, *special);
        start = special + 1;
    }
    output.push_back('"');
}

Bytes write(const Value& value, const Options& options) {
    Bytes output;
    output.reserve(estimatedSize(value));
    Writer(output, options).writeValue(value);
    return output;
}

} // namespace parvex::json
