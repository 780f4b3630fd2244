#pragma once

#include "libs/display-features/DisplayResolutionSize.h"
#include "libs/foundation/PropertyList.h"

#include <array>

namespace parvex::displays {

class DisplayOverrideStoreError : public Error {
public:
    enum class Case { invalidPropertyListRoot, invalidScaleResolutions, invalidScaledResolution };

    explicit DisplayOverrideStoreError(Case kind);

    Case kind;
};

/// The sizes are in ascending order.
struct DisplayOverrideMergeResult {
    Bytes propertyListData;
    std::vector<DisplayResolutionSize> addedScaledResolutions;
    std::vector<DisplayResolutionSize> alreadyPresentScaledResolutions;

    bool operator==(const DisplayOverrideMergeResult&) const = default;
};

struct DisplayOverrideRemovalResult {
    Bytes propertyListData;
    std::vector<DisplayResolutionSize> removedScaledResolutions;

    bool operator==(const DisplayOverrideRemovalResult&) const = default;
};

/// The property list that gives a model of display further resolutions. Nothing here touches the disk. Faults throw
/// `DisplayOverrideStoreError`, or `CodingError` for what is no property list. No bytes stand for no file.
namespace DisplayOverrideStore {

inline constexpr std::string_view vendorIDKey = "DisplayVendorID";
inline constexpr std::string_view productIDKey = "DisplayProductID";
inline constexpr std::string_view productNameKey = "DisplayProductName";
inline constexpr std::string_view scaleResolutionsKey = "scale-resolutions";
inline constexpr std::size_t maximumEntries = 4096;

inline constexpr std::uint32_t firstHiDPIFlag = 0x1;
inline constexpr std::uint32_t secondHiDPIFlag = 0x8;
inline constexpr std::uint32_t hiDPISecondWord = 0x00200000;

[[nodiscard]] std::string vendorDirectoryName(std::uint32_t vendorID);
[[nodiscard]] std::string productFileName(std::uint32_t productID);

[[nodiscard]] Bytes plainResolutionData(DisplayResolutionSize size);
[[nodiscard]] Bytes scaledResolutionData(DisplayResolutionSize size, std::uint32_t flags, std::uint32_t secondWord);
/// Both forms of half the backing size, then both forms of the whole.
[[nodiscard]] std::array<Bytes, 4> scaleResolutionEntries(DisplayResolutionSize backingSize);
[[nodiscard]] std::optional<DisplayResolutionSize> decodeScaledResolution(const Value& entry);

[[nodiscard]] Value readOverridePropertyList(ByteView data);
/// The entries as they are, once they have all proved readable.
[[nodiscard]] Value::Array decodeScaleResolutions(const Value& root);
/// Both sides are even, positive and fit an entry.
[[nodiscard]] bool isValidScaledResolution(DisplayResolutionSize size);
/// Ascending, and each once.
[[nodiscard]] std::vector<DisplayResolutionSize> validatedScaledResolutions(std::vector<DisplayResolutionSize> sizes);
[[nodiscard]] std::optional<std::string> sanitizedProductName(std::string_view name);

/// Both keep the file's format, its other keys and the entries that are not byte for byte ours.
[[nodiscard]] DisplayOverrideMergeResult mergingScaledResolutions(const std::vector<DisplayResolutionSize>& sizes,
                                                                  ByteView existing, std::uint32_t vendorID,
                                                                  std::uint32_t productID,
                                                                  std::string_view displayName);
[[nodiscard]] DisplayOverrideRemovalResult removingScaledResolutions(const std::vector<DisplayResolutionSize>& sizes,
                                                                     ByteView existing);

} // namespace DisplayOverrideStore

} // namespace parvex::displays
