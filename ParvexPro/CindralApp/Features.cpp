#include "ParvexPro/CindralApp/Features.h"

#include "ParvexPro/CindralApp/CommandLine.h"
#include "ParvexPro/audio/ui/AudioMixerFeature.h"
#include "ParvexPro/display-modes/ui/DisplayModesFeature.h"
#include "ParvexPro/displays/ui/DisplaysFeature.h"
#include "ParvexPro/finder/ui/FinderFeature.h"
#include "ParvexPro/input/ui/InputFeature.h"
#include "ParvexPro/maintenance/ui/MaintenanceFeature.h"
#include "ParvexPro/pocket/ui/SecurePocketFeature.h"
#include "ParvexPro/safes/ui/SafesFeature.h"
#include "ParvexPro/wifi/ui/WiFiFeature.h"
#include "ParvexPro/windows/ui/WindowsFeature.h"

namespace parvex::app {
namespace {

windows::DisplayShortcuts displayShortcuts(displays::BlackoutController& controller) {
    return {
        .toggleMirroring = [&controller] { controller.toggleBuiltInMirroring(); },
        .dimDisplays = [&controller] { controller.dimActiveDisplaysUntilKeyPress(); },
        .sleep = [&controller] { controller.sleepNow(); },
    };
}

platform::Task relaunchAfterUpdate(const platform::Machine& machine, ui::Shell& shell) {
    return [&machine, &shell] {
        machine.processes.launchDetached(machine.bundle.executable(), {std::string(relaunchSwitch)});
        shell.quit("software update");
    };
}

/// The Finder's Secure Links have a coordinator of their own, made for the first of them.
finder::SecurePocketEntries securePocketEntries(const platform::Machine& machine,
                                                pocket::SecurePocketFeature& feature) {
    auto coordinator = std::make_shared<std::unique_ptr<pocket::SecurePocketTransferCoordinator>>();
    return {
        .open = [&feature](const Url& url) { return feature.open(url); },
        .startSecureLinkUpload =
            [&machine, coordinator](const auto& files) {
                if (!*coordinator) {
                    *coordinator = std::make_unique<pocket::SecurePocketTransferCoordinator>(
                        pocket::TransferServices::of(machine));
                }
                (*coordinator)->startSecureLinkUpload(files);
            },
    };
}

} // namespace

// They start in the order of these lines: displays, display modes, maintenance, windows, input, audio, Wi-Fi, Safes,
// Secure Pocket, and last the Finder integration, whose requests may need any of the others.
FeatureList makeFeatures(const platform::Machine& machine, ui::Shell& shell) {
    FeatureList features;
    auto& displayControl = features.add<displays::DisplaysFeature>(QuitStep::displays, machine, shell).controller();
    features.add<displays::DisplayModesFeature>(QuitStep::other, machine, shell);
    features.add<maintenance::MaintenanceFeature>(QuitStep::other, machine, shell, displayControl,
                                                  relaunchAfterUpdate(machine, shell));
    features.add<windows::WindowsFeature>(QuitStep::windows, machine, shell, displayShortcuts(displayControl));
    features.add<input::InputFeature>(QuitStep::input, machine, shell);
    features.add<audio::AudioMixerFeature>(QuitStep::audio, machine, shell);
    features.add<wifi::WiFiFeature>(QuitStep::wifi, machine, shell);
    features.add<safes::SafesFeature>(QuitStep::other, machine, shell);
    auto& securePocket = features.add<pocket::SecurePocketFeature>(QuitStep::other, machine, shell);
    features.add<finder::FinderFeature>(QuitStep::finder, machine, shell, securePocketEntries(machine, securePocket));
    return features;
}

} // namespace parvex::app
