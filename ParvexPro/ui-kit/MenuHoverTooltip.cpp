#include "ParvexPro/ui-kit/MenuHoverTooltip.h"

#include "ParvexPro/ui-kit/Appearance.h"
#include "ParvexPro/ui-kit/MenuRow.h"
#include "ParvexPro/ui-kit/Placement.h"

#include <QLabel>

namespace parvex::ui {
namespace {

/// In milliseconds.
constexpr std::string_view initialDelayKey = "NSInitialToolTipDelay";
constexpr Seconds fallbackDelay = 400ms;
constexpr int maximumWidth = 320;
constexpr int padding = 6;

std::unique_ptr<QLabel> makePanel() {
    auto panel = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput);
    panel->setTextFormat(Qt::PlainText);
    panel->setWordWrap(true);
    panel->setFont(systemFont(12));
    panel->setMargin(padding);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setBackgroundRole(QPalette::Base);
    panel->setForegroundRole(QPalette::Text);
    return panel;
}

} // namespace

MenuHoverTooltip::MenuHoverTooltip(const platform::Screens& screens, platform::Scheduler& scheduler,
                                   const platform::Defaults& defaults)
    : screens_(screens), scheduler_(scheduler), defaults_(defaults) {}

MenuHoverTooltip::~MenuHoverTooltip() = default;

void MenuHoverTooltip::scheduleShow(const QString& text, QWidget& row) {
    if (text.isEmpty() || owner_ == &row || row.isAncestorOf(owner_)) {
        return;
    }
    hide();
    owner_ = &row;
    timer_ = scheduler_.after(initialDelay(), [this, text] {
        if (owner_) {
            show(text, owner_->mapToGlobal(QPoint(menuMetrics::titleStart, owner_->height() + 2)));
        }
    });
}

void MenuHoverTooltip::scheduleShow(const QString& text, const QRect& place) {
    if (text.isEmpty()) {
        return;
    }
    hide();
    timer_ = scheduler_.after(initialDelay(), [this, text, place] { show(text, place.bottomLeft() + QPoint(0, 2)); });
}

void MenuHoverTooltip::hide() {
    timer_.reset();
    owner_.clear();
    if (panel_) {
        panel_->hide();
    }
}

QString MenuHoverTooltip::shownText() const {
    return panel_ && panel_->isVisible() ? panel_->text() : QString();
}

Seconds MenuHoverTooltip::initialDelay() const {
    const double milliseconds = defaults_.number(initialDelayKey).value_or(0);
    return milliseconds >= 1 ? Seconds(milliseconds / 1000) : fallbackDelay;
}

void MenuHoverTooltip::show(const QString& text, QPoint below) {
    if (!panel_) {
        panel_ = makePanel();
    }
    panel_->setText(text);
    const int width = std::min(panel_->fontMetrics().horizontalAdvance(text) + 3 * padding, maximumWidth);
    panel_->setGeometry(
        keptInside({below, QSize(width, panel_->heightForWidth(width))}, availableArea(screens_, below)));
    panel_->show();
}

} // namespace parvex::ui
