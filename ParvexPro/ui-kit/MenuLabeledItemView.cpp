#include "ParvexPro/ui-kit/MenuLabeledItemView.h"

#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/MenuRow.h"

#include <QPainter>

#include <ranges>

namespace parvex::ui {
namespace {

constexpr int controlsHeight = 20;
constexpr int bottomPadding = 3;
/// The controls move up into the padding under the title.
constexpr int controlsOverlap = 4;
constexpr int buttonSpacing = 6;
/// Faint, because a filled slider would vanish on the accent colour.
constexpr double highlightAlpha = 0.07;

} // namespace

MenuLabeledItemView::MenuLabeledItemView(const QString& title, ValueRange range, ValueText valueText,
                                         ValueHandler onChange)
    : MenuItemView(title),
      valueText_(std::move(valueText)),
      slider_(new MenuSlider(range, [this, onChange = std::move(onChange)](double value) {
          update();
          callGuarded(onChange, value);
      })) {
    slider_->setParent(this);
    slider_->setAccessibleName(title);
    slider_->setAccessibleValueText([this] { return this->valueText(); });
}

void MenuLabeledItemView::setValue(double value) {
    slider_->setRealValue(value);
    update();
}

void MenuLabeledItemView::setStatusText(const QString& text) {
    statusText_ = text;
    update();
}

QString MenuLabeledItemView::valueText() const {
    return statusText_.isEmpty() && valueText_ ? valueText_(value()) : statusText_;
}

MenuActionButton* MenuLabeledItemView::addButton(const QString& title, std::string_view symbol, Handler handler) {
    auto* button = buttons_.emplace_back(new MenuActionButton(title, symbol, std::move(handler)));
    button->setParent(this);
    button->show();
    placeControls();
    return button;
}

QSize MenuLabeledItemView::sizeHint() const {
    const int titleHeight = MenuRow{}.size(*this).height();
    return {menuMetrics::standardWidth, titleHeight - controlsOverlap + controlsHeight + bottomPadding};
}

bool MenuLabeledItemView::handleKey(QKeyEvent& event) {
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right) {
        if (!slider_->isEnabled()) {
            return false;
        }
        slider_->triggerAction(event.key() == Qt::Key_Left ? QSlider::SliderPageStepSub : QSlider::SliderPageStepAdd);
        return true;
    }
    if (!isReturnKey(event) && event.key() != Qt::Key_Space) {
        return false;
    }
    if (!buttons_.empty()) {
        buttons_.front()->click();
    }
    return true;
}

void MenuLabeledItemView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (isHighlighted()) {
        MenuRow::paintHighlight(painter, rect(), withAlpha(color(Tone::primary), highlightAlpha));
    }
    const MenuRow row{.title = title(), .trailingText = valueText(), .icon = icon(), .isEnabled = isEnabled()};
    row.paint(painter, QRect(0, 0, width(), row.size(*this).height()), *this);
}

void MenuLabeledItemView::resizeEvent(QResizeEvent* /*event*/) {
    placeControls();
}

// A click beside the controls stays here, since the menu would take it for a choice and close.
void MenuLabeledItemView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void MenuLabeledItemView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void MenuLabeledItemView::placeControls() {
    const int top = height() - bottomPadding - controlsHeight;
    int right = width() - menuTrailingGutter(*this);
    for (MenuActionButton* button : std::views::reverse(buttons_)) {
        const int buttonWidth = button->sizeHint().width();
        button->setGeometry(right - buttonWidth, top, buttonWidth, controlsHeight);
        right -= buttonWidth + buttonSpacing;
    }
    slider_->setGeometry(menuMetrics::titleStart, top, right - menuMetrics::titleStart, controlsHeight);
}

} // namespace parvex::ui
