#include "ParvexPro/safes/ui/ArchiveFormatRowView.h"

#include "ParvexPro/ui-kit/Forms.h"

#include <QPainter>

namespace parvex::safes {
namespace {

constexpr QMargins padding(12, 10, 12, 10);
constexpr int detailSpacing = 2;
constexpr double cornerRadius = 8;
constexpr double selectedFillAlpha = 0.12;

} // namespace

ArchiveFormatRowView::ArchiveFormatRowView(SecureArchiveFileFormat format, int rowWidth,
                                           const std::optional<QString>& detailOverride, QButtonGroup& group,
                                           ui::Handler onSelect)
    : radioButton_(ui::radioButton(ui::qt(title(format)), std::move(onSelect))) {
    const QString detail = detailOverride.value_or(ui::qt(detailText(format)));
    radioButton_->setFont(ui::systemFont(ui::bodyFontSize, QFont::DemiBold));
    radioButton_->setAccessibleDescription(detail);
    group.addButton(radioButton_);
    connect(radioButton_, &QRadioButton::toggled, this, [this] { update(); });

    setLayout(ui::column({radioButton_, ui::note(detail)}, detailSpacing));
    layout()->setContentsMargins(padding);
    setFixedSize(rowWidth, layout()->heightForWidth(rowWidth));
}

void ArchiveFormatRowView::select() {
    radioButton_->click();
}

void ArchiveFormatRowView::mousePressEvent(QMouseEvent* /*event*/) {
    select();
}

void ArchiveFormatRowView::paintEvent(QPaintEvent* /*event*/) {
    const QColor accent = ui::color(ui::Tone::accent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(isSelected() ? accent : ui::color(ui::Tone::separator));
    painter.setBrush(ui::withAlpha(accent, isSelected() ? selectedFillAlpha : 0));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

} // namespace parvex::safes
