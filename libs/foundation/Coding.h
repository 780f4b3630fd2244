#pragma once

#include "libs/foundation/Enum.h"
#include "libs/foundation/Url.h"
#include "libs/foundation/Uuid.h"
#include "libs/foundation/Value.h"

#include <map>
#include <set>

/// Maps records to and from `Value`, and so to JSON and property lists. A record lists its members once:
///
///     struct Profile {
///         Uuid id;
///         std::optional<std::string> name;
///         double speed = 1;
///
///         static void members(auto& member) {
///             member("id", &Profile::id);
///             member("name", &Profile::name);
///             member("speed", &Profile::speed, coding::defaulted);
///         }
///     };
///
/// An absent optional is left out, null reads as absent, and unknown members are ignored. Further arguments of
/// `member` mean nothing here, so another visitor of the same table can read rules from them. A record with
/// `void didDecode()` gets to clean or refuse itself. A type of another shape has `Value encoded() const` and
/// `static Type decoded(const Value&, const coding::Options&)` in place of `members`.
namespace parvex::coding {

/// A missing member keeps the record's default.
inline constexpr struct Defaulted {
} defaulted;

/// A member that is missing or does not decode keeps the record's default.
inline constexpr struct Lenient {
} lenient;

/// How a format without a date type writes one.
enum class Dates {
    secondsSince2001,
    iso8601,             ///< whole seconds only
    iso8601AnyPrecision, ///< written in whole seconds, read with or without a fraction
};

struct Options {
    Dates dates = Dates::secondsSince2001;
    bool sortedKeys = false;    ///< when writing JSON
    bool prettyPrinted = false; ///< when writing JSON
    bool escapesSlashes = true; ///< when writing JSON: "/" as "\/"
};

namespace detail {

template <class Type, template <class...> class Template>
inline constexpr bool isA = false;
template <template <class...> class Template, class... Arguments>
inline constexpr bool isA<Template<Arguments...>, Template> = true;

template <class Mark, class... Marks>
inline constexpr bool isMarked = (std::same_as<Mark, Marks> || ...);

[[noreturn]] void throwTypeMismatch(std::string_view expected);
[[noreturn]] void throwDataCorrupted(std::string_view reason);
[[noreturn]] void throwKeyNotFound(std::string_view name);
/// Adds the member that was being read to the error's debug description.
void noteMember(CodingError& error, std::string_view name);

[[nodiscard]] double decodeReal(const Value& value);
[[nodiscard]] Bytes decodeBytes(const Value& value); ///< data, or strict Base64 text
[[nodiscard]] Date decodeDate(const Value& value, Dates dates);
[[nodiscard]] Uuid decodeUuid(const Value& value);
[[nodiscard]] Url decodeUrl(const Value& value);

template <class Type>
const Type& expect(const Value& value, std::string_view expected) {
    const auto* content = value.as<Type>();
    if (content == nullptr) {
        throwTypeMismatch(expected);
    }
    return *content;
}

template <std::integral Integer>
Integer decodeInteger(const Value& value) {
    const auto narrowed = [](auto number) {
        if (!std::in_range<Integer>(number)) {
            throwDataCorrupted("The number does not fit.");
        }
        return static_cast<Integer>(number);
    };
    const auto* large = value.as<std::uint64_t>();
    return large != nullptr ? narrowed(*large) : narrowed(expect<std::int64_t>(value, "an integer"));
}

} // namespace detail

template <class Type>
[[nodiscard]] Value encode(const Type& source) {
    using detail::isA;
    if constexpr (requires { source.encoded(); }) {
        return source.encoded();
    } else if constexpr (NamedEnum<Type>) {
        return rawValue(source);
    } else if constexpr (std::same_as<Type, Uuid> || std::same_as<Type, Url>) {
        return source.text();
    } else if constexpr (std::same_as<Type, Path>) {
        return source.string();
    } else if constexpr (isA<Type, std::optional>) {
        return source ? encode(*source) : Value();
    } else if constexpr (std::convertible_to<Type, Value>) {
        return source;
    } else if constexpr (isA<Type, std::vector> || isA<Type, std::set>) {
        Value::Array array;
        array.reserve(source.size());
        for (const auto& element : source) {
            array.push_back(encode(element));
        }
        return array;
    } else if constexpr (isA<Type, std::map>) {
        Value::Object object;
        for (const auto& [name, element] : source) {
            object.push_back({name, encode(element)});
        }
        return object;
    } else {
        Value::Object object;
        auto write = [&](std::string_view name, auto field, const auto&...) {
            if (Value member = encode(source.*field); !member.isNull()) {
                object.push_back({std::string(name), std::move(member)});
            }
        };
        Type::members(write);
        return object;
    }
}

template <class Type>
[[nodiscard]] Type decode(const Value& value, const Options& options = {});

namespace detail {

template <class... Marks, class Field>
void decodeMember(Field& field, const Value& object, std::string_view name, const Options& options) {
    const Value* member = object.find(name);
    if (member == nullptr || member->isNull()) {
        if constexpr (!isMarked<Defaulted, Marks...> && !isMarked<Lenient, Marks...>) {
            if constexpr (isA<Field, std::optional>) {
                field.reset();
            } else {
                throwKeyNotFound(name);
            }
        }
        return;
    }
    try {
        field = decode<Field>(*member, options);
    } catch ([[maybe_unused]] CodingError& error) {
        if constexpr (!isMarked<Lenient, Marks...>) {
            noteMember(error, name);
            throw;
        }
    }
}

template <class Record>
Record decodeRecord(const Value& value, const Options& options) {
    expect<Value::Object>(value, "an object");
    Record record{};
    auto read = [&]<class... Marks>(std::string_view name, auto field, const Marks&...) {
        decodeMember<Marks...>(record.*field, value, name, options);
    };
    Record::members(read);
    if constexpr (requires { record.didDecode(); }) {
        record.didDecode();
    }
    return record;
}

} // namespace detail

/// Throws `CodingError`.
template <class Type>
Type decode(const Value& value, const Options& options) {
    using namespace detail;
    if constexpr (requires { Type::decoded(value, options); }) {
        return Type::decoded(value, options);
    } else if constexpr (std::same_as<Type, Value>) {
        return value;
    } else if constexpr (std::same_as<Type, bool>) {
        return expect<bool>(value, "true or false");
    } else if constexpr (std::integral<Type>) {
        return decodeInteger<Type>(value);
    } else if constexpr (std::floating_point<Type>) {
        return static_cast<Type>(decodeReal(value));
    } else if constexpr (std::same_as<Type, std::string> || std::same_as<Type, Path>) {
        return expect<std::string>(value, "a text");
    } else if constexpr (std::same_as<Type, Bytes>) {
        return decodeBytes(value);
    } else if constexpr (std::same_as<Type, Date>) {
        return decodeDate(value, options.dates);
    } else if constexpr (std::same_as<Type, Uuid>) {
        return decodeUuid(value);
    } else if constexpr (std::same_as<Type, Url>) {
        return decodeUrl(value);
    } else if constexpr (NamedEnum<Type>) {
        const auto known = fromRawValue<Type>(expect<std::string>(value, "a text"));
        if (!known) {
            throwDataCorrupted("The text names no known case.");
        }
        return *known;
    } else if constexpr (isA<Type, std::optional>) {
        return value.isNull() ? Type() : Type(decode<typename Type::value_type>(value, options));
    } else if constexpr (isA<Type, std::vector> || isA<Type, std::set>) {
        Type elements;
        for (const Value& element : expect<Value::Array>(value, "an array")) {
            elements.insert(elements.end(), decode<typename Type::value_type>(element, options));
        }
        return elements;
    } else if constexpr (isA<Type, std::map>) {
        Type elements;
        for (const auto& [name, element] : expect<Value::Object>(value, "an object")) {
            elements.emplace(name, decode<typename Type::mapped_type>(element, options));
        }
        return elements;
    } else {
        return decodeRecord<Type>(value, options);
    }
}

} // namespace parvex::coding
