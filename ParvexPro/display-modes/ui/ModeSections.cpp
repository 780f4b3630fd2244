#include "ParvexPro/display-modes/ui/ModeSections.h"

#include "ParvexPro/display-modes/ui/ResolutionMenuRow.h"
#include "ParvexPro/display-modes/ui/SectionParts.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::displays {

namespace {

using DisplayRefreshRateFormatter::refreshRateLabel;
using ui::localized;
using ui::qt;

constexpr int keyWidth = 140;
constexpr int firstPairWidth = 340;

QWidget* makeKeyValueRow(std::string_view key, const std::string& value) {
    ui::Label* keyLabel = makeValueLabel(localized(key));
    keyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keyLabel->setFixedWidth(keyWidth);
    return ui::container(ui::row({keyLabel, makeValueLabel(qt(value), ui::Tone::primary)}));
}

QLayout* makeLine(QWidget* first, QWidget* second) {
    first->setFixedWidth(firstPairWidth);
    return ui::row({first, second}, 24);
}

std::string textOrUnknown(const std::optional<DisplayResolutionSize>& size) {
    return size ? size->text() : localizedString("Unknown");
}

TableRow makeModeRow(ParvexProDisplayResolutionWindowController& controller, std::size_t row) {
    const DisplayModeGroup& group = controller.modeGroups()[row];
    std::vector<ui::PopUp<std::size_t>::Choice> rates;
    for (const auto& mode : group.refreshOptions) {
        rates.push_back({rates.size(), qt(refreshRateLabel(mode.descriptor.refreshRate))});
    }
    auto* refreshPopup = ui::popUp<std::size_t>(std::move(rates), nullptr);
    refreshPopup->select(group.currentRefreshIndex.value_or(0));
    refreshPopup->setAccessibleName(localized("Refresh"));
    makeSmall(*refreshPopup);

    QPushButton* apply = ui::button(localized("Apply"), [&controller, row, refreshPopup] {
        controller.confirmAndApplyMode(row, refreshPopup->currentIndex());
    });
    return {{makeValueLabel(qt(group.logicalSize.text()), ui::Tone::primary),
             makeValueLabel(qt(commonAspectRatio(group.logicalSize).text())),
             makeValueLabel(qt(group.typeLabel), toneOf(group.type, ui::Tone::primary)),
             makeValueLabel(qt(group.pixelSize.text())), refreshPopup,
             makeValueLabel(group.currentRefreshIndex ? localized("Yes") : QString(), ui::Tone::primary), new QWidget},
            ui::withHelp(apply, localized("Apply the selected refresh rate with a 15-second revert timer."))};
}

} // namespace

QWidget* makeDisplayIdentitySection(const ParvexProDisplayResolutionDisplay& display) {
    const std::string identity =
        fmt::format("vendor {}, product {}, serial {}", display.vendorID, display.productID, display.serialNumber);
    const ui::LayoutItems lines{
        makeLine(makeKeyValueRow("Display Name", display.displayName),
                 makeKeyValueRow("Display Type", display.isBuiltIn ? "Built-in" : "External")),
        makeLine(makeKeyValueRow("Native Pixels", display.nativeSize.text()),
                 makeKeyValueRow("Refresh Rate", refreshRateLabel(display.refreshRate.value_or(0)))),
        makeLine(makeKeyValueRow("Current Resolution", textOrUnknown(display.currentLogicalSize)),
                 makeKeyValueRow("Current Backing", textOrUnknown(display.currentPixelSize))),
        makeKeyValueRow("Display Identity", identity),
    };
    return makeSection(localized("Selected Display"), ui::column(lines, 5));
}

QWidget* makeModeTableSection(ParvexProDisplayResolutionWindowController& controller) {
    const QString title = localized("Existing Modes");
    if (controller.modeGroups().empty()) {
        return makeSection(title, makeWrappingValueLabel(
                                      localized("No HiDPI display modes were reported by macOS for this display.")));
    }
    std::vector<TableRow> rows;
    for (std::size_t row = 0; row < controller.modeGroups().size(); ++row) {
        rows.push_back(makeModeRow(controller, row));
    }
    const std::vector<TableColumn> columns{
        {localized("Resolution"), 110},
        {localized("Aspect"), 58},
        {localized("Type"), 72},
        {localized("Backing"), 110},
        {localized("Refresh"), 96},
        {localized("Current"), 52},
        {},
    };
    return makeSection(title, makeTable(columns, rows));
}

} // namespace parvex::displays
