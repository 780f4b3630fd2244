#pragma once

#include "platform/api/Workspace.h"

#include <memory>

class QWidget;

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

class CindralEscapeClosingWindow;

/// Opens a Privacy & Security pane of System Settings, and floats beside it with the steps to take there.
class PermissionGuidancePanel {
public:
    struct Guidance {
        std::string paneUrl;
        std::string title;
        std::vector<std::string> steps;

        /// For adding the application of that name to the Accessibility list.
        [[nodiscard]] static Guidance accessibility(std::string_view applicationName);
    };

    PermissionGuidancePanel(const platform::Screens& screens, platform::Workspace& workspace);
    ~PermissionGuidancePanel();

    /// Takes the place of the guidance shown before, and says so when the pane cannot be opened. Returns at once.
    void show(const Guidance& guidance);
    void close();

    /// Null until the first `show`.
    [[nodiscard]] QWidget* window() const;

private:
    const platform::Screens& screens_;
    platform::Workspace& workspace_;
    std::unique_ptr<CindralEscapeClosingWindow> window_;
};

} // namespace parvex::ui
