#include "libs/finder-features/TextRules.h"

#include "libs/foundation/LineCleaning.h"

#include <fmt/format.h>

namespace parvex::finder {
namespace {

constexpr std::size_t maximumBundleIdentifierBytes = 256;

std::optional<std::string> unlessEmpty(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional(std::string(text));
}

} // namespace

std::optional<std::string> cleanText(std::string_view text) {
    const std::string_view trimmed = text::trimmed(text);
    if (trimmed.size() > maximumTextBytes || text::containsAny(trimmed, text::isControlOrFormat)) {
        return std::nullopt;
    }
    return unlessEmpty(trimmed);
}

std::optional<std::string> normalizedDisplayName(std::string_view name, std::size_t maximumUTF8Length) {
    return unlessEmpty(text::wordsWithinBytes(name, maximumUTF8Length));
}

std::string customAppName(std::string_view name) {
    return normalizedDisplayName(name, maximumDisplayNameBytes).value_or("Custom App");
}

bool containsNonBundleIdentifierCharacter(std::string_view text) {
    return text::containsAny(
        text, [](char32_t scalar) { return !text::isAsciiAlphanumeric(scalar) && scalar != U'.' && scalar != U'-'; });
}

std::optional<std::string> normalizedBundleIdentifier(const std::optional<std::string>& identifier) {
    const std::string_view trimmed = identifier ? text::trimmed(*identifier) : "";
    if (trimmed.size() > maximumBundleIdentifierBytes || containsNonBundleIdentifierCharacter(trimmed)) {
        return std::nullopt;
    }
    return unlessEmpty(trimmed);
}

std::optional<std::string> normalizedApplicationPath(const std::optional<std::string>& path) {
    const std::string_view trimmed = path ? text::trimmed(*path) : "";
    const Path bundle = standardized(trimmed);
    if (!isUsablePath(trimmed) || text::lowercased(pathExtension(bundle)) != "app") {
        return std::nullopt;
    }
    return bundle.native();
}

AppOpenStrategy normalizedOpenStrategy(const std::optional<AppOpenStrategy>& requested,
                                       const std::optional<std::string>& bundleIdentifier) {
    using enum AppOpenStrategy::Case;
    if (requested && requested->kind == shellCommandTemplate) {
        if (auto command = cleanText(requested->commandTemplate)) {
            return {shellCommandTemplate, std::move(*command)};
        }
    }
    const bool wantsName = requested && requested->kind == openApplicationName;
    return {wantsName || !bundleIdentifier ? openApplicationName : openBundleIdentifier};
}

std::string stableHashHex(std::string_view text) {
    constexpr std::uint32_t offsetBasis = 2'166'136'261;
    constexpr std::uint32_t prime = 16'777'619;
    std::uint32_t hash = offsetBasis;
    for (const std::uint8_t byte : asBytes(text)) {
        hash = (hash ^ byte) * prime;
    }
    return fmt::format("{:x}", hash);
}

} // namespace parvex::finder
