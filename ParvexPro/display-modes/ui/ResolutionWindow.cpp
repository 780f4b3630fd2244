#include "ParvexPro/display-modes/ui/ResolutionWindow.h"

#include "ParvexPro/display-modes/ui/ModeSections.h"
#include "ParvexPro/display-modes/ui/PresetSections.h"
#include "ParvexPro/display-modes/ui/SectionParts.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QEvent>
#include <QScrollArea>

namespace parvex::displays {

namespace {

using ui::localized;

constexpr std::string_view frameKey = "ParvexProDisplayResolutionWindow";
constexpr QSize usualSize(800, 700);
constexpr QSize smallestSize(700, 520);
constexpr int margin = 20;
constexpr int cardSpacing = 16;
constexpr int displayPopupWidth = 320;

QLayout* makeHeaderView() {
    return ui::column({ui::label(localized("Resolution"), {24, QFont::DemiBold}),
                       ui::note(localized("Switch existing macOS display modes with a revert timer, and install custom "
                                          "or curated HiDPI presets for this display."),
                                ui::bodyFontSize)},
                      4);
}

} // namespace

ResolutionWindow::ResolutionWindow(const platform::Screens& screens,
                                   ParvexProDisplayResolutionWindowController& controller, platform::Defaults& defaults,
                                   platform::SystemEvents& systemEvents)
    : CindralEscapeClosingWindow(screens, localized("Display Tools: Resolution"), usualSize, Sizing::resizable),
      controller_(controller),
      defaults_(defaults),
      displayPopup_(ui::popUp<platform::DisplayId>({}, [this](platform::DisplayId id) { controller_.reload(id); })),
      upperSections_(ui::column({}, cardSpacing)),
      customSection_(new CustomHiDPISection(controller)),
      lowerSections_(ui::column({}, cardSpacing)),
      reloads_(controller.observeReloads([this] {
          reloadDisplayPopup();
          rebuildSections();
      })),
      screenChanges_(systemEvents.observe(platform::SystemEvent::screenParametersDidChange,
                                          [this] { screenParametersChanged(); })) {
    QVBoxLayout* content =
        ui::column({makeHeaderView(), makeSelectorRow(), upperSections_, customSection_, lowerSections_}, cardSpacing);
    content->setContentsMargins(margin, margin, margin, margin);
    setLayout(ui::column({ui::scrollArea(content)}));
    setMinimumSize(smallestSize);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    restoreFrame();
}

void ResolutionWindow::showWindow(std::optional<platform::DisplayId> preferredDisplayID) {
    controller_.reload(preferredDisplayID);
    // The frame that it kept may lie on another screen than the one that the user is looking at.
    if (!isVisible() && !ui::isOnPointerScreen(*this)) {
        ui::centerOnScreen(screens(), *this);
    }
    ui::bringForward(*this);
}

bool ResolutionWindow::event(QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()) {
        const QByteArray frame = saveGeometry();
        defaults_.set(frameKey, Bytes(frame.begin(), frame.end()));
    }
    return CindralEscapeClosingWindow::event(event);
}

QLayout* ResolutionWindow::makeSelectorRow() {
    displayPopup_->setMinimumWidth(displayPopupWidth);
    displayPopup_->setAccessibleName(localized("Display"));
    return ui::row({ui::label(localized("Display"), {.weight = QFont::DemiBold}), displayPopup_,
                    ui::button(localized("Refresh"), [this] { controller_.reload(); }), ui::Stretch{}},
                   10);
}

void ResolutionWindow::reloadDisplayPopup() {
    std::vector<ui::PopUp<platform::DisplayId>::Choice> choices;
    for (const auto& display : controller_.displays()) {
        choices.push_back({display.displayID, ui::qt(display.displayName + " - " + display.nativeSize.text())});
    }
    displayPopup_->setChoices(std::move(choices));
    if (const auto& display = controller_.selectedDisplay()) {
        displayPopup_->select(display->displayID);
    }
}

void ResolutionWindow::rebuildSections() {
    ui::clear(*upperSections_);
    ui::clear(*lowerSections_);
    const auto& display = controller_.selectedDisplay();
    const auto& standing = controller_.standing();
    customSection_->setVisible(display.has_value());
    customSection_->updateCustomHiDPIStatus();

    // A new widget would be shown only later, and the page would lose its scroll position while it is short.
    const auto add = [](QLayout* sections, QWidget* card) {
        sections->addWidget(card);
        card->show();
    };
    if (!display || !standing) {
        add(upperSections_, wrapInCard(makeWrappingValueLabel(localized("No online displays were found."))));
        return;
    }
    add(upperSections_, makeDisplayIdentitySection(*display));
    add(upperSections_, makeModeTableSection(controller_));
    add(lowerSections_, makeCuratedPresetsSection(controller_, *standing));
    add(lowerSections_, makeInstalledPresetsSection(controller_, *standing));
}

void ResolutionWindow::screenParametersChanged() {
    if (isVisible()) {
        controller_.reload();
    }
}

void ResolutionWindow::restoreFrame() {
    const Bytes frame = defaults_.get<Bytes>(frameKey).value_or(Bytes());
    if (!restoreGeometry(QByteArray(asText(frame).data(), std::ssize(frame)))) {
        resize(usualSize.boundedTo(ui::availableArea(screens()).size()));
        ui::centerOnScreen(screens(), *this);
    }
}

} // namespace parvex::displays
