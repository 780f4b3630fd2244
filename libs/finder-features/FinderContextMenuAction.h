#pragma once

#include "libs/foundation/Coding.h"

namespace parvex::finder {

/// What a configured action does.
struct FinderContextMenuActionKind {
    enum class Case {
        newFile,
        newFolder,
        paste,
        moveHere,
        secureArchive,
        copyPath,
        addToSecurePocket,
        createSecurePocketLink,
        saveEncryptedPocketPackage,
        openDefaultEditor,
        openDefaultTerminal,
        openApp,
    };

    friend constexpr auto rawValues(Case) {
        using enum Case;
        return std::to_array<RawValue<Case>>({
            {newFile, "newFile"},
            {newFolder, "newFolder"},
            {paste, "paste"},
            {moveHere, "moveHere"},
            {secureArchive, "secureArchive"},
            {copyPath, "copyPath"},
            {addToSecurePocket, "addToSecurePocket"},
            {createSecurePocketLink, "createSecurePocketLink"},
            {saveEncryptedPocketPackage, "saveEncryptedPocketPackage"},
            {openDefaultEditor, "openDefaultEditor"},
            {openDefaultTerminal, "openDefaultTerminal"},
            {openApp, "openApp"},
        });
    }

    Case type = Case::newFile;
    std::string appIdentifier; ///< for `openApp`, else empty

    [[nodiscard]] static FinderContextMenuActionKind openApp(std::string_view appIdentifier) {
        return {Case::openApp, std::string(appIdentifier)};
    }

    [[nodiscard]] Value encoded() const;
    [[nodiscard]] static FinderContextMenuActionKind decoded(const Value& value, const coding::Options& options);

    bool operator==(const FinderContextMenuActionKind&) const = default;
};

/// One configured entry of the context and toolbar menus.
struct FinderContextMenuAction {
    std::string id;
    std::string title;
    bool isEnabled = true;
    std::int64_t order = 0; ///< ascending, ties by `id`
    FinderContextMenuActionKind kind;

    bool operator==(const FinderContextMenuAction&) const = default;

    static void members(auto& member) {
        member("id", &FinderContextMenuAction::id);
        member("title", &FinderContextMenuAction::title);
        member("isEnabled", &FinderContextMenuAction::isEnabled);
        member("order", &FinderContextMenuAction::order);
        member("kind", &FinderContextMenuAction::kind);
    }
};

/// The first with exactly that id, or null.
[[nodiscard]] const FinderContextMenuAction* findAction(std::span<const FinderContextMenuAction> actions,
                                                        std::string_view id);

} // namespace parvex::finder
