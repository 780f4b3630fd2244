#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"

#include "libs/finder-features/PreferenceCleaning.h"
#include "libs/foundation/Json.h"

namespace parvex::finder {
namespace {

using Keys = FinderPreferenceKeys;
using Snapshot = FinderFeaturePreferenceSnapshot;

/// Calls the visitor with the JSON name, the member and the defaults key of each field.
void forEachField(auto visit) {
    visit("contextMenuFeatureEnabled", &Snapshot::contextMenuFeatureEnabled, Keys::contextMenuFeatureEnabled);
    visit("showsTargetFolderInMenuTitles", &Snapshot::showsTargetFolderInMenuTitles,
          Keys::showsTargetFolderInMenuTitles);
    visit("defaultTerminalIdentifier", &Snapshot::defaultTerminalIdentifier, Keys::defaultTerminalIdentifier);
    visit("defaultEditorIdentifier", &Snapshot::defaultEditorIdentifier, Keys::defaultEditorIdentifier);
    visit("copyPathEscaping", &Snapshot::copyPathEscaping, Keys::copyPathEscaping);
    visit("contextMenuItemIdentifiers", &Snapshot::contextMenuItemIdentifiers, Keys::contextMenuItemIdentifiers);
    visit("contextMenuActions", &Snapshot::contextMenuActions, Keys::contextMenuActions);
    visit("menuIconStyle", &Snapshot::menuIconStyle, Keys::menuIconStyle);
    visit("iTermOpenMode", &Snapshot::iTermOpenMode, Keys::iTermOpenMode);
    visit("customMenuAppIdentifiers", &Snapshot::customMenuAppIdentifiers, Keys::customMenuAppIdentifiers);
    visit("customAppDefinitions", &Snapshot::customAppDefinitions, Keys::customAppDefinitions);
    visit("commandTemplateOverrides", &Snapshot::commandTemplateOverrides, Keys::commandTemplateOverrides);
    visit("usesCustomMenuForContext", &Snapshot::usesCustomMenuForContext, Keys::usesCustomMenuForContext);
    visit("usesCustomMenuForToolbar", &Snapshot::usesCustomMenuForToolbar, Keys::usesCustomMenuForToolbar);
    visit("menuBarQuickActionEnabled", &Snapshot::menuBarQuickActionEnabled, Keys::menuBarQuickActionEnabled);
    visit("menuBarQuickAction", &Snapshot::menuBarQuickAction, Keys::menuBarQuickAction);
}

template <class Field>
Value storedForm(const Field& field) {
    if constexpr (std::same_as<Field, decltype(Snapshot::contextMenuActions)> ||
                  std::same_as<Field, decltype(Snapshot::customAppDefinitions)>) {
        return json::encode(field);
    } else {
        return coding::encode(field);
    }
}

template <class Field>
void decodeField(Field& field, const Value& object, std::string_view name) {
    coding::detail::decodeMember<coding::Lenient>(field, object, name, {});
}

/// One override of the wrong type does not cost the others.
void decodeField(CommandTemplateOverrides& overrides, const Value& object, std::string_view name) {
    if (const Value* member = object.find(name)) {
        overrides = stringMembers(*member);
    }
}

} // namespace

const std::vector<std::string_view>& FinderFeaturePreferenceSnapshot::keys() {
    static const auto all = [] {
        std::vector<std::string_view> found;
        forEachField([&](std::string_view, auto, std::string_view key) { found.push_back(key); });
        return found;
    }();
    return all;
}

std::optional<Value> FinderFeaturePreferenceSnapshot::storedValue(std::string_view key) const {
    std::optional<Value> value;
    try {
        forEachField([&](std::string_view, auto field, std::string_view fieldKey) {
            if (fieldKey == key) {
                value = storedForm(this->*field);
            }
        });
    } catch (const CodingError&) {
        return std::nullopt;
    }
    return value;
}

std::optional<SupportedFinderApp> FinderFeaturePreferenceSnapshot::app(std::string_view identifier) const {
    return knownApp(identifier, customAppDefinitions);
}

SupportedFinderApp FinderFeaturePreferenceSnapshot::defaultTerminal() const {
    return SupportedFinderApps::app(defaultTerminalIdentifier).value_or(SupportedFinderApps::terminal());
}

SupportedFinderApp FinderFeaturePreferenceSnapshot::defaultEditor() const {
    return SupportedFinderApps::app(defaultEditorIdentifier).value_or(SupportedFinderApps::textEdit());
}

std::optional<SupportedFinderApp>
FinderFeaturePreferenceSnapshot::appOpenedBy(const FinderContextMenuActionKind& kind) const {
    switch (kind.type) {
    case FinderContextMenuActionKind::Case::openDefaultEditor: return defaultEditor();
    case FinderContextMenuActionKind::Case::openDefaultTerminal: return defaultTerminal();
    case FinderContextMenuActionKind::Case::openApp: return app(kind.appIdentifier);
    default: return std::nullopt;
    }
}

std::vector<FinderContextMenuAction> FinderFeaturePreferenceSnapshot::enabledContextMenuActions() const {
    return enabledActions(contextMenuActions);
}

Value FinderFeaturePreferenceSnapshot::encoded() const {
    Value object;
    forEachField([&](std::string_view name, auto field, auto) { object.set(name, coding::encode(this->*field)); });
    return object;
}

Snapshot FinderFeaturePreferenceSnapshot::decoded(const Value& value, const coding::Options& /*options*/) {
    coding::detail::expect<Value::Object>(value, "an object");
    Snapshot snapshot;
    forEachField([&](std::string_view name, auto field, auto) { decodeField(snapshot.*field, value, name); });
    return snapshot;
}

} // namespace parvex::finder
