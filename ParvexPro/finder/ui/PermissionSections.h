#pragma once

#include "ParvexPro/finder/FinderPermissionsController.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::finder {

/// The "Permissions" and "Granted Folders" sections of the Finder actions window. They follow the controller.
class PermissionSections : public QWidget {
public:
    PermissionSections(FinderPermissionsController& controller, const std::string& appName);

private:
    [[nodiscard]] QLayout* makePermissionsSection(const std::string& appName);
    void showExtensionStatus(ExtensionStatus status);
    void showFullDiskAccessStatus(bool isGranted);

    FinderPermissionsController& controller_;
    std::string appName_;
    ui::Label* extensionDetailLabel_;
    ui::Label* extensionStatusLabel_;
    ui::Label* fullDiskAccessStatusLabel_;
    QPushButton* enableExtensionButton_;
    QPushButton* fullDiskAccessButton_;
    QPushButton* extensionRevokeButton_;
    Subscription extensionChanges_;
    Subscription fullDiskAccessChanges_;
};

/// The colour of an extension status, alike in every window that shows it.
[[nodiscard]] ui::Tone statusTone(ExtensionStatus status);
/// Only while the extension is there to be enabled; anything else ends in an alert or an error.
[[nodiscard]] bool canEnable(ExtensionStatus status);
/// What the extension is for, or, where the program must be installed first, what to do: the button is greyed then.
[[nodiscard]] std::string extensionPurpose(ExtensionStatus status, std::string_view appName);
/// The enable button reads so in every window, and is enabled as `canEnable` says.
[[nodiscard]] std::string enableButtonTitle(ExtensionStatus status);

/// A card under a title.
[[nodiscard]] QLayout* makeSection(const QString& title, const ui::LayoutItems& views);

} // namespace parvex::finder
