#include "libs/display-features/DisplayOverrideStore.h"

#include "libs/display-features/SanitizedText.h"
#include "libs/foundation/TextHash.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

namespace parvex::displays {

namespace {

using Case = DisplayOverrideStoreError::Case;
using Word = std::uint32_t;

constexpr std::size_t shortestDataEntry = 8;
constexpr std::size_t longestDataEntry = 64;
constexpr std::size_t maximumProductNameBytes = 256;

const char* describe(Case kind) {
    switch (kind) {
    case Case::invalidPropertyListRoot: return "The display override file is not a dictionary property list.";
    case Case::invalidScaleResolutions: return "The display override scale-resolutions entry is not an array.";
    case Case::invalidScaledResolution: break;
    }
    return "The display override scaled resolution must use positive even dimensions.";
}

DisplayResolutionSize decodeScaledResolutionData(ByteView data) {
    if (data.size() < shortestDataEntry || data.size() > longestDataEntry) {
        return {};
    }
    return {readBigEndian<Word>(data), readBigEndian<Word>(data.subspan(sizeof(Word)))};
}

DisplayResolutionSize decodeScaledResolutionNumber(double number) {
    if (!(number >= 0 && number <= std::numeric_limits<Word>::max() && number == std::floor(number))) {
        return {};
    }
    const auto word = static_cast<Word>(number);
    return {word & 0xffff, word >> 16};
}

/// An entry's bytes as a key; empty for a number, which never matches a size of ours.
std::string keyOf(const Value& entry) {
    const auto* data = entry.as<Bytes>();
    return data != nullptr ? std::string(asText(*data)) : std::string();
}

Bytes serializedOverridePropertyList(Value root, Value::Array entries, ByteView existing) {
    root.set(DisplayOverrideStore::scaleResolutionsKey, std::move(entries));
    return plist::write(root, plist::formatOf(existing));
}

} // namespace

DisplayOverrideStoreError::DisplayOverrideStoreError(Case kind) : Error(describe(kind)), kind(kind) {}

namespace DisplayOverrideStore {

std::string vendorDirectoryName(std::uint32_t vendorID) {
    return fmt::format("DisplayVendorID-{:x}", vendorID);
}

std::string productFileName(std::uint32_t productID) {
    return fmt::format("DisplayProductID-{:x}", productID);
}

Bytes plainResolutionData(DisplayResolutionSize size) {
    Bytes data;
    for (const std::int64_t side : {size.width, size.height}) {
        appendBigEndian(data, std::in_range<Word>(side) ? static_cast<Word>(side) : 0);
    }
    return data;
}

Bytes scaledResolutionData(DisplayResolutionSize size, std::uint32_t flags, std::uint32_t secondWord) {
    Bytes data = plainResolutionData(size);
    appendBigEndian(data, flags);
    appendBigEndian(data, secondWord);
    return data;
}

std::array<Bytes, 4> scaleResolutionEntries(DisplayResolutionSize backingSize) {
    constexpr Word flags = firstHiDPIFlag | secondHiDPIFlag;
    return {scaledResolutionData(backingSize.halved(), flags, hiDPISecondWord),
            plainResolutionData(backingSize.halved()), scaledResolutionData(backingSize, flags, hiDPISecondWord),
            plainResolutionData(backingSize)};
}

std::optional<DisplayResolutionSize> decodeScaledResolution(const Value& entry) {
    const auto* data = entry.as<Bytes>();
    const DisplayResolutionSize size =
        data != nullptr ? decodeScaledResolutionData(*data) : decodeScaledResolutionNumber(entry.number().value_or(0));
    return size.width != 0 && size.height != 0 ? std::optional(size) : std::nullopt;
}

Value readOverridePropertyList(ByteView data) {
    Value root = data.empty() ? Value(Value::Object()) : plist::parse(data);
    if (root.as<Value::Object>() == nullptr) {
        throw DisplayOverrideStoreError(Case::invalidPropertyListRoot);
    }
    return root;
}

Value::Array decodeScaleResolutions(const Value& root) {
    const Value* resolutions = root.find(scaleResolutionsKey);
    if (resolutions == nullptr) {
        return {};
    }
    const auto* entries = resolutions->as<Value::Array>();
    const auto isReadable = [](const Value& entry) { return decodeScaledResolution(entry).has_value(); };
    if (entries == nullptr || entries->size() > maximumEntries || !std::ranges::all_of(*entries, isReadable)) {
        throw DisplayOverrideStoreError(Case::invalidScaleResolutions);
    }
    return *entries;
}

bool isValidScaledResolution(DisplayResolutionSize size) {
    const auto isValid = [](std::int64_t side) { return side > 0 && side % 2 == 0 && std::in_range<Word>(side); };
    return isValid(size.width) && isValid(size.height);
}

std::vector<DisplayResolutionSize> validatedScaledResolutions(std::vector<DisplayResolutionSize> sizes) {
    if (!std::ranges::all_of(sizes, isValidScaledResolution)) {
        throw DisplayOverrideStoreError(Case::invalidScaledResolution);
    }
    std::ranges::sort(sizes);
    sizes.erase(std::ranges::unique(sizes).begin(), sizes.end());
    return sizes;
}

std::optional<std::string> sanitizedProductName(std::string_view name) {
    const std::string sanitized = sanitizedText(name, maximumProductNameBytes, {});
    return sanitized.empty() ? std::nullopt : std::optional(sanitized);
}

DisplayOverrideMergeResult mergingScaledResolutions(const std::vector<DisplayResolutionSize>& sizes, ByteView existing,
                                                    std::uint32_t vendorID, std::uint32_t productID,
                                                    std::string_view displayName) {
    Value root = readOverridePropertyList(existing);
    root.set(vendorIDKey, vendorID);
    root.set(productIDKey, productID);
    if (const auto name = sanitizedProductName(displayName); name && root.find(productNameKey) == nullptr) {
        root.set(productNameKey, *name);
    }

    Value::Array entries = decodeScaleResolutions(root);
    TextSet present(entries.size());
    for (const Value& entry : entries) {
        present.insert(keyOf(entry));
    }

    DisplayOverrideMergeResult result;
    for (const DisplayResolutionSize size : validatedScaledResolutions(sizes)) {
        const std::size_t formerCount = entries.size();
        for (Bytes& entry : scaleResolutionEntries(size)) {
            if (present.emplace(asText(entry)).second) {
                entries.emplace_back(std::move(entry));
            }
        }
        if (entries.size() > maximumEntries) {
            throw DisplayOverrideStoreError(Case::invalidScaleResolutions);
        }
        const bool wasAdded = entries.size() > formerCount;
        (wasAdded ? result.addedScaledResolutions : result.alreadyPresentScaledResolutions).push_back(size);
    }
    result.propertyListData = serializedOverridePropertyList(std::move(root), std::move(entries), existing);
    return result;
}

DisplayOverrideRemovalResult removingScaledResolutions(const std::vector<DisplayResolutionSize>& sizes,
                                                       ByteView existing) {
    Value root = readOverridePropertyList(existing);
    Value::Array entries = decodeScaleResolutions(root);

    // An entry that two sizes share counts for the larger.
    TextMap<DisplayResolutionSize> owners;
    for (const DisplayResolutionSize size : validatedScaledResolutions(sizes)) {
        for (const Bytes& entry : scaleResolutionEntries(size)) {
            owners[std::string(asText(entry))] = size;
        }
    }

    std::set<DisplayResolutionSize> removed;
    std::erase_if(entries, [&](const Value& entry) {
        const auto owner = owners.find(keyOf(entry));
        if (owner != owners.end()) {
            removed.insert(owner->second);
        }
        return owner != owners.end();
    });
    return {serializedOverridePropertyList(std::move(root), std::move(entries), existing),
            {removed.begin(), removed.end()}};
}

} // namespace DisplayOverrideStore

} // namespace parvex::displays
