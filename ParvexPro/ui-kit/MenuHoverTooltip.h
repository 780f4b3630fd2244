#pragma once

#include "platform/api/Defaults.h"
#include "platform/api/Scheduler.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

/// The tool tip panel that custom menu rows share, made on first use. Qt's own tips do not show over a menu's rows
/// of an application that is not active.
class MenuHoverTooltip : public QObject {
public:
    MenuHoverTooltip(const platform::Screens& screens, platform::Scheduler& scheduler,
                     const platform::Defaults& defaults);
    ~MenuHoverTooltip() override;

    /// Shows the text near the row after the initial tool-tip delay. Nothing changes for an empty text, or while the
    /// owner is this row or a view inside it.
    void scheduleShow(const QString& text, QWidget& row);
    /// The same below a place that no row of ours covers, in the toolkit's coordinates: the icon in the tray.
    void scheduleShow(const QString& text, const QRect& place);
    void hide();

    /// The row whose tool tip is shown or scheduled.
    [[nodiscard]] QWidget* owner() const { return owner_; }
    /// Empty while the panel is not on screen.
    [[nodiscard]] QString shownText() const;

private:
    [[nodiscard]] Seconds initialDelay() const;
    void show(const QString& text, QPoint below);

    const platform::Screens& screens_;
    platform::Scheduler& scheduler_;
    const platform::Defaults& defaults_;
    QPointer<QWidget> owner_;
    std::unique_ptr<QLabel> panel_;
    platform::Timer timer_;
};

} // namespace parvex::ui
