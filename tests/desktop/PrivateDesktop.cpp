#include "tests/desktop/PrivateDesktop.h"

#include "libs/foundation/Text.h"
#include "platform/linux/core/UserFolders.h"
#include "tests/desktop/ProbeClient.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace parvex::test {
namespace {

/// The status of a program that a signal ended: 128 and its number.
constexpr int lowestSignalledStatus = 129;
constexpr int screenWidth = 1280;
constexpr int screenHeight = 800;
constexpr int trayWidth = 200;
constexpr int trayHeight = 24;

constexpr std::string_view windowManagerConfiguration = R"(<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
  <keyboard/>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

/// One panel along the top, whose Status Tray takes both kinds of icon, at the right end.
constexpr std::string_view xfcePanelChannel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="{}"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="26"/>{}
      <property name="plugin-ids" type="array"><value type="int" value="1"/><value type="int" value="2"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator"><property name="expand" type="bool" value="true"/></property>
    <property name="plugin-2" type="string" value="systray"/>
  </property>
</channel>
)";

/// The workspace keys of xfwm4, which Xfce binds as our Top Half and Bottom Half are.
constexpr std::string_view xfceShortcutsChannel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-keyboard-shortcuts" version="1.0">
  <property name="xfwm4" type="empty">
    <property name="custom" type="empty">
      <property name="override" type="bool" value="true"/>
      <property name="&lt;Primary&gt;&lt;Alt&gt;Up" type="string" value="up_workspace_key"/>
      <property name="&lt;Primary&gt;&lt;Alt&gt;Down" type="string" value="down_workspace_key"/>
    </property>
  </property>
</channel>
)";

constexpr std::string_view defaultsAfterFirstLaunch = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>parvexPro.didRunFirstLaunchPermissionsSetup</key><true/></dict></plist>
)";

/// What would lead a program back to the desktop or the files of whoever runs the tests.
constexpr std::array inheritedVariables = {
    "DESKTOP_SESSION",
    "LANGUAGE",
    "LC_ALL",
    "LC_MESSAGES",
    "PIPEWIRE_REMOTE",
    "PIPEWIRE_RUNTIME_DIR",
    "PULSE_SERVER",
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
    "SESSION_MANAGER",
    "WAYLAND_DISPLAY",
    "XAUTHORITY",
    "XDG_CACHE_HOME",
    "XDG_CONFIG_HOME",
    "XDG_CURRENT_DESKTOP",
    "XDG_DATA_DIRS",
    "XDG_DATA_HOME",
    "XDG_SESSION_TYPE",
    "XDG_STATE_HOME",
};

Path buildFolder() {
    return PARVEX_BUILD_FOLDER;
}

Path makeFolder(const Path& path) {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::optional<std::string> firstNumberLine(const std::string& output) {
    for (const std::string_view line : text::split(output, '\n', text::EmptyPieces::drop)) {
        if (text::parseInteger(line)) {
            return std::string(line);
        }
    }
    return std::nullopt;
}

std::string exactPattern(std::string_view title) {
    std::string pattern = "^";
    for (const char character : title) {
        if (std::string_view(R"(\.^$*+?()[]{}|)").find(character) != std::string_view::npos) {
            pattern += '\\';
        }
        pattern += character;
    }
    return pattern + '$';
}

/// The options that a sanitized program on the desktop is given, before those of whoever runs the tests, which win.
std::string sanitizerOptions(const char* variable, std::string_view ours) {
    const char* theirs = std::getenv(variable);
    return theirs == nullptr || *theirs == '\0' ? std::string(ours) : fmt::format("{}:{}", ours, theirs);
}

/// The process that holds a lock on the file, as the kernel lists it: "1: FLOCK ADVISORY WRITE 4242 fe:01:1234 0 EOF".
std::optional<int> holderOfLock(const Path& file) {
    struct stat status{};
    if (stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const std::string inode =
        fmt::format("{:02x}:{:02x}:{}", major(status.st_dev), minor(status.st_dev), status.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, holder, place;
        // A process that waits for the lock is listed after the holder, with an arrow.
        if (fields >> number >> kind >> mode >> access >> holder >> place && kind != "->" && place == inode) {
            const auto identifier = text::parseInteger(holder);
            return identifier ? std::optional(static_cast<int>(*identifier)) : std::nullopt;
        }
    }
    return std::nullopt;
}

/// From /proc/<process>/stat, whose second field, the program's name in parentheses, may hold anything.
std::optional<int> parentOf(int process) {
    std::ifstream file(fmt::format("/proc/{}/stat", process));
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    int parent = 0;
    return fields >> state >> parent ? std::optional(parent) : std::nullopt;
}

/// What follows the label in the output of xwininfo.
std::string fieldOf(const std::string& output, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex(label + R"(: +(\S+))"))) {
        throw std::runtime_error(fmt::format("There is no \"{}\" in: {}", label, output));
    }
    return match[1];
}

using XcbConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

XcbConnection connectTo(const Environment& environment) {
    const auto display = environment.find("DISPLAY");
    return {xcb_connect(display->second->c_str(), nullptr), xcb_disconnect};
}

/// The innermost window under the pointer, and its place on the screen.
struct WindowUnderPointer {
    xcb_window_t window = XCB_WINDOW_NONE;
    Rect frame;
};

std::optional<WindowUnderPointer> windowUnderPointer(xcb_connection_t* connection, xcb_window_t root) {
    WindowUnderPointer found{.window = root};
    for (xcb_window_t window = root; window != XCB_WINDOW_NONE;) {
        const XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr), std::free);
        if (!pointer) {
            return std::nullopt;
        }
        found.window = window;
        window = pointer->child;
    }
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, found.window), nullptr), std::free);
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, found.window, root, 0, 0),
                                        nullptr),
        std::free);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    found.frame = {double(origin->dst_x), double(origin->dst_y), double(geometry->width), double(geometry->height)};
    return found;
}

} // namespace

const std::optional<int> PrivateDesktop::sanitizerExitStatus =
    std::string_view(PARVEX_LEAK_SUPPRESSIONS).empty() ? std::nullopt : std::optional(86);

PrivateDesktop::PrivateDesktop() : PrivateDesktop(Options{}) {}

PrivateDesktop::PrivateDesktop(Options options)
    : options_(std::move(options)), bus_(folder_.path()), environment_(bus_.environment()) {
    // What the programs leave running as they exit becomes ours, to be ended and seen to end with the desktop.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        throw std::system_error(errno, std::generic_category(), "prctl");
    }
    prepareHome();
    startServer();
    startWindowManager();
    if (options_.tray == Tray::present) {
        startTray();
    }
}

PrivateDesktop::~PrivateDesktop() {
    // What the test has not ended itself quits as a user's would, with a report that the test fails for.
    for (ChildProcess* application : applications_) {
        if (!application->isRunning()) {
            continue;
        }
        application->signal(SIGTERM);
        const std::optional<int> status = application->wait();
        if (!status || *status == sanitizerExitStatus || *status >= lowestSignalledStatus) {
            ADD_FAILURE() << fmt::format(
                "The application ({}) {} as it was asked to quit:\n{}", application->identifier(),
                !status ? "still ran" : fmt::format("ended with {}", *status), application->log());
        }
    }
    // The server came first and must go last.
    while (!programs_.empty()) {
        programs_.pop_back();
    }
}

Path PrivateDesktop::builtBundle() {
    return buildFolder() / "Parvex Pro.app";
}

Path PrivateDesktop::applicationProgram(const Path& bundle) {
    return bundle / "Contents/MacOS/ParvexPro";
}

