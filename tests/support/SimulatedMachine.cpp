#include "tests/support/SimulatedMachine.h"

namespace parvex::test {

namespace {

platform::Folders makeFolders(const TemporaryFolder& disk) {
    const Path home = disk.makeFolder("home");
    return {
        .home = home,
        .applicationSupport = home / "Library/Application Support",
        .applications = home / "Applications",
        .caches = home / "Library/Caches",
        .desktop = home / "Desktop",
        .temporary = disk.makeFolder("tmp"),
        .groupContainers = home / "Library/Group Containers",
        .displayOverrides = disk / "Library/Displays/Contents/Resources/Overrides",
    };
}

Value bundleInfo() {
    return Value::Object{
        {"CFBundleIdentifier", "com.vellomarco.ParvexPro"},
        {"CFBundleName", "Parvex Pro"},
        {"CFBundleDisplayName", "Parvex Pro"},
        {"CFBundleExecutable", "ParvexPro"},
        {"CFBundleShortVersionString", "1.0.0"},
        {"CFBundleVersion", "1"},
    };
}

} // namespace

SimulatedMachine::SimulatedMachine()
    : folders(makeFolders(disk)),
      bundle{folders.applications / "Parvex Pro.app", bundleInfo()},
      systemInfo{.operatingSystemVersion = "Simulated 1.0", .architecture = "x86_64", .preferredLanguages = {"en-US"}},
      services_{
          .bundle = bundle,
          .folders = folders,
          .systemInfo = systemInfo,
          .files = files,
          .scheduler = scheduler,
          .defaults = defaults,
          .notifications = notifications,
          .distributedNotifications = distributedNotifications,
          .systemLog = systemLog,
          .processes = processes,
          .dialogs = dialogs,
          .pasteboard = pasteboard,
          .workspace = workspace,
          .screens = screens,
          .applications = desktop,
          .windows = desktop,
          .windowList = desktop,
          .hotKeys = hotKeys,
          .overlays = overlays,
          .systemEvents = systemEvents,
          .desktopAppearance = desktopAppearance,
          .systemTray = systemTray,
          .displays = displays,
          .displayGamma = displayGamma,
          .displayBacklight = displayBacklight,
          .ddcBus = ddcBus,
          .keyboardBacklight = keyboardBacklight,
          .keyState = keyState,
          .power = power,
          .loginItem = loginItem,
          .displayConfigDaemon = displayConfigDaemon,
          .displayConfigConnection = displayConfigConnection,
          .permissions = permissions,
          .securityScopes = securityScopes,
          .audio = audio,
          .location = location,
          .wifiRadio = wifiRadio,
          .keychain = backgroundKeychain,
          .http = http,
          .openedUrls = openedUrls,
          .keyboard = keyboard,
          .inputEvents = inputEvents,
          .hidDevices = hidDevices,
      } {}

SimulatedMachine::~SimulatedMachine() = default;

} // namespace parvex::test
