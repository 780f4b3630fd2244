#pragma once

#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"

class QProgressBar;

namespace parvex::maintenance {

/// Puts a window above those of other applications and gives it the focus. One that was hidden is centred.
void raiseToFront(const platform::Screens& screens, QWidget& window);

/// What the windows of the updater share: they stay on top, and show their items in one centred column.
class FloatingUpdateWindow : public ui::CindralEscapeClosingWindow {
public:
    /// A height of 0 leaves the height to the content.
    FloatingUpdateWindow(const platform::Screens& screens, const QString& title, int height);

protected:
    /// Called once. Labels take the whole width, and everything else its own.
    void setCenteredContent(const std::vector<QWidget*>& items);
    /// Indeterminate, until it is given a range.
    [[nodiscard]] QProgressBar* makeProgressBar() const;
};

} // namespace parvex::maintenance