void PrivateDesktop::prepareHome() {
    for (const char* name : inheritedVariables) {
        environment_[name] = std::nullopt;
    }
    environment_["HOME"] = makeFolder(home());
    environment_["XDG_RUNTIME_DIR"] = makeFolder(folder_.path() / "run");
    environment_["TMPDIR"] = makeFolder(folder_.path() / "tmp");
    environment_["PARVEX_LOG_STDERR"] = "1";
    environment_["LANG"] = "C.UTF-8";
    environment_["QT_QPA_PLATFORM"] = "xcb";
    environment_["QT_SCALE_FACTOR"] = std::to_string(options_.scale);
    environment_["QT_PLUGIN_PATH"] = buildFolder() / "tests/desktop/plugins";
    environment_["QT_QPA_GENERIC_PLUGINS"] = "control-probe";
    environment_[probeFolderVariable] = makeFolder(folder_.path() / "probes");
    if (sanitizerExitStatus) {
        // Qt is built without frame pointers, where the quick unwinder stops: a leak inside Qt would show neither our
        // frames nor the Qt functions that the suppressions name. The full unwinder makes a desktop test about two
        // fifths slower. A report ends the program with a status of its own, where it would otherwise exit with 1,
        // as a failure of ours does.
        environment_["ASAN_OPTIONS"] =
            sanitizerOptions("ASAN_OPTIONS", fmt::format("fast_unwind_on_malloc=0:exitcode={}", *sanitizerExitStatus));
        environment_["LSAN_OPTIONS"] = sanitizerOptions(
            "LSAN_OPTIONS", fmt::format("suppressions={}:exitcode={}", PARVEX_LEAK_SUPPRESSIONS, *sanitizerExitStatus));
    }
    if (options_.appearance == Appearance::dark) {
        environment_[darkPaletteVariable] = "1";
    }
    if (options_.session == Session::xfce) {
        prepareXfce();
    }
    if (options_.launch == Launch::later) {
        std::ofstream(makeFolder(home() / ".config/parvex") / "com.vellomarco.ParvexPro.plist")
            << defaultsAfterFirstLaunch;
    }
}

void PrivateDesktop::prepareXfce() {
    const Path channels = makeFolder(home() / ".config/xfce4/xfconf/xfce-perchannel-xml");
    std::ofstream(channels / "xfce4-panel.xml") << fmt::format(
        fmt::runtime(xfcePanelChannel), options_.appearance == Appearance::dark,
        options_.trayOutput == 0
            ? std::string()
            : fmt::format(R"(<property name="output-name" type="string" value="DUMMY{}"/>)", options_.trayOutput));
    std::ofstream(channels / "xfce4-keyboard-shortcuts.xml") << xfceShortcutsChannel;
    environment_["XDG_CURRENT_DESKTOP"] = "XFCE";
}

void PrivateDesktop::startServer() {
    if (options_.display) {
        environment_["DISPLAY"] = options_.display;
        return;
    }
    const auto screen = fmt::format("{}x{}x24", screenWidth * options_.scale, screenHeight * options_.scale);
    const ChildProcess& server =
        launch({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp", "-noreset"});
    waitUntil("the X server", [&] { return server.log().ends_with('\n') && firstNumberLine(server.log()); });
    environment_["DISPLAY"] = ":" + *firstNumberLine(server.log());
}

void PrivateDesktop::startWindowManager() {
    if (options_.session == Session::xfce) {
        startXfwm4();
        return;
    }
    if (options_.session == Session::bare) {
        return;
    }
    const Path configuration = folder_.path() / "openbox.xml";
    const Path readyMark = folder_.path() / "openbox-is-ready";
    std::ofstream(configuration) << windowManagerConfiguration;
    launch({"openbox", "--sm-disable", "--config-file", configuration, "--startup",
            "touch " + text::shellQuoted(readyMark.string())});
    waitUntil("the window manager", [&] { return std::filesystem::exists(readyMark); });
}

void PrivateDesktop::startXfwm4() {
    // The settings store is started by the bus elsewhere; this bus starts nothing.
    launch({"/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"});
    waitUntil("the settings store", [this] { return bus_.hasService("org.xfce.Xfconf"); });
    launch({"xfwm4", "--compositor=off", "--sm-client-disable"});
    waitUntil("the window manager",
              [this] { return text::contains(run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}), "window id"); });
}

