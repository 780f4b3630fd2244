#pragma once

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/Layouts.h"

#include <QWidget>

#include <optional>

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

/// The window of settings and other small tasks. Escape and Command-period close it, and Return presses its default
/// button. Closing only hides it, and never ends the application.
class CindralEscapeClosingWindow : public QWidget {
public:
    enum class Sizing {
        fitsContent, ///< as large as given, and larger whenever the content needs it; the user cannot resize it
        resizable,
    };

    /// A height of 0 leaves the height to the content.
    CindralEscapeClosingWindow(const platform::Screens& screens, const QString& title, QSize contentSize,
                               Sizing sizing = Sizing::fitsContent);

    /// Fills the window, inside the usual margins. Called once.
    void setContent(LayoutItem content);

    enum class Placement {
        centredTheFirstTime, ///< and afterwards where it was
        centred,
    };

    /// Shows the window in front and activates it, centred on the screen that the pointer is on as the placement says.
    void present(Placement placement = Placement::centredTheFirstTime);

    /// A "Done" button that closes this window and answers Return.
    [[nodiscard]] QWidget* doneButton();

    /// Called however the window is closed.
    Handler onClose;

protected:
    /// Where the window is placed.
    [[nodiscard]] const platform::Screens& screens() const { return screens_; }

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Gives the size that the window now has.
    QSize fitToContent();
    /// Once the window manager has framed it as it comes up, the window is fitted to the frame's real height, and the
    /// frame is moved to lie in the area that panels leave free.
    void keepInsideWorkArea();
    [[nodiscard]] int decorationHeight() const;

    const platform::Screens& screens_;
    QSize contentSize_;
    Sizing sizing_;
    bool wasPresented_ = false;
    bool isBeingPlaced_ = false;   ///< from coming up until the window manager has framed it where it belongs
    std::optional<QPoint> centre_; ///< where the frame is centred while it is placed
    bool isRefitting_ = false;
    int placementsLeft_ = 0; ///< moves still made while it is placed, for a window manager that has other ideas
};

} // namespace parvex::ui
