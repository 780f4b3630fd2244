#pragma once

#include "ParvexPro/ui-kit/Guard.h"

#include <QAbstractButton>

#include <string_view>

namespace parvex::ui {

/// A small flat button inside a menu row; pressing it leaves the menu open. It shows its symbol, or its title when
/// the symbol is empty.
class MenuActionButton : public QAbstractButton {
public:
    MenuActionButton(const QString& title, std::string_view symbol, Handler handler);

    void setContent(const QString& title, std::string_view symbol);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parvex::ui