Rect PrivateDesktop::workArea() {
    if (options_.session == Session::bare) {
        const std::string size = xdotool({"getdisplaygeometry"});
        std::smatch match;
        if (!std::regex_search(size, match, std::regex(R"((\d+) (\d+))"))) {
            throw std::runtime_error("There is no screen size: " + size);
        }
        return {0, 0, std::stod(match[1]), std::stod(match[2])};
    }
    const std::string property = run({"xprop", "-root", "_NET_WORKAREA"});
    std::smatch match;
    if (!std::regex_search(property, match, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) {
        throw std::runtime_error("There is no work area: " + property);
    }
    const auto number = [&](int index) { return std::stod(match[index]); };
    return {number(1), number(2), number(3), number(4)};
}

void PrivateDesktop::xfconfQuery(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xfconf-query");
    run(arguments);
}

std::string PrivateDesktop::output() const {
    std::string text;
    for (const ChildProcess& program : programs_) {
        text += program.log();
    }
    return text;
}

ChildProcess& PrivateDesktop::startTray() {
    if (options_.session == Session::xfce) {
        ChildProcess& panel = launch({"xfce4-panel", "--disable-wm-check"});
        waitForWindow("xfce4-panel");
        // Its Status Tray offers both kinds of tray, each a moment after the panel stands.
        waitUntil("the tray's selection", [this] { return hasTraySelection(); });
        waitUntil("the host of status items", [this] {
            return text::contains(run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                       "string:org.kde.StatusNotifierWatcher"}),
                                  "boolean true") &&
                   text::contains(
                       run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                            "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                            "string:org.kde.StatusNotifierWatcher", "string:IsStatusNotifierHostRegistered"}),
                       "boolean true");
        });
        // The panel claims its edge once it stands there, and windows are kept below it from then on. One on a later
        // output leaves the work area of the whole screen as it is.
        if (options_.trayOutput == 0) {
            waitUntil("the panel's edge", [this] { return workArea().y > 0; });
        }
        return panel;
    }
    const char* color = options_.appearance == Appearance::dark ? "0x202022" : "0xececec";
    const std::string output = std::to_string(options_.trayOutput);
    ChildProcess& tray = launch({"trayer",
                                 "--edge",
                                 "top",
                                 "--align",
                                 "right",
                                 "--widthtype",
                                 "pixel",
                                 "--width",
                                 std::to_string(trayWidth * options_.scale),
                                 "--height",
                                 std::to_string(trayHeight * options_.scale),
                                 "--transparent",
                                 "true",
                                 "--alpha",
                                 "0",
                                 "--tint",
                                 color,
                                 "--SetPartialStrut",
                                 "true",
                                 "--monitor",
                                 output});
    waitForWindow("panel");
    return tray;
}

ChildProcess& PrivateDesktop::launch(const std::vector<std::string>& arguments) {
    const Path log = folder_.path() / fmt::format("{}.log", programs_.size());
    return programs_.emplace_back(arguments, ChildProcess::Options{.environment = environment_, .logFile = log});
}

ChildProcess& PrivateDesktop::launchApplication(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), applicationProgram());
    return *applications_.emplace_back(&launch(arguments));
}

ChildProcess& PrivateDesktop::adoptRunningApplication() {
    const std::optional<std::string>& display = environment_.at("DISPLAY");
    const Path lock = home() / ".local/share/ParvexPro/InstanceLocks" /
                      platform::sessionOfDisplay(display.value_or("")) / "com.vellomarco.ParvexPro.lock";
    std::optional<int> holder;
    waitUntil("the holder of the instance lock to be ours", [&] {
        holder = holderOfLock(lock);
        return holder && parentOf(*holder) == getpid();
    });
    return *applications_.emplace_back(&programs_.emplace_back(*holder));
}

std::string PrivateDesktop::run(const std::vector<std::string>& arguments) {
    ChildProcess program(arguments, {.environment = environment_, .logFile = folder_.path() / "run.log"});
    if (program.wait() != 0) {
        throw std::runtime_error(fmt::format("\"{}\" failed: {}", text::joined(arguments, " "), program.log()));
    }
    return program.log();
}

