#pragma once

namespace parvex {
class FileSystem;
} // namespace parvex

namespace parvex::platform {

class Applications;
class AudioSystem;
struct Bundle;
class DdcBus;
class DefaultsSuites;
class DesktopAppearance;
class Dialogs;
class DisplayBacklight;
class DisplayConfigConnection;
class DisplayGamma;
class Displays;
class DistributedNotifications;
struct Folders;
class HotKeys;
class HidDevices;
class Http;
class InputEvents;
class Keyboard;
class KeyboardBacklight;
class Keychain;
class KeyState;
class Location;
class NotificationCenter;
class OpenedUrls;
class Overlays;
class Pasteboard;
class Permissions;
class Power;
class Processes;
class RegisteredService;
class Scheduler;
class Screens;
class SecurityScopes;
class SystemEvents;
struct SystemInfo;
class SystemLog;
class SystemTray;
class WindowList;
class Windows;
class WiFiRadio;
class Workspace;

/// Every service of one machine, real or simulated. Only the code that puts the application together (the shell,
/// and the constructor of each `Feature`) sees it whole; every other class is handed just what it uses.
struct Machine {
    const Bundle& bundle;
    const Folders& folders;
    const SystemInfo& systemInfo;
    FileSystem& files;
    Scheduler& scheduler;
    DefaultsSuites& defaults;
    NotificationCenter& notifications;
    DistributedNotifications& distributedNotifications;
    SystemLog& systemLog;
    Processes& processes;
    Dialogs& dialogs;
    Pasteboard& pasteboard;
    Workspace& workspace;
    Screens& screens;
    Applications& applications;
    Windows& windows;
    WindowList& windowList;
    HotKeys& hotKeys;
    Overlays& overlays;
    SystemEvents& systemEvents;
    DesktopAppearance& desktopAppearance;
    SystemTray& systemTray;
    Displays& displays;
    DisplayGamma& displayGamma;
    DisplayBacklight& displayBacklight;
    DdcBus& ddcBus;
    KeyboardBacklight& keyboardBacklight;
    KeyState& keyState;
    Power& power;
    RegisteredService& loginItem;
    RegisteredService& displayConfigDaemon;
    DisplayConfigConnection& displayConfigConnection;
    Permissions& permissions;
    SecurityScopes& securityScopes;
    AudioSystem& audio;
    Location& location;
    WiFiRadio& wifiRadio;
    Keychain& keychain;
    Http& http;
    OpenedUrls& openedUrls;
    Keyboard& keyboard;
    InputEvents& inputEvents;
    HidDevices& hidDevices;
};

} // namespace parvex::platform
