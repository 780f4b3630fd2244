#include "libs/foundation/Json.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include <simdjson.h>

namespace parvex::json {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

/// Two bytes of text can become fifty of tree, so a limit on bytes does not bound memory. The largest document that we
/// write, the manifest of a full Safe, has under two million values.
constexpr std::size_t maximumValueCount = 3'000'000;

/// The closing quote of the string that opens there, or the end of the text when it has none.
std::size_t endOfString(std::string_view text, std::size_t opening) {
    for (auto quote = text.find('"', opening + 1); quote != std::string_view::npos; quote = text.find('"', quote + 1)) {
        const std::size_t backslashCount = quote - text.find_last_not_of('\\', quote - 1) - 1;
        if (backslashCount % 2 == 0) {
            return quote;
        }
    }
    return text.size();
}

/// Counts the characters that can begin a value, in strings too: a bound that most texts keep within, found without
/// following the strings. The counters of a byte each, in blocks that cannot overflow them, make vector code.
std::size_t valueCountBound(std::string_view text) {
    constexpr std::size_t lanes = 16;
    constexpr std::size_t rounds = std::numeric_limits<std::uint8_t>::max();
    const auto opensValue = [](char character) {
        return static_cast<std::uint8_t>((character == ',') | (character == '[') | (character == '{'));
    };
    std::size_t count = 1;
    for (; text.size() >= lanes * rounds; text.remove_prefix(lanes * rounds)) {
        std::array<std::uint8_t, lanes> counters{};
        for (std::size_t round = 0; round < rounds; ++round) {
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                counters[lane] += opensValue(text[round * lanes + lane]);
            }
        }
        count += std::accumulate(counters.begin(), counters.end(), std::size_t{0});
    }
    for (const char character : text) {
        count += opensValue(character);
    }
    return count;
}

/// Counts the places where a value can begin. It comes before the parser, whose own tables grow with the count too.
void checkValueCount(std::string_view text) {
    if (text.size() < maximumValueCount || valueCountBound(text) <= maximumValueCount) {
        return;
    }
    std::size_t count = 1;
    for (std::size_t position = 0; position < text.size(); ++position) {
        const char character = text[position];
        if (character == '"') {
            position = endOfString(text, position);
        } else if ((character == ',' || character == '[' || character == '{') && ++count > maximumValueCount) {
            throw CodingError(CodingError::Case::dataCorrupted, "The JSON holds too many values.");
        }
    }
}

Value convert(element source, std::size_t depth);

void checkDepth(std::size_t depth) {
    if (depth > Value::maximumDepth) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON is nested too deeply.");
    }
}

Value convertArray(simdjson::dom::array source, std::size_t depth) {
    checkDepth(depth);
    Value::Array array;
    array.reserve(source.size());
    for (const element item : source) {
        array.push_back(convert(item, depth));
    }
    return array;
}

/// Readers differ on which of two members with one name counts, so a check could pass on one and a use take the other.
void checkNamesAreUnique(const Value::Object& object) {
    std::vector<std::string_view> names(object.size());
    std::ranges::transform(object, names.begin(),
                           [](const Value::Member& member) -> std::string_view { return member.name; });
    std::ranges::sort(names);
    if (std::ranges::adjacent_find(names) != names.end()) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON names one member twice.");
    }
}

Value convertObject(simdjson::dom::object source, std::size_t depth) {
    checkDepth(depth);
    Value::Object object;
    object.reserve(source.size());
    for (const auto [name, item] : source) {
        object.push_back({std::string(name), convert(item, depth)});
    }
    if (object.size() > 1) {
        checkNamesAreUnique(object);
    }
    return object;
}

Value convert(element source, std::size_t depth) {
    switch (source.type()) {
    case element_type::ARRAY: return convertArray(source.get_array().value_unsafe(), depth + 1);
    case element_type::OBJECT: return convertObject(source.get_object().value_unsafe(), depth + 1);
    case element_type::INT64: return source.get_int64().value_unsafe();
    case element_type::UINT64: return source.get_uint64().value_unsafe();
    case element_type::DOUBLE: return source.get_double().value_unsafe();
    case element_type::STRING: return source.get_string().value_unsafe();
    case element_type::BOOL: return source.get_bool().value_unsafe();
    case element_type::NULL_VALUE: break;
    }
    return {};
}

