#include "ParvexPro/finder/ParvexProFinderActionsWindowController.h"

#include "libs/finder-features/SupportedFinderApps.h"
#include "libs/foundation/Numbers.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "platform/api/Dialogs.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Action = FinderContextMenuAction;
using Kind = FinderContextMenuActionKind::Case;
using platform::Alert;
using platform::FilePanel;

constexpr std::int64_t testFailureCharacterLimit = 500;

bool opensUserDefinedApp(const Action& action) {
    return action.kind.type == Kind::openApp && SupportedFinderApps::isCustomIdentifier(action.kind.appIdentifier);
}

std::int64_t nextOrder(const std::vector<Action>& actions) {
    return actions.empty() ? 0 : saturatedSum(std::ranges::max(actions, {}, &Action::order).order, 1);
}

std::string sanitizedTestFailureMessage(std::string_view message) {
    return sanitizedSingleLine(message, testFailureCharacterLimit, localizedString("The test action failed."));
}

std::string notInstalled(std::string_view title) {
    return localizedFormat("%@ (Not Installed)", title);
}

} // namespace

ParvexProFinderActionsWindowController::ParvexProFinderActionsWindowController(const FinderServices& services,
                                                                               FinderFeaturePreferences& preferences)
    : services_(services), preferences_(preferences) {}

auto ParvexProFinderActionsWindowController::appChoices(const std::vector<SupportedFinderApp>& apps,
                                                        std::string_view chosenIdentifier) const
    -> std::vector<AppChoice> {
    const FinderAppInstallationDetector detector = installationDetector();
    const auto installed = detector.installedIdentifiers(apps);
    std::vector<AppChoice> choices;
    for (const SupportedFinderApp& app : detector.sortedByAvailability(apps)) {
        if (installed.contains(app.identifier)) {
            choices.push_back({app.identifier, SupportedFinderApps::shownName(app)});
        }
    }
    // Applications of the other system, or not installed here, are not offered; but a stored choice stays in sight,
    // or the pop-up would show another application as the one chosen.
    const auto chosen = std::ranges::find(apps, chosenIdentifier, &SupportedFinderApp::identifier);
    if (chosen != apps.end() && !installed.contains(chosen->identifier)) {
        if (!choices.empty()) {
            choices.emplace_back();
        }
        choices.push_back({chosen->identifier, notInstalled(SupportedFinderApps::shownName(*chosen))});
    }
    return choices;
}

auto ParvexProFinderActionsWindowController::actionRows() const -> std::vector<ActionRow> {
    const bool canShare = resolvedTreskBaseURL(services_.defaults, services_.bundle).has_value();
    const FinderFeaturePreferenceSnapshot snapshot = preferences_.makeSnapshot();
    const auto missing = installationDetector().missingApps(snapshot.contextMenuActions, snapshot);
    std::vector<ActionRow> rows;
    for (const Action& action : snapshot.contextMenuActions) {
        if (!canShare && action.kind.type == Kind::createSecurePocketLink) {
            continue;
        }
        std::string title = contextMenuActionTitle(action);
        if (const auto app = snapshot.appOpenedBy(action.kind); app && missing.contains(app->identifier)) {
            title = notInstalled(title);
        }
        rows.push_back({action.id, std::move(title), action.isEnabled, opensUserDefinedApp(action)});
    }
    return rows;
}

void ParvexProFinderActionsWindowController::defaultTerminalChanged(std::string_view identifier) {
    preferences_.setDefaultTerminalIdentifier(identifier);
    commit();
}

void ParvexProFinderActionsWindowController::defaultEditorChanged(std::string_view identifier) {
    preferences_.setDefaultEditorIdentifier(identifier);
    commit();
}

void ParvexProFinderActionsWindowController::copyPathEscapingChanged(bool isOn) {
    preferences_.setCopyPathEscaping(isOn ? FinderCopyPathEscaping::shell : FinderCopyPathEscaping::none);
    commit();
}

void ParvexProFinderActionsWindowController::targetFolderTitlesChanged(bool isOn) {
    preferences_.setShowsTargetFolderInMenuTitles(isOn);
    commit();
}

void ParvexProFinderActionsWindowController::contextMenuActionChanged(const std::map<std::string, bool>& states) {
    auto actions = preferences_.contextMenuActions();
    for (Action& action : actions) {
        if (const auto state = states.find(action.id); state != states.end()) {
            action.isEnabled = state->second;
        }
    }
    preferences_.setContextMenuActions(actions);
    commit();
}

void ParvexProFinderActionsWindowController::addAppAction() {
    const auto chosen = services_.dialogs.chooseToOpen({.title = localizedString("Add App"),
                                                        .prompt = localizedString("Add"),
                                                        .choice = FilePanel::Choice::applications});
    if (!chosen.empty()) {
        addCustomAppAction(chosen.front());
    }
}

void ParvexProFinderActionsWindowController::testContextMenuAction(std::string_view id) {
    const auto action = preferences_.contextMenuAction(id);
    const auto app = action ? targetApp(action->kind) : std::nullopt;
    if (!app) {
        return;
    }
    const auto items = services_.dialogs.chooseToOpen({
        .title = localizedFormat("Test %@", SupportedFinderApps::shownName(*app)),
        .prompt = localizedString("Open"),
        .choice = FilePanel::Choice::filesAndFolders,
        .allowsMultiple = app->pathArgumentMode == FinderPathArgumentMode::allSelectedItems,
    });
    if (!items.empty()) {
        runTestAction(*app, items);
    }
}

