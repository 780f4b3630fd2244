#include "ParvexPro/CindralApp/DesktopPalette.h"

#include "ParvexPro/ui-kit/Appearance.h"
#include "platform/api/DesktopAppearance.h"

#include <QApplication>

namespace parvex::app {

DesktopPalette::DesktopPalette(platform::DesktopAppearance& appearance)
    : appearance_(appearance), starting_(QApplication::palette()), changes_(appearance.observe([this] { apply(); })) {
    apply();
}

void DesktopPalette::apply() {
    const bool isDark = appearance_.colorScheme() == platform::ColorScheme::dark;
    if (isDark == isDark_) {
        return;
    }
    isDark_ = isDark;
    QApplication::setPalette(isDark ? ui::darkPalette() : starting_);
}

} // namespace parvex::app