std::optional<std::string> PrivateDesktop::runIfConnected(const std::vector<std::string>& arguments) {
    ChildProcess program(arguments, {.environment = environment_, .logFile = folder_.path() / "run.log"});
    const bool hasSucceeded = program.wait() == 0;
    std::string said = program.log();
    if (hasSucceeded) {
        return said;
    }
    // The line that libpulse's clients write when the server refused them or never finished greeting them.
    constexpr std::string_view connectionFailure = "Connection failure: ";
    if (said.starts_with(connectionFailure) || text::contains(said, fmt::format("\n{}", connectionFailure))) {
        return std::nullopt;
    }
    throw std::runtime_error(fmt::format("\"{}\" failed: {}", text::joined(arguments, " "), said));
}

std::string PrivateDesktop::runConnected(const std::vector<std::string>& arguments) {
    std::optional<std::string> said;
    waitUntil(fmt::format("\"{}\" to connect", text::joined(arguments, " ")),
              [&] { return (said = runIfConnected(arguments)).has_value(); });
    return *said;
}

void PrivateDesktop::changeUntilSeen(std::string_view what, const std::vector<std::string>& step,
                                     const std::function<bool()>& isSeen) {
    // Time for a change that was not lost to be seen on a loaded machine. Taken again, a step asks for what is there.
    constexpr Seconds patience = 2s;
    std::optional<Instant> taken;
    std::string said;
    const bool isChanged = test::waitUntil([&] {
        if (!taken || Instant::clock::now() - *taken > patience) {
            ChildProcess program(step, {.environment = environment_, .logFile = folder_.path() / "run.log"});
            program.wait();
            said = program.log();
            taken = Instant::clock::now();
        }
        return isSeen();
    });
    if (!isChanged) {
        throw std::runtime_error(fmt::format("Gave up waiting for {}; \"{}\" said: {}\n{}", what,
                                             text::joined(step, " "), said, diagnosis()));
    }
}

std::string PrivateDesktop::xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return run(arguments);
}

std::optional<std::string> PrivateDesktop::findWindow(std::string_view title) {
    // The search dies when a window goes while it is looked at; only an empty failure means "none".
    std::string output;
    waitUntil("a window search", [&] {
        ChildProcess search({"xdotool", "search", "--onlyvisible", "--name", exactPattern(title)},
                            {.environment = environment_, .logFile = folder_.path() / "run.log"});
        const bool hasFound = search.wait() == 0;
        output = search.log();
        return hasFound || output.empty();
    });
    return firstNumberLine(output);
}

std::string PrivateDesktop::waitForWindow(std::string_view title) {
    std::optional<std::string> window;
    waitUntil(fmt::format("the window \"{}\"", title), [&] { return (window = findWindow(title)).has_value(); });
    return *window;
}

void PrivateDesktop::waitForWindowToClose(std::string_view title) {
    waitUntil(fmt::format("the window \"{}\" to close", title), [&] { return !findWindow(title); });
}

ChildProcess& PrivateDesktop::launchWindow(const std::string& title, const std::string& geometry) {
    ChildProcess& program = launch({"stdbuf", "-oL", "xev", "-name", title, "-geometry", geometry, "-bw", "0", "-event",
                                    "button", "-event", "keyboard"});
    xdotool({"windowactivate", "--sync", waitForWindow(title)});
    return program;
}

