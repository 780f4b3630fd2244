#pragma once

#include "ParvexPro/displays/BlackoutTriggers.h"
#include "ParvexPro/displays/GammaBeneathDim.h"
#include "ParvexPro/displays/SoftwareAdjustments.h"
#include "ParvexPro/displays/SystemActions.h"
#include "ParvexPro/displays/TemporaryDim.h"
#include "libs/system-integration/DisplayServicesBrightness.h"
#include "platform/api/Machine.h"

namespace parvex::displays {

/// Display control as the menu, the hot keys and the bug report see it. Above all it keeps the built-in display dark
/// while that mirrors an external one. Nothing throws: outcomes show in the status lines. Main thread only.
class BlackoutController {
public:
    struct Services {
        platform::Scheduler& scheduler;
        platform::Defaults& defaults;
        platform::Displays& displays;
        platform::DisplayBacklight& backlight;
        platform::DisplayGamma& gamma;
        platform::DdcBus& ddcBus;
        platform::SystemEvents& systemEvents;
        platform::Power& power;
        platform::KeyState& keyState;
        platform::Workspace& workspace;
        platform::RegisteredService& loginItem;
        KeyCatcherWindows& keyCatcherWindows;
        DisplayLog log;

        /// For the feature's constructor; the diagnostic log is the one that the application shares.
        [[nodiscard]] static Services of(const platform::Machine& machine, KeyCatcherWindows& keyCatcherWindows,
                                         LocalDiagnosticLog& diagnosticLog);
    };

    explicit BlackoutController(const Services& services);

    /// Puts the stored mirroring preference in force and begins to watch the system.
    void start();
    /// Stops watching, and undoes the dim, the gamma changes and the blackout.
    void stop(std::string_view reason);

    [[nodiscard]] bool enabled() const { return context_.state.enabled.get(); }
    [[nodiscard]] bool startAtLogin() const { return context_.state.startAtLogin.get(); }
    [[nodiscard]] const std::string& status() const { return context_.state.status.get(); }
    [[nodiscard]] const std::string& detailStatus() const { return context_.state.detailStatus.get(); }
    [[nodiscard]] bool isBlackedOut() const { return context_.state.isBlackedOut.get(); }
    [[nodiscard]] bool isMirroringBuiltInToExternal() const {
        return context_.state.isMirroringBuiltInToExternal.get();
    }
    [[nodiscard]] bool isTemporaryDisplayDimmed() const { return context_.state.isTemporaryDisplayDimmed.get(); }
    [[nodiscard]] double softwareBrightness() const { return context_.state.softwareBrightness.get(); }
    [[nodiscard]] double softwareContrast() const { return context_.state.softwareContrast.get(); }
    [[nodiscard]] std::string softwareBrightnessPercent() const;
    [[nodiscard]] std::string softwareContrastPercent() const;
    /// The handler is called whenever one of the values above has changed.
    [[nodiscard]] std::vector<Subscription> subscribe(const std::function<void()>& handler) const;

    void setEnabled(bool isEnabled);
    void setStatus(std::string text) { context_.state.status.set(std::move(text)); }
    void setDetailStatus(std::string text) { context_.state.detailStatus.set(std::move(text)); }

    /// To the opposite of what it is now, which becomes the preference for the next launch.
    void toggleBuiltInMirroring();
    /// While the system settles the last switch, a further one is ignored.
    [[nodiscard]] bool isMenuMirrorTransitionActive() const { return mirroring_.isInTransition(); }
    void dimActiveDisplaysUntilKeyPress() { dim_.dimActiveDisplaysUntilKeyPress(); }
    void sleepNow();

    [[nodiscard]] SoftwareAdjustments& adjustments() { return adjustments_; }
    [[nodiscard]] const SoftwareAdjustments& adjustments() const { return adjustments_; }
    [[nodiscard]] SystemActions& systemActions() { return systemActions_; }
    [[nodiscard]] DisplaySnapshot builtInMirroringState() const { return context_.displays.builtInMirroringState(); }

    /// Logs the whole state, for a bug report to carry.
    void logManualDiagnostics(std::string_view reason);

private:
    Services services_;
    DisplayServicesBrightness brightness_{services_.backlight};
    DisplayContext context_{services_.scheduler, DisplayManager(services_.displays), brightness_, services_.log,
                            DisplayState()};
    WakeCycle wake_{context_, services_.power};
    BuiltInRestore restore_{context_};
    BlackoutPass pass_{context_, wake_, restore_};
    BlackoutRetries retries_{context_, services_.power, wake_, pass_};
    BuiltInMirroring mirroring_{context_, services_.displays, services_.defaults, retries_, restore_};
    TemporaryDim dim_{context_, services_.gamma, services_.keyCatcherWindows, services_.keyState};
    GammaBeneathDim gammaBeneathDim_{services_.gamma, dim_};
    SoftwareAdjustments adjustments_{context_, gammaBeneathDim_, services_.ddcBus};
    SystemActions systemActions_{context_, services_.power, services_.workspace, services_.loginItem};
    std::optional<BlackoutTriggers> triggers_;
};

} // namespace parvex::displays
