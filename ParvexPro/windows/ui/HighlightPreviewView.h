#pragma once

#include "ParvexPro/windows/HighlightOverlaySettings.h"

#include <QWidget>

namespace parvex::windows {

/// A sample window with the border around it, drawn by the same code as the real one.
class HighlightPreviewView final : public QWidget {
public:
    HighlightPreviewView();

    void setSettings(const HighlightOverlaySettings& settings);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HighlightOverlaySettings settings_;
};

} // namespace parvex::windows