Rect PrivateDesktop::frameOf(std::string_view title) {
    const std::string window = waitForWindow(title);
    const std::string family = run({"xwininfo", "-children", "-id", window});
    const std::string parent = fieldOf(family, "Parent window id");
    const std::string facts = run({"xwininfo", "-id", parent == fieldOf(family, "Root window id") ? window : parent});
    const auto number = [&](const std::string& label) { return std::stod(fieldOf(facts, label)); };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

std::vector<std::string> PrivateDesktop::stackingOrder() {
    const std::string property = run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
    std::vector<std::string> windows;
    static const std::regex identifier("0x[0-9a-f]+");
    for (auto match = std::sregex_iterator(property.begin(), property.end(), identifier);
         match != std::sregex_iterator(); ++match) {
        windows.push_back(std::to_string(text::parseInteger(match->str().substr(2), 16).value()));
    }
    return windows;
}

void PrivateDesktop::waitForFrame(std::string_view title, const Rect& frame) {
    const auto text = [](const Rect& rect) {
        return fmt::format("{}x{}+{}+{}", rect.width, rect.height, rect.x, rect.y);
    };
    if (!test::waitUntil([&] { return frameOf(title) == frame; })) {
        throw std::runtime_error(
            fmt::format("\"{}\" is at {}, not at {}.\n{}", title, text(frameOf(title)), text(frame), diagnosis()));
    }
}

void PrivateDesktop::pressKey(std::string_view windowTitle, const std::string& key) {
    xdotool({"windowactivate", "--sync", waitForWindow(windowTitle)});
    xdotool({"key", key});
}

std::vector<Control> PrivateDesktop::controls() const {
    return probeControls(folder_.path() / "probes");
}

Control PrivateDesktop::waitForControl(std::string_view name, Control::Place place) {
    return waitForSettled(fmt::format("\"{}\"", name),
                          [&](const Control& control) { return control.place == place && control.name == name; });
}

void PrivateDesktop::click(const Control& control) {
    // A menu takes a click only after it has seen the pointer move in it.
    const int x = control.x + control.width / 2;
    const std::string y = std::to_string(control.y + control.height / 2);
    xdotool({"mousemove", std::to_string(x - 1), y, "mousemove", std::to_string(x), y, "click", "1"});
}

void PrivateDesktop::click(std::string_view name) {
    click(waitForSettled(fmt::format("an enabled \"{}\"", name), [&](const Control& control) {
        return control.place == Control::Place::window && control.name == name && control.isEnabled;
    }));
}

bool PrivateDesktop::hasTraySelection() const {
    const XcbConnection connection = connectTo(environment_);
    constexpr std::string_view name = "_NET_SYSTEM_TRAY_S0";
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection.get(),
            xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
        std::free);
    if (!atom) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), atom->atom), nullptr),
        std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

std::optional<Control> PrivateDesktop::windowIcon() {
    // A window that the application draws itself, classed by its name, which the probe does not see. The listing
    // fails when a window goes while it is read, and the caller asks again.
    ChildProcess listing({"xwininfo", "-root", "-tree"},
                         {.environment = environment_, .logFile = folder_.path() / "run.log"});
    if (listing.wait() != 0) {
        return std::nullopt;
    }
    const std::string tree = listing.log();
    static const std::regex line(
        R"rx(\("Parvex Pro" "Parvex Pro"\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+))rx");
    for (auto match = std::sregex_iterator(tree.begin(), tree.end(), line); match != std::sregex_iterator(); ++match) {
        const auto number = [&](int index) { return std::stoi((*match)[index]); };
        const Control icon{
            .place = Control::Place::tray, .x = number(3), .y = number(4), .width = number(1), .height = number(2)};
        if (icon.width <= 128 && icon.height <= 128) {
            return icon;
        }
    }
    return std::nullopt;
}

Control PrivateDesktop::waitForStatusItem() {
    // Until the tray has taken it in, the icon is a window in a corner of the screen, or partly beyond its edge. A
    // server of our own has one screen; another may have several side by side, with the tray on any of them.
    const int width =
        options_.display ? std::stoi(fieldOf(run({"xwininfo", "-root"}), "Width")) : screenWidth * options_.scale;
    const auto isInTray = [width](const Control& control) {
        return control.place == Control::Place::tray && control.x > 0 && control.y >= 0 &&
               control.x + control.width <= width;
    };
    std::optional<Control> found;
    waitUntil("the status item", [&] {
        auto shown = controls();
        if (const auto icon = windowIcon()) {
            shown.push_back(*icon);
        }
        const auto match = std::ranges::find_if(shown, isInTray);
        const auto former = std::exchange(found, match != shown.end() ? std::optional(*match) : std::nullopt);
        return found && found == former;
    });
    return *found;
}

bool PrivateDesktop::isMenuOpen() const {
    return std::ranges::count(controls(), Control::Place::menu, &Control::place) > 0;
}

