#include "ParvexPro/display-modes/CustomHiDPIForm.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

namespace parvex::displays {

namespace {

constexpr std::int64_t maximumSide = 8192;
constexpr std::size_t customHiDPIMaximumDigits = 4;

bool isAllowedSide(std::int64_t side) {
    return side >= 1 && side <= maximumSide;
}

void syncCustomHiDPICounterpartField(std::string& counterpart, std::string_view source, std::int64_t numerator,
                                     std::int64_t denominator) {
    if (const auto side = companionSideLength(parseCustomHiDPISizeField(source).value_or(0), numerator, denominator)) {
        counterpart = std::to_string(*side);
    }
}

} // namespace

std::vector<AspectChoice> customHiDPIAspectChoices() {
    return {{"16:9", {{16, 9}}},
            {"16:10", {{16, 10}}},
            {"21:9", {{21, 9}}},
            {"4:3", {{4, 3}}},
            {"3:2", {{3, 2}}},
            {"2:1", {{2, 1}}},
            {localizedString("Other"), std::nullopt}};
}

std::optional<std::int64_t> companionSideLength(std::int64_t side, std::int64_t numerator, std::int64_t denominator) {
    if (!isAllowedSide(side) || numerator < 1 || denominator < 1) {
        return std::nullopt;
    }
    const auto companion = rounded<std::int64_t>(static_cast<double>(side) * static_cast<double>(numerator) /
                                                 static_cast<double>(denominator));
    return isAllowedSide(companion) ? std::optional(companion) : std::nullopt;
}

std::optional<std::int64_t> parseCustomHiDPISizeField(std::string_view field) {
    const std::string_view digits = text::trimmed(field);
    if (digits.size() > customHiDPIMaximumDigits || text::keeping(digits, text::isAsciiDigit) != digits) {
        return std::nullopt;
    }
    const auto side = text::parseInteger(digits);
    return side > 0 ? side : std::nullopt;
}

void CustomHiDPIForm::setWidthText(std::string text) {
    widthText_ = std::move(text);
    if (ratio_) {
        syncCustomHiDPICounterpartField(heightText_, widthText_, ratio_->height, ratio_->width);
    }
}

void CustomHiDPIForm::setHeightText(std::string text) {
    heightText_ = std::move(text);
    if (ratio_) {
        syncCustomHiDPICounterpartField(widthText_, heightText_, ratio_->width, ratio_->height);
    }
}

void CustomHiDPIForm::setAspectRatio(std::optional<DisplayAspectRatio> ratio) {
    ratio_ = ratio;
    if (parseCustomHiDPISizeField(widthText_)) {
        setWidthText(widthText_);
    } else {
        setHeightText(heightText_);
    }
}

CustomHiDPIForm::Status CustomHiDPIForm::status(const std::optional<PresetStanding>& standing) const {
    Status status{.backing = localizedString("Backing: -")};
    const auto saying = [&](std::string_view key) {
        status.text = localizedString(key);
        return status;
    };
    if (text::isBlank(widthText_) && text::isBlank(heightText_)) {
        return saying(
            "Enter a logical width and height, e.g. 3456 × 1944 — the doubled backing mode is created for you.");
    }
    const auto width = parseCustomHiDPISizeField(widthText_);
    const auto height = parseCustomHiDPISizeField(heightText_);
    if (!width || !height) {
        return saying("Use positive whole numbers for width and height.");
    }
    const DisplayResolutionSize size{*width, *height};
    if (!ratio_) {
        status.aspect = localizedFormat("Aspect %@", commonAspectRatio(size).text());
    }
    if (!standing) {
        return saying("Select an online display first.");
    }
    status.backing = localizedFormat("Backing: %@", size.doubled().text());
    if (!isAllowedSide(size.width) || !isAllowedSide(size.height)) {
        return saying("That backing mode is too large to write safely.");
    }
    status.candidate = standing->makeCustomHiDPIPresetCandidate(size);
    status.text = status.candidate->statusText();
    return status;
}

} // namespace parvex::displays
