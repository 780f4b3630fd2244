#include "libs/finder-features/FinderFeaturePreferenceDefaults.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Apps = SupportedFinderApps;
using Kind = FinderContextMenuActionKind::Case;

struct ActionRow {
    const char* id;
    const char* title;
    Kind type;
    BuiltInApp app;
};

constexpr auto actionRows = std::to_array<ActionRow>({
    {"new-file", "New File", Kind::newFile},
    {"new-folder", "New Folder", Kind::newFolder},
    {"paste", "Paste", Kind::paste},
    {"move-here", "Move Here", Kind::moveHere},
    {"secure-archive", "Encrypt / Decrypt", Kind::secureArchive},
    {"copy-path", "Copy Path", Kind::copyPath},
    {"add-to-secure-pocket", "Add to Secure Pocket", Kind::addToSecurePocket},
    {"create-secure-pocket-link", "Create Secure Link", Kind::createSecurePocketLink},
    {"save-encrypted-pocket-package", "Save Encrypted Package", Kind::saveEncryptedPocketPackage},
    {"open-default-editor", "Open in Editor", Kind::openDefaultEditor},
    {"open-default-terminal", "Open in Terminal", Kind::openDefaultTerminal},
    {"open-codex", "Open in Codex", Kind::openApp, Apps::codex},
    {"open-claude", "Open in Claude", Kind::openApp, Apps::claude},
    {"open-visual-studio-code", "Open in VSCode", Kind::openApp, Apps::visualStudioCode},
});

} // namespace

const std::vector<std::string>& FinderFeaturePreferenceDefaults::contextMenuItemIdentifiers() {
    static const auto identifiers = [] {
        std::vector<std::string> texts;
        for (const auto item : allCases<FinderContextMenuItemIdentifier>()) {
            texts.emplace_back(rawValue(item));
        }
        return texts;
    }();
    return identifiers;
}

const std::vector<FinderContextMenuAction>& FinderFeaturePreferenceDefaults::contextMenuActions() {
    static const auto actions = [] {
        std::vector<FinderContextMenuAction> table;
        for (const ActionRow& row : actionRows) {
            table.push_back({.id = row.id,
                             .title = row.title,
                             .order = std::ssize(table),
                             .kind = {row.type, std::string(row.app.identifier)}});
        }
        return table;
    }();
    return actions;
}

const std::vector<std::string>& FinderFeaturePreferenceDefaults::customMenuAppIdentifiers() {
    static const std::vector identifiers{Apps::visualStudioCode().identifier, Apps::codex().identifier,
                                         Apps::claude().identifier};
    return identifiers;
}

std::string_view FinderFeaturePreferenceDefaults::title(Kind type) {
    return type == Kind::openApp ? "Open in App" : std::ranges::find(actionRows, type, &ActionRow::type)->title;
}

} // namespace parvex::finder
