#include "ParvexPro/display-modes/ui/ResolutionMenuRow.h"

#include "ParvexPro/ui-kit/MenuRow.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QPainter>

namespace parvex::displays {

namespace {

/// In points, for a font in which four digits are `referenceDigitsWidth` wide.
constexpr std::array tabStops{38, 50, 104, 124, 132, 152, 204};
constexpr int referenceDigitsWidth = 31;
constexpr int leastRunGap = 2;

} // namespace

ui::Tone toneOf(DisplayModeType type, ui::Tone unknownTone) {
    switch (type) {
    case DisplayModeType::native:
    case DisplayModeType::hiDPI: return ui::Tone::success;
    case DisplayModeType::lowResolution: return ui::Tone::warning;
    case DisplayModeType::unknown: break;
    }
    return unknownTone;
}

ResolutionMenuRow::ResolutionMenuRow(const Option& option, ui::Handler handler)
    : MenuSelectableItemView(ui::qt(DisplayResolutionQuickSwitchController::optionTitle(option)), std::move(handler)),
      runs_(menuOptionAttributedTitle(option)) {
    setChecked(option.isCurrent);
}

QSize ResolutionMenuRow::sizeHint() const {
    return ui::MenuRow{}.size(*this) + QSize(runPositions().back(), 0);
}

void ResolutionMenuRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    ui::MenuRow{.isHighlighted = isHighlighted(), .isChecked = isChecked()}.paint(painter, rect(), *this);
    const QColor highlighted = palette().color(QPalette::Active, QPalette::HighlightedText);
    const std::vector<int> positions = runPositions();
    for (std::size_t index = 0; index < runs_.size(); ++index) {
        painter.setPen(isHighlighted() ? highlighted : ui::color(runs_[index].tone));
        painter.drawText(rect().adjusted(ui::menuMetrics::titleStart + positions[index], 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, runs_[index].text);
    }
}

std::vector<ResolutionMenuRow::Run> ResolutionMenuRow::menuOptionAttributedTitle(const Option& option) {
    const DisplayAspectRatio ratio = commonAspectRatio(option.logicalSize);
    return {
        {QString::number(option.logicalSize.width)},
        {"×"},
        {QString::number(option.logicalSize.height)},
        {QString::number(ratio.width)},
        {":"},
        {QString::number(ratio.height)},
        {ui::qt(ParvexProDisplayResolutionService::typeLabel(option.mode)),
         toneOf(option.mode.descriptor.modeType(), ui::Tone::secondary)},
        {ui::qt("·  " + DisplayRefreshRateFormatter::refreshRateLabel(option.refreshRate))},
    };
}

std::vector<int> ResolutionMenuRow::runPositions() const {
    const QFontMetrics metrics = fontMetrics();
    const int digitsWidth = metrics.horizontalAdvance("0000");
    std::vector<int> positions{0};
    for (std::size_t index = 0; index < runs_.size(); ++index) {
        const int end = positions.back() + metrics.horizontalAdvance(runs_[index].text) + leastRunGap;
        const int stop = index < tabStops.size() ? tabStops[index] * digitsWidth / referenceDigitsWidth : 0;
        positions.push_back(std::max(end, stop));
    }
    return positions;
}

} // namespace parvex::displays
