#pragma once

#include "ParvexPro/display-modes/ParvexProDisplayResolutionWindowController.h"
#include "ParvexPro/ui-kit/Labels.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace parvex::displays {

/// The card on which a size is typed. It outlives the rebuilding of the others, and so keeps the focus.
class CustomHiDPISection final : public QWidget {
public:
    explicit CustomHiDPISection(ParvexProDisplayResolutionWindowController& controller);

    void updateCustomHiDPIStatus();

protected:
    /// Tab goes round the card's own controls.
    bool focusNextPrevChild(bool isNext) override;

private:
    [[nodiscard]] QLineEdit* makeSizeField(std::string_view placeholder, void (CustomHiDPIForm::*setText)(std::string));
    [[nodiscard]] QComboBox* makeAspectPopup();
    void installCustomPresetButtonPressed();

    ParvexProDisplayResolutionWindowController& controller_;
    QLineEdit* customHiDPIWidthField_;
    QLineEdit* customHiDPIHeightField_;
    QComboBox* customHiDPIAspectPopup_;
    ui::Label* customHiDPIAspectLabel_;
    ui::Label* customHiDPIBackingLabel_;
    ui::Label* customHiDPIStatusLabel_;
    QPushButton* customHiDPIInstallButton_;
};

} // namespace parvex::displays
