#include "display-config-daemon/RequestValidation.h"

#include "display-config-daemon/DisplayConfigHelperError.h"
#include "libs/foundation/PropertyList.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace parvex::display_config {

namespace {

using enum DisplayConfigHelperError::Case;

constexpr std::string_view overridesFolder = "/Library/Displays/Contents/Resources/Overrides";
constexpr std::size_t maximumPathBytes = 4096;
constexpr std::size_t maximumIdentifierDigits = 8;
constexpr std::size_t maximumPayloadBytes = 8 * 1024 * 1024;
constexpr std::size_t maximumEntries = 4096;
constexpr std::size_t shortestDataEntry = 8;
constexpr std::size_t longestDataEntry = 64;

constexpr std::string_view vendorKey = "DisplayVendorID";
constexpr std::string_view productKey = "DisplayProductID";
constexpr std::string_view resolutionsKey = "scale-resolutions";
constexpr auto emptyOverrideKeys =
    std::to_array<std::string_view>({vendorKey, productKey, "DisplayProductName", resolutionsKey});

std::optional<std::uint32_t> identifierIn(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() - prefix.size() > maximumIdentifierDigits) {
        return std::nullopt;
    }
    std::uint32_t identifier = 0;
    const auto [end, error] = std::from_chars(name.begin() + prefix.size(), name.end(), identifier, 16);
    return error == std::errc() && end == name.end() ? std::optional(identifier) : std::nullopt;
}

bool isValidEntry(const Value& entry) {
    if (const auto* data = entry.as<Bytes>()) {
        return data->size() >= shortestDataEntry && data->size() <= longestDataEntry &&
               readBigEndian<std::uint32_t>(*data) != 0 &&
               readBigEndian<std::uint32_t>(ByteView(*data).subspan(4)) != 0;
    }
    // A height in the upper half of 32 bits and a width in the lower, neither of them 0.
    constexpr double half = 0x1p16;
    const double number = entry.number().value_or(0);
    return number >= half && number < half * half && number == std::floor(number) && std::fmod(number, half) != 0;
}

bool areValidResolutions(const Value& resolutions) {
    const auto* entries = resolutions.as<Value::Array>();
    return entries != nullptr && entries->size() <= maximumEntries && std::ranges::all_of(*entries, isValidEntry);
}

} // namespace

DisplayOverrideTarget validatedDisplayOverrideTarget(std::string_view path) {
    if (path.size() > maximumPathBytes || text::containsAny(path, text::isAsciiControl)) {
        throw DisplayConfigHelperError(invalidPath, path);
    }
    const Path file = standardized(path);
    const Path folder = file.parent_path();
    const auto vendor = identifierIn(folder.filename().native(), "DisplayVendorID-");
    const auto product = identifierIn(file.filename().native(), "DisplayProductID-");
    if (folder.parent_path().native() != overridesFolder || !vendor || !product) {
        throw DisplayConfigHelperError(invalidPath, path);
    }
    return {file, *vendor, *product};
}

Value validatedDisplayOverridePropertyList(ByteView data) {
    if (data.size() > maximumPayloadBytes) {
        throw DisplayConfigHelperError(propertyListTooLarge);
    }
    Value root = plist::parse(data);
    const Value* resolutions = root.find(resolutionsKey);
    if (root.as<Value::Object>() == nullptr || (resolutions != nullptr && !areValidResolutions(*resolutions))) {
        throw DisplayConfigHelperError(invalidPropertyList);
    }
    return root;
}

void validateOverrideIdentity(const Value& dictionary, const DisplayOverrideTarget& target) {
    const auto holds = [&](std::string_view key, double identifier) {
        const Value* value = dictionary.find(key);
        return value != nullptr && value->number() == identifier;
    };
    if (!isEmptyDisplayOverride(dictionary) &&
        !(holds(vendorKey, target.vendorID) && holds(productKey, target.productID))) {
        throw DisplayConfigHelperError(invalidPropertyList);
    }
}

bool isEmptyDisplayOverride(const Value& dictionary) {
    const auto saysNothing = [](const Value::Member& member) {
        const auto* entries = member.name == resolutionsKey ? member.value.as<Value::Array>() : nullptr;
        return std::ranges::count(emptyOverrideKeys, member.name) != 0 && (entries == nullptr || entries->empty());
    };
    const auto* members = dictionary.as<Value::Object>();
    return members != nullptr && std::ranges::all_of(*members, saysNothing);
}

} // namespace parvex::display_config
