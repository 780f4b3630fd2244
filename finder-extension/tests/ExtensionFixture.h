#pragma once

#include "finder-extension/ParvexProFinderSync.h"
#include "platform/sim/SimulatedVolumes.h"
#include "tests/support/SimulatedMachine.h"

namespace parvex::finder {

/// A simulated machine on which the application has activated the menus, and its store of the preferences.
struct ExtensionFixture {
    static constexpr std::string_view application = "com.vellomarco.ParvexPro";

    ExtensionFixture() {
        setActivated(true);
        // The images that the build drew, where the extension looks for them.
        machine.files.createFolders(bundle.resources());
        machine.files.copy(builtExtension() / "Contents/Resources" / menuImageFolder,
                           bundle.resources() / menuImageFolder);
    }

    static Path builtExtension() {
        return Path(PARVEX_BUILD_FOLDER) / "Parvex Pro.app/Contents/PlugIns/ParvexProFinderExtension.appex";
    }

    void setActivated(bool isActivated) {
        machine.defaults.suite(appGroupIdentifier)->set(finderMenusActivatedKey(application), isActivated);
    }

    /// Each time with a later date, which the volume's coarse clock does not promise.
    void mirror() {
        store.mirrorReadableValuesToMirroredDefaults();
        machine.scheduler.advance(1s);
        machine.files.setModificationDate(appGroupContainerURL(machine.folders).front(), machine.scheduler.now());
    }

    test::SimulatedMachine machine;
    platform::SimulatedVolumes volumes;
    platform::Bundle bundle{machine.bundle.plugIns() / "Extension.appex", Value::Object{{"CFBundleVersion", "7"}}};
    FinderFeaturePreferences store{machine.files, machine.systemLog,
                                   FinderPreferenceSources::appGroup(
                                       machine.defaults, machine.folders, appGroupIdentifier,
                                       FinderPreferenceSources::Fallback::none, appGroupContainerURL(machine.folders))};
    ExtensionServices services{
        .configuration = {bundle, 42},
        .folders = machine.folders,
        .files = machine.files,
        .scheduler = machine.scheduler,
        .defaults = machine.defaults,
        .distributedNotifications = machine.distributedNotifications,
        .systemLog = machine.systemLog,
        .workspace = machine.workspace,
        .openedUrls = machine.openedUrls,
        .volumes = volumes,
        .processes = machine.processes,
    };
};

} // namespace parvex::finder
