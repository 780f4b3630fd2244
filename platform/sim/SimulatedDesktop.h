#pragma once

#include "platform/api/Applications.h"
#include "platform/api/WindowList.h"
#include "platform/sim/SimulatedSystemEvents.h"
#include "platform/sim/SimulatedWorkspace.h"

#include <set>

namespace parvex::platform {

/// Other applications and their windows. What runs is the workspace's list; events arrive through the main queue.
class SimulatedDesktop final : public Applications, public Windows, public WindowList {
public:
    struct WindowState {
        Window handle{};
        int processIdentifier = 0;
        Rect frame;
        WindowKind kind = WindowKind::standard;
        bool isMinimized = false;
        bool hasNumber = true;
        bool refusesPosition = false;
        double shadow = 0; ///< how far its bounds in the window list reach beyond its frame
    };

    SimulatedDesktop(Queue& mainQueue, SimulatedWorkspace& workspace, SimulatedSystemEvents& systemEvents)
        : mainQueue_(mainQueue), workspace_(workspace), systemEvents_(systemEvents) {}

    /// In front and focused; its application is started when it does not run.
    Window open(int processIdentifier, const Rect& frame);
    void close(Window window);
    /// As the user would, by hand.
    void drag(Window window, const Rect& frame);
    /// Throws `std::logic_error` for a window that is gone.
    [[nodiscard]] WindowState& state(Window window);
    /// The focused window of the frontmost application.
    [[nodiscard]] std::optional<Window> activeWindow() const;
    [[nodiscard]] bool isObserved() const;

    [[nodiscard]] std::vector<Application> all() const override;
    [[nodiscard]] std::optional<Application> frontmost() const override;
    [[nodiscard]] bool isRunning(int processIdentifier) const override;
    void activate(int processIdentifier) override;
    bool hide(int processIdentifier) override;

    [[nodiscard]] WindowLookup windowOfApplication(int processIdentifier, WindowRole role) const override;
    [[nodiscard]] std::vector<Window> windowsOfApplication(int processIdentifier) const override;
    [[nodiscard]] std::optional<Rect> windowFrame(Window window) const override;
    [[nodiscard]] std::optional<WindowNumber> windowNumber(Window window) const override;
    [[nodiscard]] std::optional<WindowKind> windowKind(Window window) const override;
    [[nodiscard]] bool isWindowMinimized(Window window) const override;
    bool setSize(Window window, Size size) override;
    bool setPosition(Window window, Point position) override;
    void unminimize(Window window) override;
    void focus(Window window) override;
    void raise(Window window) override;
    Subscription observeApplication(int processIdentifier, EventHandler handler) override;
    Subscription observeWindow(Window window, EventHandler handler) override;

    [[nodiscard]] std::optional<WindowDescription> description(WindowNumber window) const override;
    [[nodiscard]] std::optional<Descriptions> windowsAbove(WindowNumber window) const override;
    [[nodiscard]] std::optional<Descriptions> onScreenWindows() const override;

    std::optional<int> frontmostProcess;
    std::set<int> hiddenProcesses;
    std::set<int> accessoryProcesses;
    /// Where an application's main window is not its focused one.
    std::map<int, Window> mainWindows;
    /// Entries of the window list that lie above all windows.
    Descriptions panels;

    /// "size" and "position", for every attempt.
    std::vector<std::string> writes;
    mutable int windowReadCount = 0; ///< questions to `Windows`
    mutable int descriptionCount = 0;
    mutable int listCount = 0;

private:
    [[nodiscard]] const WindowState* find(Window window) const;
    [[nodiscard]] const WindowState* read(Window window) const;
    [[nodiscard]] Application application(int processIdentifier) const;
    [[nodiscard]] Descriptions describeDownTo(std::optional<Window> window) const;
    void announce(SystemEvent event);
    void announce(Signal<WindowEvent>& signal, WindowEvent event);

    Queue& mainQueue_;
    SimulatedWorkspace& workspace_;
    SimulatedSystemEvents& systemEvents_;
    std::vector<WindowState> windows_; ///< front to back
    std::map<int, Window> focusedWindows_;
    std::map<int, Signal<WindowEvent>> applicationEvents_;
    std::map<Window, Signal<WindowEvent>> windowEvents_;
    WindowNumber lastNumber_ = 0;
    Lifetime lifetime_;
};

} // namespace parvex::platform
