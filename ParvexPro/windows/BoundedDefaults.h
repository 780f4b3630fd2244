#pragma once

#include "libs/foundation/Json.h"
#include "platform/api/Defaults.h"

namespace parvex::windows {

/// Nothing for JSON that is missing, too large or damaged.
template <class Type>
[[nodiscard]] std::optional<Type> loadBounded(const platform::Defaults& defaults, std::string_view key,
                                              std::size_t maximumBytes) {
    const auto data = defaults.get<Bytes>(key);
    return data && data->size() <= maximumBytes ? json::tryDecode<Type>(*data) : std::nullopt;
}

/// What could not be loaded again leaves the stored value alone.
template <class Type>
void saveBounded(platform::Defaults& defaults, std::string_view key, const Type& value, std::size_t maximumBytes) {
    try {
        if (Bytes data = json::encode(value); data.size() <= maximumBytes) {
            defaults.set(key, std::move(data));
        }
    } catch (const CodingError&) {
        return;
    }
}

} // namespace parvex::windows
