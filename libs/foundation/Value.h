#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Error.h"
#include "libs/foundation/Time.h"

#include <utility>
#include <variant>

namespace parvex {

/// A tree of plain data: what a JSON text, a property list and a stored default all hold.
/// Types stay apart: 1 is not true, and 1.0 is not an integer.
class Value {
public:
    struct Member;
    using Array = std::vector<Value>;
    using Object = std::vector<Member>; ///< in the order written

    /// No format reads or writes arrays and objects nested deeper, so recursion over a tree is safe.
    static constexpr std::size_t maximumDepth = 128;

    Value() = default; ///< null
    // Defined below, where `Member` is complete: building the variant may need to destroy any of its types.
    Value(bool value);
    Value(double value);
    Value(std::string value);
    Value(std::string_view value);
    Value(const char* value);
    Value(Bytes value);
    Value(Date value);
    Value(Array value);
    Value(Object value);

    /// Kept as `std::int64_t`, or as `std::uint64_t` when it is too large for that.
    template <std::integral Integer>
    Value(Integer value);

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }

    /// The content when it is of exactly that type, else null.
    template <class Type>
    [[nodiscard]] const Type* as() const {
        return std::get_if<Type>(&storage_);
    }

    template <class Type>
    [[nodiscard]] Type* as() {
        return std::get_if<Type>(&storage_);
    }

    /// An integer or a real, as a real.
    [[nodiscard]] std::optional<double> number() const;

    /// The first member of that name; null when there is none or this is no object.
    [[nodiscard]] const Value* find(std::string_view name) const;
    /// Replaces or appends a member. A value that is no object becomes one.
    void set(std::string_view name, Value value);
    void erase(std::string_view name);

    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), storage_);
    }

    /// The order of an object's members does not count.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Bytes, Date, Array, Object>
        storage_;
};

struct Value::Member {
    std::string name;
    Value value;
};

inline Value::Value(bool value) : storage_(value) {}
inline Value::Value(double value) : storage_(value) {}
inline Value::Value(std::string value) : storage_(std::move(value)) {}
inline Value::Value(std::string_view value) : storage_(std::string(value)) {}
inline Value::Value(const char* value) : storage_(std::string(value)) {}
inline Value::Value(Bytes value) : storage_(std::move(value)) {}
inline Value::Value(Date value) : storage_(value) {}

template <std::integral Integer>
Value::Value(Integer value) {
    if (std::in_range<std::int64_t>(value)) {
        storage_ = static_cast<std::int64_t>(value);
    } else {
        storage_ = static_cast<std::uint64_t>(value);
    }
}

/// The members by the code points of their names; those of one name stay in their order.
[[nodiscard]] std::vector<const Value::Member*> sortedByName(const Value::Object& object);

/// Data that cannot be read as what was asked for, or a value that a format cannot hold.
class CodingError : public Error {
public:
    enum class Case { dataCorrupted, typeMismatch, keyNotFound, invalidValue };

    CodingError(Case kind, std::string debugDescription);

    Case kind;
    std::string debugDescription; ///< what was wrong and where; it never quotes the data
};

} // namespace parvex
