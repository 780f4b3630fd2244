#pragma once

#include "ParvexPro/ui-kit/Appearance.h"
#include "ParvexPro/ui-kit/MenuItemView.h"

namespace parvex::ui {

/// A line that only informs, and that the arrow keys pass over. However long its title, it is cut short rather than
/// widening the menu.
class MenuTextItemView : public MenuItemView {
public:
    enum class Style { body, heading, detail };

    explicit MenuTextItemView(const QString& title = {}, Style style = Style::body);

    void setTone(Tone tone);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// A detail may take a second line rather than lose its end.
    [[nodiscard]] QRect detailTextRect(const QRect& bounds) const;

    Style style_;
    Tone tone_;
};

} // namespace parvex::ui
