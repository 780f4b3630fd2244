#include "libs/display-features/DisplayOverrideStore.h"
#include "libs/display-features/HiDPIPreset.h"
#include "libs/display-features/HiDPIPresetManifest.h"
#include "libs/foundation/Json.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::displays {
namespace {

using namespace DisplayOverrideStore;
using testing::ElementsAre;
using Sizes = std::vector<DisplayResolutionSize>;

constexpr DisplayResolutionSize fullHD{1920, 1080};
constexpr DisplayResolutionSize fourK{3840, 2160};

TEST(DisplayResolutionSizeTest, ParsesReducesAndSaturates) {
    EXPECT_EQ(parseResolutionSize(" 38 40 × 2160"), fourK);
    EXPECT_EQ(parseResolutionSize("3840X2160"), fourK);
    for (const char* input : {"3840x", "1x1x1", "+3840x2160", "0x2160", "99999999999999999999x1"}) {
        EXPECT_EQ(parseResolutionSize(input), std::nullopt) << input;
    }
    EXPECT_EQ(commonAspectRatio({3456, 2234}).text(), "20:13");
    EXPECT_EQ(commonAspectRatio({2560, 1080}).text(), "64:27");
    EXPECT_EQ(DisplayAspectRatio(-4, 6).text(), "-2:3");
    EXPECT_EQ(DisplayAspectRatio(INT64_MIN, 0).text(), "-1:0");
    EXPECT_EQ((DisplayResolutionSize{INT64_MIN, 4}.area()), INT64_MAX);
}

TEST(DisplayOverrideStoreTest, LeavesTheFormatAndWhatOthersWrote) {
    const Value foreign = Value::Array{0x04380780, scaledResolutionData(fourK, 1, 0)};
    const Bytes existing =
        plist::write(Value::Object{{"Other", true}, {"DisplayProductName", 7}, {"scale-resolutions", foreign}},
                     plist::Format::binary);

    const auto merged = mergingScaledResolutions({fourK, fullHD, fourK}, existing, 1, 2, "Name");
    EXPECT_EQ(merged.addedScaledResolutions, (Sizes{fullHD, fourK}));
    EXPECT_EQ(decodeScaleResolutions(plist::parse(merged.propertyListData)).size(), 8);
    EXPECT_EQ(mergingScaledResolutions({fourK}, merged.propertyListData, 1, 2, "").alreadyPresentScaledResolutions,
              Sizes{fourK});

    const auto reduced = removingScaledResolutions({fourK, fullHD, {2, 2}}, merged.propertyListData);
    EXPECT_EQ(reduced.removedScaledResolutions, (Sizes{fullHD, fourK}));
    EXPECT_EQ(plist::formatOf(reduced.propertyListData), plist::Format::binary);
    Value expected = plist::parse(existing);
    expected.set(vendorIDKey, 1);
    expected.set(productIDKey, 2);
    EXPECT_EQ(plist::parse(reduced.propertyListData), expected);
}

TEST(DisplayOverrideStoreTest, RefusesWhatItCannotMerge) {
    using enum DisplayOverrideStoreError::Case;
    const auto fault = [](DisplayResolutionSize size, const Value& root) {
        return test::thrownKind<DisplayOverrideStoreError>(
            [&] { return mergingScaledResolutions({size}, plist::write(root, plist::Format::xml), 1, 2, ""); });
    };
    EXPECT_EQ(fault(fourK, Value::Array{}), invalidPropertyListRoot);
    EXPECT_EQ(fault({1921, 1080}, Value::Object{}), invalidScaledResolution);
    for (const Value& entries : {Value("text"), Value(Value::Array{Bytes(4, 1)}), Value(Value::Array(1, 65536)),
                                 Value(Value::Array(4093, 65537))}) {
        EXPECT_EQ(fault(fourK, Value::Object{{"scale-resolutions", entries}}), invalidScaleResolutions);
    }
    EXPECT_EQ(fault(fourK, Value::Object{{"scale-resolutions", Value::Array(4092, 65537)}}), std::nullopt);
    EXPECT_EQ(sanitizedProductName(" a\1\2b\n"), "a b");
    EXPECT_EQ(sanitizedProductName(std::string(255, 'a') + "é"), std::string(255, 'a'));
}

TEST(HiDPIPresetCatalogTest, JudgesPresetsByTheModesAndWhatIsInstalled) {
    using enum HiDPIPresetStatus;
    const std::vector<DisplayModeDescriptor> modes{
        {{2560, 1440}, {5120, 2880}, fourK}, {{2880, 1620}, {5760, 3240}, fourK}, {{3072, 1728}, {3072, 1728}, fourK}};
    std::vector<HiDPIPresetStatus> statuses;
    for (const HiDPIPreset& preset : HiDPIPresetCatalog::presetsForNativeSize(fourK)) {
        statuses.push_back(HiDPIPresetCatalog::presetStatus(preset, modes, Sizes{{5760, 3240}, {6016, 3384}}));
        EXPECT_EQ(json::decode<HiDPIPreset>(json::encode(preset)), preset);
    }
    EXPECT_THAT(statuses, ElementsAre(alreadyAvailable, availableAfterReboot, installedRebootRequired, installable,
                                      installable, mayExceedFramebufferLimit, unsupportedAspectRatio));
}

TEST(HiDPIPresetManifestTest, AbsorbsDamageAndKeepsTheFirstDateOfASize) {
    const auto manifest = json::decode<HiDPIPresetManifest>(asBytes(R"({
        "displayKey": "a\nb", "displayName": " ", "appVersion": "1", "createdAt": "2025-01-31T09:15:00Z",
        "nativeSize": {"width": 1, "height": 1},
        "addedScaledResolutions": [{"width": 3, "height": 2}, {"width": 3840, "height": 2160}],
        "installDatesByResolution": {"3840x2160": "2025-02-01T00:00:00.5Z", "3x2": "2025-02-01T00:00:00Z"}})"),
                                                            {.dates = json::Dates::iso8601});
    EXPECT_EQ(manifest.displayKey + manifest.displayName, "a bDisplay");
    EXPECT_EQ(manifest.installDatesByResolution, HiDPIPresetManifest::InstallDates());

    const Date later = manifest.createdAt + 1h;
    const auto grown = manifest.addingScaledResolutions({fourK, fullHD}, later);
    EXPECT_EQ(grown.addedScaledResolutions, (Sizes{fullHD, fourK}));
    EXPECT_EQ(grown.installDate(fourK), manifest.createdAt);
    EXPECT_EQ(grown.installDate(fullHD), later);
    EXPECT_EQ(grown.removingScaledResolutions({fourK, fullHD}), manifest.removingScaledResolutions({fourK}));
}

} // namespace
} // namespace parvex::displays