void ParvexProFinderActionsWindowController::removeContextMenuAction(std::string_view id) {
    const auto removed = preferences_.contextMenuAction(id);
    auto actions = preferences_.contextMenuActions();
    std::erase_if(actions, [&](const Action& action) { return action.id == id; });
    preferences_.setContextMenuActions(actions);
    if (removed && opensUserDefinedApp(*removed) && std::ranges::count(actions, removed->kind, &Action::kind) == 0) {
        auto definitions = preferences_.customAppDefinitions();
        std::erase_if(definitions, [&](const auto& app) { return app.identifier == removed->kind.appIdentifier; });
        preferences_.setCustomAppDefinitions(definitions);
    }
    commit();
}

FinderAppInstallationDetector ParvexProFinderActionsWindowController::installationDetector() const {
    return {services_.files, services_.workspace, services_.folders};
}

void ParvexProFinderActionsWindowController::commit() {
    preferences_.synchronize();
    preferences_.mirrorReadableValuesToMirroredDefaults();
    if (onPreferencesChanged) {
        onPreferencesChanged();
    }
}

std::string ParvexProFinderActionsWindowController::contextMenuActionTitle(const Action& action) const {
    switch (action.kind.type) {
    case Kind::newFile: return localizedString("New File");
    case Kind::newFolder: return localizedString("New Folder");
    case Kind::paste: return localizedString("Paste");
    case Kind::moveHere: return localizedString("Move Here");
    case Kind::secureArchive: return localizedString("Encrypt / Decrypt Files");
    case Kind::copyPath:
        return localizedString(preferences_.copyPathEscaping() == FinderCopyPathEscaping::shell ? "Copy Shell Path"
                                                                                                : "Copy Path");
    case Kind::addToSecurePocket: return localizedString("Add to Secure Pocket");
    case Kind::createSecurePocketLink: return localizedString("Create Secure Link");
    case Kind::saveEncryptedPocketPackage: return localizedString("Save Encrypted Package");
    case Kind::openDefaultEditor:
    case Kind::openDefaultTerminal:
    case Kind::openApp: break;
    }
    const auto app = targetApp(action.kind);
    return app ? localizedFormat("Open in %@", SupportedFinderApps::shownName(*app)) : action.title;
}

std::optional<SupportedFinderApp>
ParvexProFinderActionsWindowController::targetApp(const FinderContextMenuActionKind& kind) const {
    switch (kind.type) {
    case Kind::openDefaultEditor: return preferences_.defaultEditor();
    case Kind::openDefaultTerminal: return preferences_.defaultTerminal();
    case Kind::openApp: return preferences_.app(kind.appIdentifier);
    default: return std::nullopt;
    }
}

SupportedFinderApp ParvexProFinderActionsWindowController::customAppDefinition(const Path& application) const {
    using enum AppOpenStrategy::Case;
    const auto found = services_.workspace.applicationAt(application)
                           .value_or(platform::InstalledApplication{.name = baseName(application)});
    return SupportedFinderApps::customApp(
        found.name, found.bundleIdentifier, application, FinderAppCategory::editor,
        FinderPathArgumentMode::allSelectedItems,
        AppOpenStrategy{found.bundleIdentifier ? openBundleIdentifier : openApplicationName});
}

void ParvexProFinderActionsWindowController::addCustomAppAction(const Path& application) {
    const SupportedFinderApp app = customAppDefinition(application);
    // The definition first: an action for an unknown application would be dropped.
    if (auto definitions = preferences_.customAppDefinitions(); !findApp(definitions, app.identifier)) {
        definitions.push_back(app);
        preferences_.setCustomAppDefinitions(definitions);
    }
    const auto kind = FinderContextMenuActionKind::openApp(app.identifier);
    auto actions = preferences_.contextMenuActions();
    if (const auto existing = std::ranges::find(actions, kind, &Action::kind); existing != actions.end()) {
        existing->isEnabled = true;
    } else {
        actions.push_back({.id = "open-" + app.identifier,
                           .title = localizedFormat("Open in %@", app.displayName),
                           .order = nextOrder(actions),
                           .kind = kind});
    }
    preferences_.setContextMenuActions(actions);
    commit();
}

void ParvexProFinderActionsWindowController::runTestAction(const SupportedFinderApp& app,
                                                           const std::vector<Path>& items) {
    const auto application = locateApplicationURL(app, services_.workspace, services_.files);
    if (!application) {
        showTestFailure(localizedFormat("Could not find %@.", SupportedFinderApps::shownName(app)));
        return;
    }
    platform::OpenOptions options{.activates = true};
    for (const Path& item : items) {
        options.urls.push_back(Url::fromPath(item));
    }
    services_.workspace.openApplication(*application, options, lifetime_.guard([this](const auto& failure) {
        if (failure) {
            showTestFailure(*failure);
        }
    }));
}

void ParvexProFinderActionsWindowController::showTestFailure(std::string_view message) const {
    services_.dialogs.run({.title = localizedString("Test Failed"),
                           .message = sanitizedTestFailureMessage(message),
                           .style = Alert::Style::warning,
                           .placement = Alert::Placement::sheet});
}

} // namespace parvex::finder
