#include "libs/foundation/Value.h"

#include <algorithm>

namespace parvex {
namespace {

const char* descriptionOf(CodingError::Case kind) {
    switch (kind) {
    case CodingError::Case::keyNotFound: return "The data couldn’t be read because it is missing.";
    case CodingError::Case::invalidValue: return "The data couldn’t be written because it isn’t in the correct format.";
    case CodingError::Case::dataCorrupted:
    case CodingError::Case::typeMismatch: break;
    }
    return "The data couldn’t be read because it isn’t in the correct format.";
}

} // namespace

Value::Value(Array value) : storage_(std::move(value)) {}

Value::Value(Object value) : storage_(std::move(value)) {}

std::optional<double> Value::number() const {
    if (const auto* integer = as<std::int64_t>()) {
        return static_cast<double>(*integer);
    }
    if (const auto* large = as<std::uint64_t>()) {
        return static_cast<double>(*large);
    }
    const auto* real = as<double>();
    return real != nullptr ? std::optional(*real) : std::nullopt;
}

const Value* Value::find(std::string_view name) const {
    const auto* object = as<Object>();
    if (object == nullptr) {
        return nullptr;
    }
    const auto member = std::ranges::find(*object, name, &Member::name);
    return member != object->end() ? &member->value : nullptr;
}

void Value::set(std::string_view name, Value value) {
    if (as<Object>() == nullptr) {
        storage_ = Object();
    }
    Object& object = *as<Object>();
    if (const auto member = std::ranges::find(object, name, &Member::name); member != object.end()) {
        member->value = std::move(value);
    } else {
        object.push_back({std::string(name), std::move(value)});
    }
}

void Value::erase(std::string_view name) {
    if (auto* object = as<Object>()) {
        // The name may be a view of the very member that goes.
        std::erase_if(*object, [name = std::string(name)](const Member& member) { return member.name == name; });
    }
}

bool Value::operator==(const Value& other) const {
    return visit([&]<class Type>(const Type& mine) {
        const auto* theirs = other.as<Type>();
        if (theirs == nullptr) {
            return false;
        }
        if constexpr (std::same_as<Type, Object>) {
            return std::ranges::equal(sortedByName(mine), sortedByName(*theirs), [](auto* left, auto* right) {
                return left->name == right->name && left->value == right->value;
            });
        } else {
            return mine == *theirs;
        }
    });
}

std::vector<const Value::Member*> sortedByName(const Value::Object& object) {
    std::vector<const Value::Member*> members(object.size());
    std::ranges::transform(object, members.begin(), [](const Value::Member& member) { return &member; });
    std::ranges::sort(members, [](const Value::Member* left, const Value::Member* right) {
        const auto order = left->name <=> right->name;
        return order != 0 ? order < 0 : left < right;
    });
    return members;
}

CodingError::CodingError(Case kind, std::string debugDescription)
    : Error(descriptionOf(kind)), kind(kind), debugDescription(std::move(debugDescription)) {}

} // namespace parvex
