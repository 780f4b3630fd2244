#include "ParvexPro/ui-kit/CenteredChoiceDialogController.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/RoundedDialogContainerView.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QDialog>
#include <QPainterPath>

namespace parvex::ui {
namespace {

constexpr int dialogWidth = 400;
constexpr int iconSize = 64;
constexpr QMargins padding(28, 24, 28, 22);

Label* centered(Label* label) {
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

/// A mask, unlike translucency, needs no compositor.
void roundCorners(QWidget& window) {
    constexpr int radius = RoundedDialogContainerView::cornerRadius;
    QPainterPath outline;
    outline.addRoundedRect(window.rect(), radius, radius);
    window.setMask(outline.toFillPolygon().toPolygon());
}

} // namespace

CenteredChoiceDialogController::Result CenteredChoiceDialogController::run() const {
    QDialog dialog(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle(content_.title);
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    dialog.setModal(true);

    QPushButton* confirm = defaultButton(content_.confirmTitle, [&] { dialog.accept(); });
    QHBoxLayout* buttons = row({Stretch{}, confirm, Stretch{}});
    if (!content_.cancelTitle.isEmpty()) {
        buttons->insertWidget(1, button(content_.cancelTitle, [&] { dialog.reject(); }));
    }
    QVBoxLayout* body = column({row({new IconView(appIcon(), iconSize)}),
                                centered(wrappingLabel(content_.title, {.size = 15, .weight = QFont::DemiBold})),
                                centered(note(content_.message, bodyFontSize)), Space{controlSpacing}, buttons},
                               10);
    dialog.setLayout(column({new RoundedDialogContainerView(body, padding)}));
    confirm->setDefault(true);
    confirm->setFocus();

    const int width = std::max(dialogWidth, dialog.minimumSizeHint().width());
    dialog.setFixedSize(width, dialog.heightForWidth(width));
    roundCorners(dialog);
    centerOnScreen(screens_, dialog);
    bringForward(dialog);
    return dialog.exec() == QDialog::Accepted ? Result::confirmed : Result::cancelled;
}

} // namespace parvex::ui