void PrivateDesktop::pointAtStatusItem() {
    waitUntil("the status item under the pointer", [&] { return reach(waitForStatusItem(), std::nullopt); });
}

void PrivateDesktop::clickStatusItem(int button) {
    waitUntil("the status item under the pointer", [&] { return reach(waitForStatusItem(), button); });
}

bool PrivateDesktop::reach(const Control& icon, std::optional<int> button) {
    // A tray shows a new icon at once where it has room and moves it a moment later: xfce4-panel where the empty
    // tray ended, until it has made room for the icon; trayer in its window, before it moves that to its edge. Two
    // looks at the screen cannot tell such a place from the last, and a click there goes to whatever comes to lie
    // under it. So the pointer goes to the icon with the server held, and the button is pressed, still held, only
    // where the icon is the window under the pointer; otherwise the caller looks for the icon again.
    const XcbConnection connection = connectTo(environment_);
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto x = static_cast<std::int16_t>(icon.x + icon.width / 2);
    const auto y = static_cast<std::int16_t>(icon.y + icon.height / 2);
    xcb_grab_server(c);
    // A menu takes a click only after it has seen the pointer move in it.
    for (const std::int16_t each : {static_cast<std::int16_t>(x - 1), x}) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, each, y, 0);
    }
    const auto under = windowUnderPointer(c, root);
    const bool isOnIcon = under && under->window != root &&
                          under->frame == Rect{double(icon.x), double(icon.y), double(icon.width), double(icon.height)};
    if (isOnIcon && button) {
        const auto detail = static_cast<std::uint8_t>(*button);
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    xcb_ungrab_server(c);
    // A round trip, so that all of it has been done once this returns.
    const XcbReply<xcb_get_input_focus_reply_t> done(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                                     std::free);
    return isOnIcon && done;
}

void PrivateDesktop::openStatusMenu() {
    if (!isMenuOpen()) {
        clickStatusItem();
        waitUntil("the status menu", [this] { return isMenuOpen(); });
    }
}

void PrivateDesktop::chooseFromStatusMenu(const std::vector<std::string>& rows) {
    openStatusMenu();
    std::string menuTitle;
    for (const std::string& row : rows) {
        click(waitForSettled(fmt::format("the enabled row \"{}\"", row), [&](const Control& control) {
            return control.place == Control::Place::menu && control.windowTitle == menuTitle && control.name == row &&
                   control.isEnabled;
        }));
        menuTitle = row;
    }
    waitUntil("the menu to take the click", [&] {
        auto shown = controls();
        std::erase_if(shown, [](const Control& control) { return control.place != Control::Place::menu; });
        return shown.empty() || std::ranges::count(shown, menuTitle, &Control::windowTitle) > 0;
    });
}

void PrivateDesktop::saveScreenshot(const Path& file) {
    run({"import", "-silent", "-window", "root", "png:" + file.string()});
}

Path PrivateDesktop::snapshotFolder() const {
    const char* folder = std::getenv("PARVEX_SNAPSHOTS");
    return folder != nullptr ? Path(folder) : home();
}

void PrivateDesktop::waitUntil(std::string_view what, const std::function<bool()>& condition) {
    if (!test::waitUntil(condition)) {
        throw std::runtime_error(fmt::format("Gave up waiting for {}.\n{}", what, diagnosis()));
    }
}

Control PrivateDesktop::waitForSettled(std::string_view what, const std::function<bool(const Control&)>& matches) {
    std::optional<Control> found;
    waitUntil(what, [&] {
        // The last match is the innermost: a button rather than the window or the label that shares its name.
        const auto shown = controls();
        const auto match = std::find_if(shown.rbegin(), shown.rend(), matches);
        const auto former = std::exchange(found, match != shown.rend() ? std::optional(*match) : std::nullopt);
        return found && found == former;
    });
    return *found;
}

std::string PrivateDesktop::diagnosis() const {
    std::string text = "On screen:\n";
    for (const Control& control : controls()) {
        if (!control.name.empty()) {
            text += fmt::format("  [{}] {}\n", control.windowTitle, control.name);
        }
    }
    return text + "Output:\n" + output();
}

} // namespace parvex::test
