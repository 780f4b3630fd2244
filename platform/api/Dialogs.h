#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Path.h"
#include "libs/foundation/Signal.h"

#include <optional>
#include <vector>

namespace parvex::platform {

/// A line of input in an alert.
struct AlertField {
    std::string label; ///< may be empty
    std::string placeholder;
    std::string text;
    bool isSecure = false;
    int width = 360;
    std::optional<int> labelWidth; ///< with one, the label stands beside the field and not above it
};

struct Alert {
    enum class Style { informational, warning, critical };
    enum class Placement {
        centered,
        floating, ///< centred, and above the windows of other applications
        nearPointer,
        sheet, ///< on our active window when there is one, else centred
    };

    std::string title;
    std::string message;
    Style style = Style::informational;
    /// Return answers the first; Escape and closing the window answer the last. None stands for one "OK".
    std::vector<std::string> buttons;
    Placement placement = Placement::centered;

    std::vector<AlertField> fields;
    std::string note;      ///< small print below the fields
    std::string errorText; ///< a red line below the fields
};

struct AlertAnswer {
    /// The index of the button; absent when the program dismissed the alert.
    std::optional<std::size_t> button;
    std::vector<std::string> fields;

    [[nodiscard]] bool isFirstButton() const { return button == 0; }
};

/// An alert that is on screen, for the flows that count down or withdraw it.
class RunningAlert : public Interface {
public:
    virtual void setMessage(std::string_view message) = 0;
    virtual void dismiss() = 0;
};

/// What the open and the save panel have in common.
struct FilePanel {
    enum class Choice { files, folders, filesAndFolders, applications };

    std::string title;
    std::string message;
    std::string prompt; ///< the confirming button
    std::optional<Path> folder;
    std::vector<std::string> allowedExtensions; ///< none allows all

    Choice choice = Choice::files; ///< when saving, `folders` also accepts the name of an existing folder
    bool allowsMultiple = false;   ///< when opening
    std::string name;              ///< when saving
};

/// Modal questions to the user. Main thread only. Each call brings the application forward and returns with the
/// answer; timers and posted tasks keep running meanwhile, so the caller may be re-entered. Quitting dismisses them.
class Dialogs : public Interface {
public:
    /// Called as the alert appears. What it returns, usually a timer, is ended before the alert goes.
    using WhileShown = std::function<Subscription(RunningAlert&)>;

    AlertAnswer run(const Alert& alert) { return run(alert, nullptr); }
    virtual AlertAnswer run(const Alert& alert, const WhileShown& whileShown) = 0;

    /// Empty when cancelled.
    [[nodiscard]] virtual std::vector<Path> chooseToOpen(const FilePanel& panel) = 0;
    /// With an allowed extension added when it was missing. The user has agreed to replace a file of that final name.
    [[nodiscard]] virtual std::optional<Path> chooseToSave(const FilePanel& panel) = 0;
};

} // namespace parvex::platform
