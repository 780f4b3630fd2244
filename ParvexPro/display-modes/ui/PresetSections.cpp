#include "ParvexPro/display-modes/ui/PresetSections.h"

#include "ParvexPro/display-modes/ui/SectionParts.h"
#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::displays {

namespace {

using Controller = ParvexProDisplayResolutionWindowController;
using ui::localized;
using ui::qt;
using ui::Tone;

Tone toneOf(HiDPIPresetStatus status) {
    switch (status) {
    case HiDPIPresetStatus::alreadyAvailable:
    case HiDPIPresetStatus::availableAfterReboot: return Tone::success;
    case HiDPIPresetStatus::installedRebootRequired: return Tone::warning;
    case HiDPIPresetStatus::rejectedNotAvailable: return Tone::error;
    default: return Tone::secondary;
    }
}

TableRow makePresetRow(Controller& controller, std::size_t index, const HiDPIPresetCandidate& candidate) {
    QPushButton* button = ui::button(qt(candidate.buttonTitle()),
                                     [&controller, index] { controller.confirmAndInstallCuratedPreset(index); });
    button->setEnabled(candidate.canInstall());
    setInstallHelp(*button, controller, "Install this curated HiDPI backing mode.");
    const HiDPIPreset& preset = candidate.preset;
    return {{makeValueLabel(qt(preset.title()), Tone::primary), makeValueLabel(qt(preset.backingSize().text())),
             makeValueLabel(qt(preset.aspectRatio.text())),
             makeWrappingValueLabel(qt(candidate.statusText()), toneOf(candidate.status))},
            button};
}

QLayout* makePresetGroup(Controller& controller, const PresetStanding& standing, std::string_view title,
                         RecommendationLevel level) {
    std::vector<TableRow> rows;
    for (std::size_t index = 0; index < controller.presets().size(); ++index) {
        if (const HiDPIPreset& preset = controller.presets()[index]; preset.recommendationLevel == level) {
            rows.push_back(makePresetRow(controller, index, standing.curatedCandidate(preset)));
        }
    }
    const std::vector<TableColumn> columns{
        {localized("Preset"), 150}, {localized("Backing"), 120}, {localized("Aspect"), 58}, {localized("Status")}};
    return ui::column({ui::label(localized(title), {.weight = QFont::DemiBold}), makeTable(columns, rows)});
}

QLayout* makeInstalledLine(const PresetStanding& standing, DisplayResolutionSize backing, bool isAvailable) {
    const auto state = [](std::string_view key, Tone tone) {
        return ui::label(localized(key), {valueFontSize, QFont::DemiBold, tone});
    };
    ui::Label* verdict = nullptr;
    if (isAvailable) {
        verdict = state("available", Tone::success);
    } else if (standing.hasRebootedSinceInstalling(backing)) {
        verdict = state("rejected by macOS after reboot", Tone::error);
    } else {
        verdict = state("waiting for reboot", Tone::warning);
    }
    const std::string description = fmt::format("{} HiDPI · backing {} · {}:  ", backing.halved().text(),
                                                backing.text(), commonAspectRatio(backing.halved()).text());
    return ui::row({makeValueLabel(qt(description)), verdict, ui::Stretch{}}, 0);
}

} // namespace

QWidget* makeCuratedPresetsSection(Controller& controller, const PresetStanding& standing) {
    const QString title = localized("HiDPI Presets");
    if (controller.presets().empty()) {
        return makeSection(title, makeWrappingValueLabel(
                                      localized("No curated HiDPI preset list is available for this display yet.")));
    }
    const ui::LayoutItems content{
        makeWrappingValueLabel(
            localized("Installs experimental HiDPI modes. macOS may ask to approve the display helper on first use, "
                      "and some modes need a reboot before they appear. Remove them anytime below.")),
        makePresetGroup(controller, standing, "Recommended for this display", RecommendationLevel::recommended),
        makePresetGroup(controller, standing, "Advanced", RecommendationLevel::advanced),
    };
    return makeSection(title, ui::column(content, 12));
}

QWidget* makeInstalledPresetsSection(Controller& controller, const PresetStanding& standing) {
    ui::LayoutItems lines;
    for (const auto& [backing, isAvailable] : standing.installedPresetAvailability) {
        lines.emplace_back(makeInstalledLine(standing, backing, isAvailable));
    }
    if (lines.empty()) {
        lines.emplace_back(makeWrappingValueLabel(localized("No custom presets installed for this display yet.")));
    }
    QPushButton* remove = ui::button(localized("Remove Parvex Pro Presets"),
                                     [&controller] { controller.confirmAndRemoveInstalledPresets(); });
    remove->setEnabled(standing.manifest.has_value());
    QPushButton* verify = ui::button(localized("Verify Again"), [&controller] { controller.reload(); });
    return makeSection(localized("Installed Custom Presets"),
                       ui::column({ui::column(lines, 2), ui::row({remove, verify, ui::Stretch{}})}, 10));
}

void setInstallHelp(QWidget& button, const Controller& controller, std::string_view helpKey) {
    ui::setHelp(button, localized(controller.isWriterAvailable()
                                      ? helpKey
                                      : "Installing new backing modes needs a privileged display helper."));
}

} // namespace parvex::displays
