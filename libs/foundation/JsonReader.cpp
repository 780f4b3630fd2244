#include "libs/foundation/Json.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <simdjson.h>

namespace parvex::json {
namespace {

namespace ondemand = simdjson::ondemand;

/// Two bytes of text can become fifty of tree, so a limit on bytes does not bound memory. The largest document that we
/// write, the manifest of a full Safe, has under two million values.
constexpr std::size_t maximumValueCount = 3'000'000;

/// One more place where a value can begin: the root, the first place in an array or an object, and each after a comma.
/// Counted as the reader comes to them, the places bound whatever a reader builds of the values before it is built.
void countPlace(std::size_t& count) {
    if (++count > maximumValueCount) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON holds too many values.");
    }
}

void checkDepth(std::size_t depth) {
    if (depth > Value::maximumDepth) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON is nested too deeply.");
    }
}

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

void checkEnd(ondemand::document& document) {
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON goes on after its value.");
    }
}

void readText(ByteView text, bool isPadded, Cursor::Callback<void(Cursor&)> reader) {
    // Spaces after the value play no part.
    const std::string_view characters = asText(text);
    const std::size_t end = characters.find_last_not_of(" \t\n\r");
    if (end == std::string_view::npos) {
        check(simdjson::EMPTY);
    }
    text = text.first(end + 1);
    std::size_t placeCount = 0;
    countPlace(placeCount);
    // The parser's own tables grow with the bytes of the text, never with its depth or its number of values.
    ondemand::parser parser;
    check(parser.allocate(text.size() + 2, Value::maximumDepth));
    simdjson::padded_string copy;
    if (const char first = characters[characters.find_first_not_of(" \t\n\r")]; first == '[' || first == '{') {
        simdjson::padded_string_view view(characters.data(), text.size(), text.size() + simdjson::SIMDJSON_PADDING);
        if (!isPadded) {
            copy = simdjson::padded_string(asText(text));
            view = copy;
        }
        ondemand::document document = take(parser.iterate(view));
        Cursor cursor(&document, Cursor::Place::document, 0, placeCount);
        reader(cursor);
        cursor.finish();
        checkEnd(document);
        return;
    }
    // The parser reads a plain value at the root through a buffer of a bound, and cuts a longer one short; as the one
    // element of an array, it is read as every other value is.
    copy = simdjson::padded_string(text.size() + 2);
    copy.data()[0] = '[';
    std::ranges::copy(asText(text), copy.data() + 1);
    copy.data()[text.size() + 1] = ']';
    ondemand::document document = take(parser.iterate(copy));
    bool isFirst = true;
    for (auto item : take(document.get_array())) {
        ondemand::value value = take(item);
        if (!std::exchange(isFirst, false)) {
            throw CodingError(CodingError::Case::dataCorrupted, "The JSON goes on after its value.");
        }
        Cursor cursor(&value, Cursor::Place::value, 0, placeCount);
        reader(cursor);
        cursor.finish();
    }
    checkEnd(document);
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

/// For many: sorted, equal names are neighbours, in time that grows with the names' length only where they share it.
bool hasEqualNeighbours(std::vector<std::string_view>& names) {
    std::ranges::sort(names);
    return std::ranges::adjacent_find(names) != names.end();
}

/// From the token's first character up to the next token, so that only spaces can follow a string's closing quote.
std::string_view tokenOf(ondemand::value& value) {
    return value.raw_json_token();
}

std::string_view tokenOf(ondemand::document& document) {
    return take(document.raw_json_token());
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
    // The first place inside; each later one comes with its comma.
    countPlace(*placeCount_);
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
        if (count > 0) {
            countPlace(*placeCount_);
        }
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
        Cursor cursor(&value, Place::value, depth, *placeCount_);
        member(name, cursor);
        cursor.finish();
    }
    // Readers differ on which of two members with one name counts, so a check could pass on one and a use take the
    // other.
    if (many.empty() ? hasEqualPair(std::span(few).first(count)) : hasEqualNeighbours(many)) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON names one member twice.");
    }
}

void Cursor::elements(Callback<void(Cursor& element)> element) {
    const std::size_t depth = inner();
    bool isFirst = true;
    ondemand::array array = with([](auto& value) { return take(value.get_array()); });
    for (auto item : array) {
        ondemand::value value = take(item);
        if (!std::exchange(isFirst, false)) {
            countPlace(*placeCount_);
        }
        Cursor cursor(&value, Place::value, depth, *placeCount_);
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
        const ondemand::number number = with([](auto& value) { return take(value.get_number()); });
        switch (number.get_number_type()) {
        case ondemand::number_type::signed_integer: return number.get_int64();
        case ondemand::number_type::unsigned_integer: return number.get_uint64();
        case ondemand::number_type::floating_point_number: break;
        }
        // A number taken as one is a real of the standard's own form, but that reading gives 0 for a real of more than
        // 19 digits; reading it as a real is no better, as that refuses an exponent of many digits, zeros too.
        const std::string_view token = with([](auto& value) { return tokenOf(value); });
        double real = 0;
        if (std::from_chars(token.data(), token.data() + token.size(), real).ec == std::errc::result_out_of_range) {
            // Too large was not taken, so it is too small for a double.
            return token.front() == '-' ? -0.0 : 0.0;
        }
        return real;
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
    Value value;
    read(text, [&value](Cursor& root) { value = root.value(); });
    return value;
}

Value parse(const Bytes& text) {
    Value value;
    read(text, [&value](Cursor& root) { value = root.value(); });
    return value;
}

} // namespace parvex::json