void parseInto(simdjson::dom::document& document, ByteView text, bool isPadded) {
    simdjson::dom::parser parser;
    const auto error = text.empty() ? simdjson::EMPTY
                                    : parser.parse_into_document(document, text.data(), text.size(), !isPadded).error();
    if (error != simdjson::SUCCESS) {
        throw CodingError(CodingError::Case::dataCorrupted, simdjson::error_message(error));
    }
}

Value parseText(ByteView text, bool isPadded) {
    checkValueCount(asText(text));
    // A parser's buffers are several times the size of its input, so none is kept between calls, and those that
    // only parsing needs are gone before the tree is built.
    simdjson::dom::document document;
    parseInto(document, text, isPadded);
    return convert(document.root(), 0);
}

namespace ondemand = simdjson::ondemand;

static_assert(readingPadding >= simdjson::SIMDJSON_PADDING);

void check(simdjson::error_code error) {
    if (error != simdjson::SUCCESS) {
        throw CodingError(CodingError::Case::dataCorrupted, simdjson::error_message(error));
    }
}

template <class Type>
Type take(simdjson::simdjson_result<Type> result) {
    Type value;
    check(std::move(result).get(value));
    return value;
}

/// The name as it stands in the text when it has no escapes, which spares a copy of every name.
std::string_view nameOf(ondemand::field& field) {
    // The text is padded, so its closing quote comes before its end.
    const char* const start = field.key().raw();
    const char* end = start;
    while (*end != '"' && *end != '\\') {
        ++end;
    }
    return *end == '"' ? std::string_view(start, end) : take(field.unescaped_key());
}

void readText(ByteView text, bool isPadded, Cursor::Callback<void(Cursor&)> reader) {
    // Spaces after the value play no part, but a plain value at the root is read with those that follow it, into a
    // buffer of a bound: without them, it is read as parsing reads it.
    const std::size_t end = asText(text).find_last_not_of(" \t\n\r");
    text = text.first(end == std::string_view::npos ? 0 : end + 1);
    if (text.empty()) {
        check(simdjson::EMPTY);
    }
    checkValueCount(asText(text));
    simdjson::padded_string copy;
    simdjson::padded_string_view view(reinterpret_cast<const char*>(text.data()), text.size(),
                                      text.size() + simdjson::SIMDJSON_PADDING);
    if (!isPadded) {
        copy = simdjson::padded_string(asText(text));
        view = copy;
    }
    ondemand::parser parser;
    check(parser.allocate(text.size(), Value::maximumDepth));
    ondemand::document document = take(parser.iterate(view));
    Cursor cursor(&document, Cursor::Place::document, 0);
    reader(cursor);
    cursor.finish();
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON goes on after its value.");
    }
}

/// For a few names: most differ in length, and so are told apart without reading them.
bool hasEqualPair(std::span<const std::string_view> names) {
    for (std::size_t later = 1; later < names.size(); ++later) {
        if (std::find(names.begin(), names.begin() + later, names[later]) != names.begin() + later) {
            return true;
        }
    }
    return false;
}

/// From the token's first character up to the next token, so that only spaces can follow a string's closing quote.
std::string_view tokenOf(ondemand::value& value) {
    return value.raw_json_token();
}

std::string_view tokenOf(ondemand::document& document) {
    return take(document.raw_json_token());
}

bool hasEqualNeighbours(std::vector<std::string_view>& names) {
    std::ranges::sort(names);
    return std::ranges::adjacent_find(names) != names.end();
}

} // namespace

template <class Action>
auto Cursor::with(const Action& action) {
    passedOver_ = false;
    return place_ == Place::document ? action(*static_cast<ondemand::document*>(value_))
                                     : action(*static_cast<ondemand::value*>(value_));
}

std::size_t Cursor::inner() const {
    checkDepth(depth_ + 1);
    return depth_ + 1;
}

