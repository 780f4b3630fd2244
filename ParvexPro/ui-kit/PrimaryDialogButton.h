#pragma once

#include <QPushButton>

namespace parvex::ui {

/// The button that a dialog suggests: filled with the accent colour, and pressed by Return.
class PrimaryDialogButton : public QPushButton {
public:
    explicit PrimaryDialogButton(const QString& title);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parvex::ui
