#pragma once

#include "ParvexPro/ui-kit/Guard.h"
#include "ParvexPro/ui-kit/MenuItemView.h"

namespace parvex::ui {

/// A row that is chosen like a plain one, by a click, Return or Space, but can also show a text at its trailing
/// edge, have a tool tip and leave the menu open.
class MenuSelectableItemView : public MenuItemView {
public:
    enum class OnSelect { closeMenu, keepMenuOpen };

    MenuSelectableItemView(const QString& title, Handler handler, OnSelect onSelect = OnSelect::closeMenu);

    [[nodiscard]] const QString& trailingText() const { return trailingText_; }
    void setTrailingText(const QString& text);

    /// Choosing the row does not change its tick: the handler or a refresh does.
    [[nodiscard]] bool isChecked() const { return isChecked_; }
    void setChecked(bool isChecked);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool handleKey(QKeyEvent& event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void select();

    Handler handler_;
    OnSelect onSelect_;
    QString trailingText_;
    bool isChecked_ = false;
};

} // namespace parvex::ui
