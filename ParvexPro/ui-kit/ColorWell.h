#pragma once

#include <QPushButton>

#include <functional>

class QColorDialog;

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::ui {

/// Shows a colour, and when pressed opens a colour panel beside itself. The panel reports each change at once;
/// Escape closes it and keeps the colour, and it goes with the well's window.
class ColorWell : public QPushButton {
public:
    ColorWell(const platform::Screens& screens, std::function<void(const QColor&)> onChange);

    [[nodiscard]] const QColor& color() const { return color_; }
    /// Never calls back.
    void setColor(const QColor& color);

    /// To the right of the well, else to its left, else wherever it fits.
    [[nodiscard]] static QRect panelFrame(const QRect& well, QSize panel, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openPanel();

    const platform::Screens& screens_;
    std::function<void(const QColor&)> onChange_;
    QColor color_ = Qt::black;
    QColorDialog* panel_ = nullptr;
};

} // namespace parvex::ui
