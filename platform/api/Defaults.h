#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Value.h"

namespace parvex::platform {

/// One domain of stored settings. Types stay apart, and a damaged store reads as empty. Any thread.
class Defaults : public Interface {
public:
    [[nodiscard]] virtual std::optional<Value> value(std::string_view key) const = 0;
    /// Seen at once in this process, and saved soon without being asked.
    virtual void set(std::string_view key, Value value) = 0;
    virtual void remove(std::string_view key) = 0;
    /// What `value` answers while nothing is stored under the key. Never saved.
    virtual void registerDefault(std::string_view key, Value value) = 0;

    /// Everything stored, without the registered defaults.
    [[nodiscard]] virtual Value::Object storedValues() const = 0;
    virtual void removeAll() = 0;

    /// Saves this process's changes now and takes in those of others; false when saving failed.
    virtual bool synchronize() = 0;

    /// The value when it is of exactly that type: `bool`, `std::int64_t`, `double`, `std::string`, `Bytes`, ...
    template <class Type>
    [[nodiscard]] std::optional<Type> get(std::string_view key) const {
        auto stored = value(key);
        auto* content = stored ? stored->as<Type>() : nullptr;
        return content != nullptr ? std::optional(std::move(*content)) : std::nullopt;
    }

    [[nodiscard]] std::optional<bool> storedBool(std::string_view key) const { return get<bool>(key); }

    /// An integer or a real.
    [[nodiscard]] std::optional<double> number(std::string_view key) const {
        const auto stored = value(key);
        return stored ? stored->number() : std::nullopt;
    }
};

/// The domains by name. They live as long as this object.
class DefaultsSuites : public Interface {
public:
    /// The domain named by the program's bundle identifier.
    [[nodiscard]] virtual Defaults& standard() = 0;
    /// An app group's or another application's domain; null when it cannot be opened.
    [[nodiscard]] virtual Defaults* suite(std::string_view name) = 0;
};

} // namespace parvex::platform
