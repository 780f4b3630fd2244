#pragma once

#include "ParvexPro/safes/SecureArchiveFileFormat.h"
#include "ParvexPro/ui-kit/Guard.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace parvex::safes {

/// A format's radio button above its description, in a frame that lights up when it is chosen. A click anywhere in
/// the row chooses it.
class ArchiveFormatRowView : public QWidget {
public:
    /// The group keeps exactly one of its rows chosen.
    ArchiveFormatRowView(SecureArchiveFileFormat format, int rowWidth, const std::optional<QString>& detailOverride,
                         QButtonGroup& group, ui::Handler onSelect);

    [[nodiscard]] bool isSelected() const { return radioButton_->isChecked(); }
    void select();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRadioButton* radioButton_;
};

} // namespace parvex::safes
