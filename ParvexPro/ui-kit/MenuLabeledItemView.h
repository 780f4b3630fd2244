#pragma once

#include "ParvexPro/ui-kit/MenuActionButton.h"
#include "ParvexPro/ui-kit/MenuItemView.h"
#include "ParvexPro/ui-kit/MenuSlider.h"

namespace parvex::ui {

/// A title and a value above a slider. While the row is highlighted the left and right arrows move the slider, and
/// Return or Space presses its first button. The menu stays open throughout.
class MenuLabeledItemView : public MenuItemView {
public:
    MenuLabeledItemView(const QString& title, ValueRange range, ValueText valueText, ValueHandler onChange);

    /// Never calls back, and leaves a drag alone.
    void setValue(double value);
    [[nodiscard]] double value() const { return slider_->realValue(); }

    /// Shown in place of the value until it is emptied again: "Muted", "Unavailable".
    void setStatusText(const QString& text);
    /// What stands at the trailing edge now.
    [[nodiscard]] QString valueText() const;

    [[nodiscard]] MenuSlider& slider() const { return *slider_; }
    /// Appends a button after the slider.
    MenuActionButton* addButton(const QString& title, std::string_view symbol, Handler handler);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool handleKey(QKeyEvent& event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeControls();

    ValueText valueText_;
    QString statusText_;
    MenuSlider* slider_;
    std::vector<MenuActionButton*> buttons_;
};

} // namespace parvex::ui
