#include "ParvexPro/finder/ui/PermissionSections.h"

#include "libs/shared-core/Localization.h"

namespace parvex::finder {
namespace {

using ui::localized;
using ui::Tone;

ui::Label* makeStatusLabel(const QString& text = {}, Tone tone = Tone::secondary) {
    return ui::label(text, {12, QFont::DemiBold, tone});
}

QLayout* makePermissionRow(const QString& title, ui::Label* detailLabel, ui::Label* status, ui::LayoutItems buttons) {
    constexpr int detailWidth = 360;
    detailLabel->setFixedWidth(detailWidth);
    status->setAlignment(Qt::AlignRight);
    buttons.insert(buttons.begin(), ui::Stretch{});
    QLayout* texts = ui::column({ui::label(title, {13, QFont::DemiBold}), detailLabel}, 3);
    QLayout* controls = ui::column({status, ui::row(buttons, 6)}, 6);
    QHBoxLayout* row = ui::row({texts, ui::Stretch{}, controls}, 18);
    row->setAlignment(texts, Qt::AlignTop);
    row->setAlignment(controls, Qt::AlignTop);
    return row;
}

QLayout* makeGrantedFoldersSection() {
    return makeSection(localized("Granted Folders"),
                       {ui::note(localized("Saved folder grants are reused only for Finder menu actions you trigger.")),
                        ui::note(localized("Parvex Pro is not sandboxed, so folder grants are not needed. Use Full "
                                           "Disk Access in System Settings only for protected macOS locations."))});
}

} // namespace

ui::Tone statusTone(ExtensionStatus status) {
    switch (status) {
    case ExtensionStatus::enabled: return Tone::success;
    case ExtensionStatus::menuHidden: return Tone::secondary;
    default: return Tone::error;
    }
}

bool canEnable(ExtensionStatus status) {
    return status == ExtensionStatus::notEnabled;
}

std::string extensionPurpose(ExtensionStatus status, std::string_view appName) {
    if (status == ExtensionStatus::installRequired) {
        return localizedFormat("Finder context menus require %@ to be installed in Applications. This build can still "
                               "edit Finder menu settings, but it cannot reliably host the Finder extension from its "
                               "current location.",
                               appName);
    }
    return localizedFormat("Needed to show %@ actions in Finder context menus.", appName);
}

std::string enableButtonTitle(ExtensionStatus status) {
    return localizedString(finder::isEnabled(status) ? "Permission Granted" : "Enable Automatically");
}

QLayout* makeSection(const QString& title, const ui::LayoutItems& views) {
    return ui::column({ui::label(title, {14, QFont::DemiBold}), ui::card(ui::column(views, 10))}, 6);
}

PermissionSections::PermissionSections(FinderPermissionsController& controller, const std::string& appName)
    : controller_(controller),
      appName_(appName),
      extensionDetailLabel_(ui::note({})),
      extensionStatusLabel_(makeStatusLabel()),
      fullDiskAccessStatusLabel_(makeStatusLabel()),
      enableExtensionButton_(ui::button({}, [this] { controller_.enableExtension(); })),
      fullDiskAccessButton_(ui::button(localized("Open Full Disk Access Settings..."),
                                       [this] { controller_.openFullDiskAccessSettings(); })),
      extensionRevokeButton_(ui::button(localized("Disable"), [this] { controller_.revokeExtensionPermission(); })),
      extensionChanges_(controller.extensionStatus().subscribe([this](auto status) { showExtensionStatus(status); })),
      fullDiskAccessChanges_(controller.fullDiskAccessStatus().subscribe(
          [this](bool isGranted) { showFullDiskAccessStatus(isGranted); })) {
    setLayout(ui::column({makePermissionsSection(appName), makeGrantedFoldersSection()}, 12));
    showExtensionStatus(controller.extensionStatus().get());
    showFullDiskAccessStatus(controller.fullDiskAccessStatus().get());
}

QLayout* PermissionSections::makePermissionsSection(const std::string& appName) {
    const std::string bundleName = appName + ".app";
    QLayout* extension = makePermissionRow(localized("Finder Extension"), extensionDetailLabel_, extensionStatusLabel_,
                                           {enableExtensionButton_, extensionRevokeButton_});
    QLayout* folderAccess =
        makePermissionRow(localized("Folder Access"),
                          ui::note(localized("Parvex Pro is not sandboxed, so per-folder grants are usually "
                                             "unnecessary. Protected macOS locations may still require Full Disk "
                                             "Access.")),
                          makeStatusLabel(localized("Not Needed"), Tone::success), {});
    QLayout* fullDiskAccess = makePermissionRow(
        localized("Full Disk Access"),
        ui::note(localized("Optional for protected macOS locations. Opening settings asks macOS to add %@ to the Full "
                           "Disk Access list. Turn it on there; if it is not listed, click + and choose %@.",
                           bundleName, bundleName)),
        fullDiskAccessStatusLabel_, {fullDiskAccessButton_});
    return makeSection(localized("Permissions"), {extension, folderAccess, fullDiskAccess});
}

void PermissionSections::showExtensionStatus(ExtensionStatus status) {
    extensionDetailLabel_->setText(ui::qt(extensionPurpose(status, appName_)));
    extensionStatusLabel_->setText(ui::qt(statusText(status)));
    extensionStatusLabel_->setTone(statusTone(status));
    ui::setTitle(*enableExtensionButton_, ui::qt(enableButtonTitle(status)));
    enableExtensionButton_->setEnabled(canEnable(status));
    extensionRevokeButton_->setEnabled(finder::isEnabled(status));
}

void PermissionSections::showFullDiskAccessStatus(bool isGranted) {
    // A system without protected folders, or without settings for them, has nothing to turn on.
    const bool canBeGranted = isGranted || controller_.canGrantFullDiskAccess();
    fullDiskAccessStatusLabel_->setText(localized(isGranted      ? "Enabled"
                                                  : canBeGranted ? "Turn on in System Settings"
                                                                 : "Unavailable"));
    fullDiskAccessStatusLabel_->setTone(isGranted ? Tone::success : Tone::secondary);
    fullDiskAccessButton_->setVisible(canBeGranted);
}

} // namespace parvex::finder
