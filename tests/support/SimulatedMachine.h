#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"
#include "platform/api/Machine.h"
#include "platform/api/SystemInfo.h"
#include "platform/sim/SimulatedAudioSystem.h"
#include "platform/sim/SimulatedDdcBus.h"
#include "platform/sim/SimulatedDefaultsSuites.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedDesktopAppearance.h"
#include "platform/sim/SimulatedDialogs.h"
#include "platform/sim/SimulatedDisplayBacklight.h"
#include "platform/sim/SimulatedDisplayConfigConnection.h"
#include "platform/sim/SimulatedDisplayGamma.h"
#include "platform/sim/SimulatedDisplays.h"
#include "platform/sim/SimulatedDistributedNotifications.h"
#include "platform/sim/SimulatedHidDevices.h"
#include "platform/sim/SimulatedHotKeys.h"
#include "platform/sim/SimulatedHttp.h"
#include "platform/sim/SimulatedInputEvents.h"
#include "platform/sim/SimulatedKeyState.h"
#include "platform/sim/SimulatedKeyboard.h"
#include "platform/sim/SimulatedKeyboardBacklight.h"
#include "platform/sim/SimulatedKeychain.h"
#include "platform/sim/SimulatedLocation.h"
#include "platform/sim/SimulatedOpenedUrls.h"
#include "platform/sim/SimulatedOverlays.h"
#include "platform/sim/SimulatedPasteboard.h"
#include "platform/sim/SimulatedPermissions.h"
#include "platform/sim/SimulatedPower.h"
#include "platform/sim/SimulatedProcesses.h"
#include "platform/sim/SimulatedRegisteredService.h"
#include "platform/sim/SimulatedScheduler.h"
#include "platform/sim/SimulatedScreens.h"
#include "platform/sim/SimulatedSecurityScopes.h"
#include "platform/sim/SimulatedSystemEvents.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "platform/sim/SimulatedSystemTray.h"
#include "platform/sim/SimulatedWiFiRadio.h"
#include "platform/sim/SimulatedWorkspace.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TemporaryFolder.h"

namespace parvex::test {

/// A whole machine for one test: simulated services, and real files in a temporary folder. The home and the temporary
/// folder exist; the other folders and the bundle are only paths until something creates them.
class SimulatedMachine {
public:
    SimulatedMachine();
    ~SimulatedMachine();

    [[nodiscard]] const platform::Machine& services() const { return services_; }

    TemporaryFolder disk; ///< holds all of `folders`, and has room for the test's own files
    platform::Folders folders;
    platform::Bundle bundle; ///< "Parvex Pro" 1.0.0 (1), in `folders.applications`
    platform::SystemInfo systemInfo;
    FaultySystemCalls systemCalls;
    FileSystem files{systemCalls};
    platform::SimulatedSystemLog systemLog;
    platform::SimulatedScheduler scheduler;
    platform::SimulatedDefaultsSuites defaults;
    platform::NotificationCenter notifications;
    platform::SimulatedDistributedNotifications distributedNotifications{scheduler};
    platform::SimulatedProcesses processes;
    platform::SimulatedDialogs dialogs;
    platform::SimulatedPasteboard pasteboard;
    platform::SimulatedWorkspace workspace{scheduler};
    platform::SimulatedSystemEvents systemEvents;
    platform::SimulatedDesktopAppearance desktopAppearance;
    platform::SimulatedSystemTray systemTray;
    platform::SimulatedDisplays displays;
    platform::SimulatedDisplayGamma displayGamma;
    platform::SimulatedDisplayBacklight displayBacklight{displays};
    platform::SimulatedDdcBus ddcBus;
    platform::SimulatedKeyboardBacklight keyboardBacklight;
    platform::SimulatedKeyState keyState;
    platform::SimulatedPower power;
    platform::SimulatedScreens screens;
    platform::SimulatedDesktop desktop{scheduler, workspace, systemEvents};
    platform::SimulatedHotKeys hotKeys;
    platform::SimulatedOverlays overlays;
    platform::SimulatedRegisteredService loginItem;
    platform::SimulatedRegisteredService displayConfigDaemon;
    platform::SimulatedDisplayConfigConnection displayConfigConnection;
    platform::SimulatedPermissions permissions;
    platform::SimulatedSecurityScopes securityScopes;
    platform::SimulatedAudioSystem audio{scheduler};
    platform::SimulatedLocation location{scheduler};
    platform::SimulatedWiFiRadio wifiRadio;
    platform::SimulatedKeychain keychain;
    platform::BackgroundKeychain backgroundKeychain{scheduler, keychain}; ///< what `services` hands out
    platform::SimulatedHttp http;
    platform::SimulatedOpenedUrls openedUrls;
    platform::SimulatedKeyboard keyboard;
    platform::SimulatedInputEvents inputEvents{scheduler};
    platform::SimulatedHidDevices hidDevices{scheduler};

private:
    platform::Machine services_;
};

} // namespace parvex::test