void Cursor::members(Callback<void(std::string_view name, Cursor& value)> member) {
    // Objects of a few members are by far the most common, and are checked without allocating.
    constexpr std::size_t fewMembers = 8;
    const std::size_t depth = inner();
    std::array<std::string_view, fewMembers> few;
    std::vector<std::string_view> many;
    std::size_t count = 0;
    ondemand::object object = with([](auto& value) { return take(value.get_object()); });
    for (auto item : object) {
        ondemand::field field = take(std::move(item));
        const std::string_view name = nameOf(field);
        if (count < fewMembers) {
            few[count] = name;
        } else {
            if (many.empty()) {
                many.assign(few.begin(), few.end());
            }
            many.push_back(name);
        }
        ++count;
        ondemand::value value = field.value();
        Cursor cursor(&value, Place::value, depth);
        member(name, cursor);
        cursor.finish();
    }
    if (many.empty() ? hasEqualPair(std::span(few).first(count)) : hasEqualNeighbours(many)) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON names one member twice.");
    }
}

void Cursor::elements(Callback<void(Cursor& element)> element) {
    const std::size_t depth = inner();
    ondemand::array array = with([](auto& value) { return take(value.get_array()); });
    for (auto item : array) {
        ondemand::value value = take(item);
        Cursor cursor(&value, Place::value, depth);
        element(cursor);
        cursor.finish();
    }
}

std::string_view Cursor::string() {
    return with([](auto& value) { return take(value.get_string()); });
}

std::int64_t Cursor::int64() {
    return with([](auto& value) { return take(value.get_int64()); });
}

std::uint64_t Cursor::uint64() {
    return with([](auto& value) { return take(value.get_uint64()); });
}

Value Cursor::value() {
    switch (with([](auto& value) { return take(value.type()); })) {
    case ondemand::json_type::array: {
        Value::Array array;
        elements([&array](Cursor& element) { array.push_back(element.value()); });
        return array;
    }
    case ondemand::json_type::object: {
        Value::Object object;
        members([&object](std::string_view name, Cursor& member) {
            object.push_back({std::string(name), member.value()});
        });
        return object;
    }
    case ondemand::json_type::number: {
        const std::string_view token = with([](auto& value) { return tokenOf(value); });
        const ondemand::number number = with([](auto& value) { return take(value.get_number()); });
        switch (number.get_number_type()) {
        case ondemand::number_type::signed_integer: return number.get_int64();
        case ondemand::number_type::unsigned_integer: return number.get_uint64();
        case ondemand::number_type::floating_point_number: break;
        }
        // A real of more than 19 digits comes back from a number of any kind as 0, so a real is read again alone.
        return parse(asBytes(token));
    }
    case ondemand::json_type::string: return string();
    case ondemand::json_type::boolean: return with([](auto& value) { return take(value.get_bool()); });
    case ondemand::json_type::null:
        if (!with([](auto& value) { return take(value.is_null()); })) {
            check(simdjson::N_ATOM_ERROR);
        }
        break;
    }
    return {};
}

std::optional<std::string_view> Cursor::rawString() {
    const auto raw = with([](auto& value) -> std::optional<std::string_view> {
        if (take(value.type()) != ondemand::json_type::string) {
            return std::nullopt;
        }
        const std::string_view token = tokenOf(value);
        const std::size_t closing = token.find_last_of('"');
        if (closing == 0 || closing == std::string_view::npos) {
            check(simdjson::UNCLOSED_STRING);
        }
        return token.substr(1, closing - 1);
    });
    passedOver_ = raw.has_value();
    return raw;
}

void Cursor::finish() {
    // Skipped, a string is stepped over without a look at what follows it, and a value that cannot follow there is
    // then taken for the next one: "a":"x":[1] reads as one member. Read past as a string is read, without unescaping.
    if (passedOver_) {
        with([](auto& value) { check(value.get_raw_json_string().error()); });
    }
}

void Cursor::skip() {
    // Read whole, so that it is checked as any value.
    static_cast<void>(value());
}

void read(ByteView text, Cursor::Callback<void(Cursor& root)> reader) {
    readText(text, false, reader);
}

void read(const Bytes& text, Cursor::Callback<void(Cursor& root)> reader) {
    readText(text, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING, reader);
}

Value parse(ByteView text) {
    return parseText(text, false);
}

Value parse(const Bytes& text) {
    // The parser reads a little beyond the last byte. Where the buffer has that room, the text need not be copied.
    return parseText(text, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING);
}

} // namespace parvex::json
