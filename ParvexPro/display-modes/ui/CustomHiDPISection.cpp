#include "ParvexPro/display-modes/ui/CustomHiDPISection.h"

#include "ParvexPro/display-modes/ui/PresetSections.h"
#include "ParvexPro/display-modes/ui/SectionParts.h"
#include "ParvexPro/ui-kit/Forms.h"

#include <QApplication>

namespace parvex::displays {

namespace {

using ui::localized;
using ui::qt;

constexpr int sizeFieldWidth = 72;

/// Setting the same text again would move the cursor of the field being typed in.
void showText(QLineEdit& field, const std::string& text) {
    if (field.text() != qt(text)) {
        field.setText(qt(text));
    }
}

} // namespace

CustomHiDPISection::CustomHiDPISection(ParvexProDisplayResolutionWindowController& controller)
    : controller_(controller),
      customHiDPIWidthField_(makeSizeField("width", &CustomHiDPIForm::setWidthText)),
      customHiDPIHeightField_(makeSizeField("height", &CustomHiDPIForm::setHeightText)),
      customHiDPIAspectPopup_(makeAspectPopup()),
      customHiDPIAspectLabel_(makeValueLabel({})),
      customHiDPIBackingLabel_(makeValueLabel({})),
      customHiDPIStatusLabel_(makeWrappingValueLabel({})),
      customHiDPIInstallButton_(ui::button(localized("Install"), [this] { installCustomPresetButtonPressed(); })) {
    QLayout* controls =
        ui::row({makeValueLabel(localized("Logical HiDPI Size"), ui::Tone::primary), customHiDPIWidthField_,
                 makeValueLabel("×"), customHiDPIHeightField_, customHiDPIAspectPopup_, customHiDPIAspectLabel_,
                 customHiDPIInstallButton_, ui::Stretch{}});
    setLayout(ui::column({makeSection(localized("Create Custom HiDPI Preset"),
                                      ui::column({controls, customHiDPIBackingLabel_, customHiDPIStatusLabel_}))}));
}

void CustomHiDPISection::updateCustomHiDPIStatus() {
    const CustomHiDPIForm& form = controller_.customForm();
    showText(*customHiDPIWidthField_, form.customHiDPIWidthText());
    showText(*customHiDPIHeightField_, form.customHiDPIHeightText());

    const auto [aspect, backing, text, candidate] = form.status(controller_.standing());
    customHiDPIAspectLabel_->setText(qt(aspect));
    customHiDPIBackingLabel_->setText(qt(backing));
    customHiDPIStatusLabel_->setText(qt(text));
    ui::setTitle(*customHiDPIInstallButton_, candidate ? qt(candidate->buttonTitle()) : localized("Install"));
    customHiDPIInstallButton_->setEnabled(candidate && candidate->canInstall());
    setInstallHelp(*customHiDPIInstallButton_, controller_, "Install this custom HiDPI backing mode.");
}

bool CustomHiDPISection::focusNextPrevChild(bool isNext) {
    QList<QWidget*> loop{customHiDPIWidthField_, customHiDPIHeightField_, customHiDPIAspectPopup_};
    if (customHiDPIInstallButton_->isEnabled()) {
        loop.append(customHiDPIInstallButton_);
    }
    const qsizetype step = isNext ? 1 : loop.size() - 1;
    loop[(loop.indexOf(focusWidget()) + step) % loop.size()]->setFocus(Qt::TabFocusReason);
    return true;
}

QLineEdit* CustomHiDPISection::makeSizeField(std::string_view placeholder,
                                             void (CustomHiDPIForm::*setText)(std::string)) {
    QLineEdit* field = ui::textField(localized(placeholder), [this, setText](const QString& text) {
        (controller_.customForm().*setText)(ui::plain(text));
        updateCustomHiDPIStatus();
    });
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(sizeFieldWidth);
    return field;
}

QComboBox* CustomHiDPISection::makeAspectPopup() {
    using Ratio = std::optional<DisplayAspectRatio>;
    std::vector<ui::PopUp<Ratio>::Choice> choices;
    for (const auto& [title, ratio] : customHiDPIAspectChoices()) {
        choices.push_back({ratio, qt(title)});
    }
    QComboBox* popup = ui::popUp<Ratio>(std::move(choices), [this](const Ratio& ratio) {
        controller_.customForm().setAspectRatio(ratio);
        updateCustomHiDPIStatus();
    });
    popup->setAccessibleName(localized("Aspect"));
    return popup;
}

void CustomHiDPISection::installCustomPresetButtonPressed() {
    if (!controller_.confirmAndInstallCustomPreset()) {
        QApplication::beep();
        updateCustomHiDPIStatus();
    }
}

} // namespace parvex::displays
