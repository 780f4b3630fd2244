#include "libs/finder-features/PreferenceCleaning.h"

#include "libs/finder-features/FinderPreferenceTypes.h"
#include "libs/finder-features/SupportedFinderApps.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr std::size_t maximumCustomIdentifierBytes = 512;

void appendOnce(std::vector<std::string>& texts, std::string_view text) {
    if (std::ranges::find(texts, text) == texts.end()) {
        texts.emplace_back(text);
    }
}

/// Trimmed, each once, in their order.
std::vector<std::string> knownIdentifiers(std::span<const std::string> identifiers,
                                          const std::function<bool(std::string_view)>& isKnown) {
    std::vector<std::string> kept;
    for (const std::string& identifier : identifiers) {
        if (const std::string_view trimmed = text::trimmed(identifier); isKnown(trimmed)) {
            appendOnce(kept, trimmed);
        }
    }
    return kept;
}

bool isUsableCustomIdentifier(std::string_view identifier) {
    return SupportedFinderApps::isCustomIdentifier(identifier) &&
           identifier != SupportedFinderApps::customIdentifierPrefix &&
           identifier.size() <= maximumCustomIdentifierBytes && !containsNonBundleIdentifierCharacter(identifier);
}

SupportedFinderApp sanitizedDefinition(std::string_view identifier, const SupportedFinderApp& stored) {
    SupportedFinderApp app{
        .identifier = std::string(identifier),
        .displayName = customAppName(stored.displayName),
        .bundleIdentifier = normalizedBundleIdentifier(stored.bundleIdentifier),
        .applicationPath = normalizedApplicationPath(stored.applicationPath),
        .category = stored.category,
        .pathArgumentMode = stored.pathArgumentMode,
    };
    std::set<std::string> seenNames;
    for (const std::string& alternate : stored.alternateDisplayNames) {
        if (const auto name = normalizedDisplayName(alternate, maximumDisplayNameBytes);
            name && seenNames.insert(*name).second) {
            app.alternateDisplayNames.push_back(*name);
        }
    }
    const auto requested = stored.shellCommandTemplate() ? std::nullopt : std::optional(stored.openStrategy);
    app.openStrategy = normalizedOpenStrategy(requested, app.bundleIdentifier);
    return app;
}

} // namespace

std::optional<SupportedFinderApp> knownApp(std::string_view identifier, CustomApps customApps) {
    const std::string_view trimmed = text::trimmed(identifier);
    auto app = SupportedFinderApps::app(trimmed);
    return app ? std::move(app) : findApp(customApps, trimmed);
}

std::vector<SupportedFinderApp> sanitizedCustomAppDefinitions(CustomApps definitions) {
    std::vector<SupportedFinderApp> kept;
    for (const auto& stored : definitions.first(std::min(definitions.size(), maximumStoredEntries))) {
        const std::string_view identifier = text::trimmed(stored.identifier);
        if (isUsableCustomIdentifier(identifier) && !findApp(kept, identifier)) {
            kept.push_back(sanitizedDefinition(identifier, stored));
        }
    }
    return kept;
}

std::vector<std::string> normalizedCustomMenuAppIdentifiers(std::span<const std::string> identifiers,
                                                            CustomApps customApps) {
    return knownIdentifiers(identifiers,
                            [&](std::string_view identifier) { return knownApp(identifier, customApps).has_value(); });
}

std::vector<std::string> normalizedContextMenuItemIdentifiers(std::span<const std::string> identifiers) {
    return knownIdentifiers(identifiers, [](std::string_view identifier) {
        return fromRawValue<FinderContextMenuItemIdentifier>(identifier).has_value();
    });
}

CommandTemplateOverrides normalizedCommandTemplateOverrides(const CommandTemplateOverrides& overrides) {
    CommandTemplateOverrides kept;
    for (const auto& [identifier, stored] : overrides) {
        const auto app = findApp(SupportedFinderApps::commandTemplateCustomizable(), text::trimmed(identifier));
        if (const auto command = cleanText(stored); app && command && command != app->shellCommandTemplate()) {
            kept[app->identifier] = *command;
        }
    }
    return kept;
}

std::map<std::string, std::string> stringMembers(const Value& value) {
    std::map<std::string, std::string> strings;
    if (const auto* object = value.as<Value::Object>()) {
        for (const auto& [name, member] : *object) {
            if (const auto* content = member.as<std::string>()) {
                strings.emplace(name, *content);
            }
        }
    }
    return strings;
}

} // namespace parvex::finder
