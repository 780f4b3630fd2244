#pragma once

#include "ParvexPro/ui-kit/Layouts.h"

#include <QWidget>

namespace parvex::ui {

/// Content on a rounded, outlined background: a card in a window, or the body of a dialog without a frame.
class RoundedDialogContainerView : public QWidget {
public:
    static constexpr int cornerRadius = 8;

    RoundedDialogContainerView(const LayoutItem& content, QMargins padding);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parvex::ui
