#pragma once

#include "ParvexPro/ui-kit/MenuHoverTooltip.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class QMenu;
class QWidgetAction;

namespace parvex::ui {

/// The base of the custom menu rows. It is highlighted with the menu's own selection, whether the pointer or the
/// arrow keys moved that, and hears the keys while it is.
class MenuItemView : public QWidget {
public:
    /// Hands the row over to the menu, in front of `before` or else last.
    void insertInto(QMenu& menu, QAction* before = nullptr);
    /// Takes the row out of its menu and destroys it later.
    void remove();

    /// What stands for the row in the menu. Show, hide, enable and disable the row through it.
    [[nodiscard]] QAction& menuItem() const;

    [[nodiscard]] const QString& title() const { return title_; }
    void setTitle(const QString& title);
    void setIcon(const QIcon& icon);

    /// An empty text shows none.
    void setHoverToolTip(MenuHoverTooltip& tooltip, const QString& text);
    [[nodiscard]] const QString& menuHoverToolTip() const { return menuHoverToolTip_; }

    [[nodiscard]] bool isHighlighted() const;

protected:
    explicit MenuItemView(const QString& title);

    [[nodiscard]] const QIcon& icon() const { return icon_; }
    /// Closes the menu and those that it was opened from.
    void closeMenu();

    /// True when the row has used the key, which the menu then does not see.
    virtual bool handleKey(QKeyEvent& event);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QMenu* menu() const;
    void hideOwnToolTip();

    QWidgetAction* menuItem_;
    QString title_;
    QIcon icon_;
    QString menuHoverToolTip_;
    QPointer<MenuHoverTooltip> tooltip_;
};

} // namespace parvex::ui
