#include "libs/finder-features/FinderFeaturePreferences.h"

#include "libs/foundation/Json.h"

namespace parvex::finder {
namespace {

using Defaults = FinderFeaturePreferenceDefaults;
using Keys = FinderPreferenceKeys;

template <NamedEnum Enum>
Enum enumValue(const FinderPreferenceLookup& lookup, std::string_view key, Enum fallback) {
    return fromRawValue<Enum>(lookup.stringValue(key).value_or("")).value_or(fallback);
}

template <class Element>
std::optional<std::vector<Element>> jsonList(const FinderPreferenceLookup& lookup, std::string_view key) {
    const auto data = lookup.dataValue(key);
    return data ? json::tryDecode<std::vector<Element>>(*data) : std::nullopt;
}

} // namespace

FinderFeaturePreferences::FinderFeaturePreferences(const FileSystem& files, platform::SystemLog& log,
                                                   FinderPreferenceSources sources)
    : files_(files),
      log_(log, "com.vellomarco.Cindral.FinderFeatures", "preferences"),
      lookup_(files, std::move(sources)) {}

bool FinderFeaturePreferences::contextMenuFeatureEnabled() const {
    return lookup_.boolValue(Keys::contextMenuFeatureEnabled).value_or(Defaults::contextMenuFeatureEnabled);
}

void FinderFeaturePreferences::setContextMenuFeatureEnabled(bool isEnabled) {
    writeValue(isEnabled, Keys::contextMenuFeatureEnabled);
}

bool FinderFeaturePreferences::showsTargetFolderInMenuTitles() const {
    return lookup_.boolValue(Keys::showsTargetFolderInMenuTitles).value_or(Defaults::showsTargetFolderInMenuTitles);
}

void FinderFeaturePreferences::setShowsTargetFolderInMenuTitles(bool shows) {
    writeValue(shows, Keys::showsTargetFolderInMenuTitles);
}

FinderCopyPathEscaping FinderFeaturePreferences::copyPathEscaping() const {
    return enumValue(lookup_, Keys::copyPathEscaping, Defaults::copyPathEscaping);
}

void FinderFeaturePreferences::setCopyPathEscaping(FinderCopyPathEscaping escaping) {
    writeValue(rawValue(escaping), Keys::copyPathEscaping);
}

FinderMenuIconStyle FinderFeaturePreferences::menuIconStyle() const {
    return enumValue(lookup_, Keys::menuIconStyle, Defaults::menuIconStyle);
}

void FinderFeaturePreferences::setMenuIconStyle(FinderMenuIconStyle style) {
    writeValue(rawValue(style), Keys::menuIconStyle);
}

FinderTerminalOpenMode FinderFeaturePreferences::iTermOpenMode() const {
    return enumValue(lookup_, Keys::iTermOpenMode, Defaults::iTermOpenMode);
}

void FinderFeaturePreferences::setITermOpenMode(FinderTerminalOpenMode mode) {
    writeValue(rawValue(mode), Keys::iTermOpenMode);
}

bool FinderFeaturePreferences::menuBarQuickActionEnabled() const {
    return lookup_.boolValue(Keys::menuBarQuickActionEnabled).value_or(Defaults::menuBarQuickActionEnabled);
}

void FinderFeaturePreferences::setMenuBarQuickActionEnabled(bool isEnabled) {
    writeValue(isEnabled, Keys::menuBarQuickActionEnabled);
}

FinderMenuBarQuickAction FinderFeaturePreferences::menuBarQuickAction() const {
    return enumValue(lookup_, Keys::menuBarQuickAction, Defaults::menuBarQuickAction);
}

void FinderFeaturePreferences::setMenuBarQuickAction(FinderMenuBarQuickAction action) {
    writeValue(rawValue(action), Keys::menuBarQuickAction);
}

std::string FinderFeaturePreferences::defaultTerminalIdentifier() const {
    return resolvedAppIdentifier(Keys::defaultTerminalIdentifier, Defaults::defaultTerminalIdentifier,
                                 customAppDefinitions());
}

void FinderFeaturePreferences::setDefaultTerminalIdentifier(std::string_view identifier) {
    writeValue(identifier, Keys::defaultTerminalIdentifier);
}

std::string FinderFeaturePreferences::defaultEditorIdentifier() const {
    return resolvedAppIdentifier(Keys::defaultEditorIdentifier, Defaults::defaultEditorIdentifier,
                                 customAppDefinitions());
}

void FinderFeaturePreferences::setDefaultEditorIdentifier(std::string_view identifier) {
    writeValue(identifier, Keys::defaultEditorIdentifier);
}

SupportedFinderApp FinderFeaturePreferences::defaultTerminal() const {
    return FinderFeaturePreferenceSnapshot{.defaultTerminalIdentifier = defaultTerminalIdentifier()}.defaultTerminal();
}

SupportedFinderApp FinderFeaturePreferences::defaultEditor() const {
    return FinderFeaturePreferenceSnapshot{.defaultEditorIdentifier = defaultEditorIdentifier()}.defaultEditor();
}

std::vector<std::string> FinderFeaturePreferences::contextMenuItemIdentifiers() const {
    return normalizedContextMenuItemIdentifiers(
        lookup_.stringArrayValue(Keys::contextMenuItemIdentifiers).value_or(Defaults::contextMenuItemIdentifiers()));
}

void FinderFeaturePreferences::setContextMenuItemIdentifiers(const std::vector<std::string>& identifiers) {
    writeValue(coding::encode(normalizedContextMenuItemIdentifiers(identifiers)), Keys::contextMenuItemIdentifiers);
}

std::vector<FinderContextMenuItemIdentifier> FinderFeaturePreferences::contextMenuItems() const {
    return coding::decode<std::vector<FinderContextMenuItemIdentifier>>(coding::encode(contextMenuItemIdentifiers()));
}

void FinderFeaturePreferences::setContextMenuItems(const std::vector<FinderContextMenuItemIdentifier>& items) {
    setContextMenuItemIdentifiers(coding::decode<std::vector<std::string>>(coding::encode(items)));
}

std::vector<FinderContextMenuAction> FinderFeaturePreferences::contextMenuActions() const {
    return contextMenuActions(customAppDefinitions());
}

void FinderFeaturePreferences::setContextMenuActions(const std::vector<FinderContextMenuAction>& actions) {
    writeJson(coding::encode(sanitizedContextMenuActions(actions, customAppDefinitions())), Keys::contextMenuActions);
}

std::vector<FinderContextMenuAction> FinderFeaturePreferences::enabledContextMenuActions() const {
    return enabledActions(contextMenuActions());
}

std::optional<FinderContextMenuAction> FinderFeaturePreferences::contextMenuAction(std::string_view id) const {
    const auto actions = contextMenuActions();
    const FinderContextMenuAction* action = findAction(actions, id);
    return action != nullptr ? std::optional(*action) : std::nullopt;
}

std::vector<SupportedFinderApp> FinderFeaturePreferences::customAppDefinitions() const {
    const auto stored = jsonList<SupportedFinderApp>(lookup_, Keys::customAppDefinitions);
    return stored ? sanitizedCustomAppDefinitions(*stored) : std::vector<SupportedFinderApp>();
}

void FinderFeaturePreferences::setCustomAppDefinitions(const std::vector<SupportedFinderApp>& definitions) {
    writeJson(coding::encode(sanitizedCustomAppDefinitions(definitions)), Keys::customAppDefinitions);
    writeValue(coding::encode(customMenuAppIdentifiers()), Keys::customMenuAppIdentifiers);
}

std::optional<SupportedFinderApp> FinderFeaturePreferences::app(std::string_view identifier) const {
    return knownApp(identifier, customAppDefinitions());
}

std::vector<std::string> FinderFeaturePreferences::customMenuAppIdentifiers() const {
    return customMenuAppIdentifiers(customAppDefinitions());
}

void FinderFeaturePreferences::setCustomMenuAppIdentifiers(const std::vector<std::string>& identifiers) {
    writeValue(coding::encode(normalizedCustomMenuAppIdentifiers(identifiers, customAppDefinitions())),
               Keys::customMenuAppIdentifiers);
}

std::vector<SupportedFinderApp> FinderFeaturePreferences::customMenuApps() const {
    const auto customApps = customAppDefinitions();
    std::vector<SupportedFinderApp> apps;
    for (const std::string& identifier : customMenuAppIdentifiers(customApps)) {
        apps.push_back(*knownApp(identifier, customApps));
    }
    return apps;
}

bool FinderFeaturePreferences::usesCustomMenuForContext() const {
    return lookup_.boolValue(Keys::usesCustomMenuForContext).value_or(Defaults::usesCustomMenuForContext);
}

void FinderFeaturePreferences::setUsesCustomMenuForContext(bool uses) {
    writeValue(uses, Keys::usesCustomMenuForContext);
}

bool FinderFeaturePreferences::usesCustomMenuForToolbar() const {
    return lookup_.boolValue(Keys::usesCustomMenuForToolbar).value_or(Defaults::usesCustomMenuForToolbar);
}

void FinderFeaturePreferences::setUsesCustomMenuForToolbar(bool uses) {
    writeValue(uses, Keys::usesCustomMenuForToolbar);
}

FinderCustomMenuSettings FinderFeaturePreferences::customMenuSettings() const {
    return {customMenuAppIdentifiers(), usesCustomMenuForContext(), usesCustomMenuForToolbar()};
}

void FinderFeaturePreferences::setCustomMenuSettings(const FinderCustomMenuSettings& settings) {
    setCustomMenuAppIdentifiers(settings.appIdentifiers);
    setUsesCustomMenuForContext(settings.usesCustomMenuForContext);
    setUsesCustomMenuForToolbar(settings.usesCustomMenuForToolbar);
}

CommandTemplateOverrides FinderFeaturePreferences::commandTemplateOverrides() const {
    return normalizedCommandTemplateOverrides(
        lookup_.dictionaryValue(Keys::commandTemplateOverrides).value_or(CommandTemplateOverrides()));
}

void FinderFeaturePreferences::setCommandTemplateOverrides(const CommandTemplateOverrides& overrides) {
    writeValue(coding::encode(normalizedCommandTemplateOverrides(overrides)), Keys::commandTemplateOverrides);
}

std::optional<std::string> FinderFeaturePreferences::commandTemplateOverride(const SupportedFinderApp& app) const {
    const auto overrides = commandTemplateOverrides();
    const auto stored = overrides.find(app.identifier);
    return stored != overrides.end() ? std::optional(stored->second) : std::nullopt;
}

void FinderFeaturePreferences::setCommandTemplateOverride(const std::optional<std::string>& commandTemplate,
                                                          const SupportedFinderApp& app) {
    auto overrides = commandTemplateOverrides();
    overrides[app.identifier] = commandTemplate.value_or("");
    setCommandTemplateOverrides(overrides);
}

std::optional<std::string> FinderFeaturePreferences::commandTemplate(const SupportedFinderApp& app) const {
    auto stored = commandTemplateOverride(app);
    return stored ? std::move(stored) : app.shellCommandTemplate();
}

FinderFeaturePreferenceSnapshot FinderFeaturePreferences::makeSnapshot() const {
    const auto customApps = customAppDefinitions();
    return {
        .contextMenuFeatureEnabled = contextMenuFeatureEnabled(),
        .showsTargetFolderInMenuTitles = showsTargetFolderInMenuTitles(),
        .defaultTerminalIdentifier =
            resolvedAppIdentifier(Keys::defaultTerminalIdentifier, Defaults::defaultTerminalIdentifier, customApps),
        .defaultEditorIdentifier =
            resolvedAppIdentifier(Keys::defaultEditorIdentifier, Defaults::defaultEditorIdentifier, customApps),
        .copyPathEscaping = copyPathEscaping(),
        .contextMenuItemIdentifiers = contextMenuItemIdentifiers(),
        .contextMenuActions = contextMenuActions(customApps),
        .menuIconStyle = menuIconStyle(),
        .iTermOpenMode = iTermOpenMode(),
        .customMenuAppIdentifiers = customMenuAppIdentifiers(customApps),
        .customAppDefinitions = customApps,
        .commandTemplateOverrides = commandTemplateOverrides(),
        .usesCustomMenuForContext = usesCustomMenuForContext(),
        .usesCustomMenuForToolbar = usesCustomMenuForToolbar(),
        .menuBarQuickActionEnabled = menuBarQuickActionEnabled(),
        .menuBarQuickAction = menuBarQuickAction(),
    };
}

std::string FinderFeaturePreferences::resolvedAppIdentifier(std::string_view key, std::string_view fallback,
                                                            CustomApps customApps) const {
    const auto known = knownApp(lookup_.stringValue(key).value_or(""), customApps);
    return known ? known->identifier : std::string(fallback);
}

std::vector<FinderContextMenuAction> FinderFeaturePreferences::contextMenuActions(CustomApps customApps) const {
    const auto stored = jsonList<FinderContextMenuAction>(lookup_, Keys::contextMenuActions);
    return stored ? sanitizedContextMenuActions(*stored, customApps) : Defaults::contextMenuActions();
}

std::vector<std::string> FinderFeaturePreferences::customMenuAppIdentifiers(CustomApps customApps) const {
    return normalizedCustomMenuAppIdentifiers(
        lookup_.stringArrayValue(Keys::customMenuAppIdentifiers).value_or(Defaults::customMenuAppIdentifiers()),
        customApps);
}

void FinderFeaturePreferences::writeValue(const Value& value, std::string_view key) {
    lookup_.sources().userDefaults.set(key, value);
    for (platform::Defaults* suite : lookup_.sources().mirroredUserDefaults) {
        suite->set(key, value);
    }
}

void FinderFeaturePreferences::writeJson(const Value& value, std::string_view key) {
    try {
        writeValue(json::write(value), key);
    } catch (const CodingError&) {
        // The stored list stays as it was.
    }
}

} // namespace parvex::finder
