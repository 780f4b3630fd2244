#pragma once

#include "libs/foundation/Geometry.h"
#include "tests/desktop/Control.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <list>

namespace parvex::test {

/// A desktop without a screen, for the built programs: an X server, a window manager without key bindings, a tray,
/// a message bus and a fresh home. Input is real; controls are found by the names that a screen reader would speak.
/// Whatever waits throws when it gives up, saying what was on screen and what the programs wrote.
class PrivateDesktop {
public:
    enum class Appearance { light, dark };
    enum class Tray { present, absent };
    enum class Session {
        openbox, ///< with trayer for a tray
        xfce,    ///< xfwm4 without its compositor, its settings store, and xfce4-panel with its Status Tray on top
        bare,    ///< no window manager, so that windows are never framed; trayer for a tray
    };
    enum class Launch {
        later, ///< as for a user who has seen what the first launch shows
        first,
    };

    struct Options {
        Appearance appearance = Appearance::light;
        Tray tray = Tray::present;
        Session session = Session::openbox;
        Launch launch = Launch::later;
        int scale = 1; ///< pixels a point; the screen has 1280 by 800 points
        /// The output, counted from 0, at whose top right the tray stands; beyond the first, that of a `DummyXorg`.
        int trayOutput = 0;
        /// A display that the test has started itself, in place of our own server.
        std::optional<std::string> display;
    };

    /// The status of a sanitized program whose sanitizer reported an error or a leak, which no program of ours uses;
    /// nothing in a build without the sanitizers.
    static const std::optional<int> sanitizerExitStatus;

    PrivateDesktop();
    explicit PrivateDesktop(Options options);
    ~PrivateDesktop();

    /// The "Parvex Pro.app" of this build, and the program in such a bundle.
    [[nodiscard]] static Path builtBundle();
    [[nodiscard]] static Path applicationProgram(const Path& bundle = builtBundle());

    [[nodiscard]] Path home() const { return folder_.path() / "home"; }
    [[nodiscard]] const PrivateSessionBus& bus() const { return bus_; }
    /// What programs are started with. A test may add to it.
    [[nodiscard]] Environment& environment() { return environment_; }

    /// Programs end with the desktop at the latest. An application that still runs then is asked to quit, as a signal
    /// asks it, first of all; the test fails unless it exits, without a sanitizer's report.
    ChildProcess& launch(const std::vector<std::string>& arguments);
    ChildProcess& launchApplication(std::vector<std::string> arguments = {});
    /// The application that holds this desktop's instance lock, such as the copy that a relaunch starts, taken in as
    /// one of the desktop's programs once the program that started it has gone. Its output is not kept.
    ChildProcess& adoptRunningApplication();
    /// Runs a program to its end and gives its output; it must succeed.
    std::string run(const std::vector<std::string>& arguments);
    /// As `run`, for a PulseAudio client such as `pactl` or `parec`, which gives up connecting when its server has not
    /// answered in 30 s, as PipeWire's PulseAudio side may not on a busy machine: nothing when it could not connect.
    /// A wait takes that for "not yet", and a step that could not connect was not taken.
    std::optional<std::string> runIfConnected(const std::vector<std::string>& arguments);
    /// Runs such a client again until it connects.
    std::string runConnected(const std::vector<std::string>& arguments);
    std::string xdotool(std::vector<std::string> arguments);
    /// Runs a program that changes the desktop and exits at once, such as `pactl move-sink-input`, until the change
    /// is seen: its server may answer before the change is made and drop it when the program leaves. PipeWire's
    /// PulseAudio side does so with the writes of a move or of a new default output. A failed run is repeated too.
    void changeUntilSeen(std::string_view what, const std::vector<std::string>& step,
                         const std::function<bool()>& isSeen);
    ChildProcess& startTray();
    /// The part of the screen that panels leave free, in pixels; without a window manager, which would say, the screen.
    [[nodiscard]] Rect workArea();
    /// Runs `xfconf-query` with these arguments, in a session of Xfce.
    void xfconfQuery(std::vector<std::string> arguments);
    /// All that the launched programs have written, the system log of our own included.
    [[nodiscard]] std::string output() const;

    /// The X identifier of the visible window of any program with exactly that title.
    [[nodiscard]] std::optional<std::string> findWindow(std::string_view title);
    std::string waitForWindow(std::string_view title);
    void waitForWindowToClose(std::string_view title);
    /// Starts a program whose one window takes any size, and which logs the clicks and keys that reach it.
    ChildProcess& launchWindow(const std::string& title, const std::string& geometry = "400x300+200+150");
    /// With the decorations, in pixels from the top left.
    [[nodiscard]] Rect frameOf(std::string_view title);
    /// The windows that the window manager keeps, from the bottom up, named as `findWindow` names them.
    [[nodiscard]] std::vector<std::string> stackingOrder();
    void waitForFrame(std::string_view title, const Rect& frame);
    /// Focuses the window and presses a key in it, such as "Escape" or "ctrl+w".
    void pressKey(std::string_view windowTitle, const std::string& key);

    /// Of every Qt program on the desktop.
    [[nodiscard]] std::vector<Control> controls() const;
    /// The control of that name, in a window unless told otherwise, once it has stopped moving.
    Control waitForControl(std::string_view name, Control::Place place = Control::Place::window);
    void click(const Control& control);
    /// Waits for it to be enabled, too.
    void click(std::string_view name);

    /// The application's icon in the tray, whichever kind of icon the tray has.
    Control waitForStatusItem();
    /// These move the pointer onto the icon, and click it with that button, once it is the window there.
    void pointAtStatusItem();
    void clickStatusItem(int button = 1);
    [[nodiscard]] bool isMenuOpen() const;
    /// Clicks the status item, unless the menu is open already.
    void openStatusMenu();
    /// Opens the status menu and clicks the rows one after another: `chooseFromStatusMenu({"Help", "About"})`.
    /// The last must close the menu or open a submenu; `click` serves for a control that leaves it open.
    void chooseFromStatusMenu(const std::vector<std::string>& rows);

    /// The whole screen as a PNG file.
    void saveScreenshot(const Path& file);
    /// Where PARVEX_SNAPSHOTS says, to be looked at; else with the desktop's files.
    [[nodiscard]] Path snapshotFolder() const;

    void waitUntil(std::string_view what, const std::function<bool()>& condition);

private:
    void prepareHome();
    void prepareXfce();
    void startServer();
    void startWindowManager();
    void startXfwm4();
    [[nodiscard]] bool hasTraySelection() const;
    [[nodiscard]] std::optional<Control> windowIcon();
    /// Moves the pointer onto the icon, and clicks it with the button if one is given, only while the icon is the
    /// window under the pointer; says whether it was.
    bool reach(const Control& icon, std::optional<int> button);
    Control waitForSettled(std::string_view what, const std::function<bool(const Control&)>& matches);
    [[nodiscard]] std::string diagnosis() const;

    Options options_;
    TemporaryFolder folder_;
    PrivateSessionBus bus_;
    Environment environment_;
    std::list<ChildProcess> programs_;
    std::vector<ChildProcess*> applications_;
};

} // namespace parvex::test
