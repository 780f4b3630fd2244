#include "ParvexPro/CindralApp/DesktopPalette.h"

#include "ParvexPro/ui-kit/Appearance.h"
#include "platform/sim/SimulatedDesktopAppearance.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace parvex::app {
namespace {

using platform::ColorScheme;

class DesktopPaletteTest : public testing::Test {
protected:
    [[nodiscard]] static QColor shownWindowColor(const QWidget& widget) { return widget.palette().window().color(); }

    platform::SimulatedDesktopAppearance appearance;
    void TearDown() override { QApplication::setPalette(former); }

    const QPalette former = QApplication::palette();
    const QPalette starting{QColor(0xdddddd), QColor(0xeeeeee)};
};

TEST_F(DesktopPaletteTest, AnOpenMenuTurnsDarkAndBackWithTheDesktop) {
    QApplication::setPalette(starting);
    const DesktopPalette palette(appearance);
    QMenu menu;
    menu.addAction("Quit");
    menu.show();

    for (const auto& [scheme, expected] : {std::pair(ColorScheme::dark, ui::darkPalette().window().color()),
                                           {ColorScheme::light, starting.window().color()},
                                           {ColorScheme::dark, ui::darkPalette().window().color()},
                                           {ColorScheme::noPreference, starting.window().color()}}) {
        appearance.set(scheme);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(shownWindowColor(menu), expected) << static_cast<int>(scheme);
        EXPECT_EQ(ui::isDarkAppearance(), scheme == ColorScheme::dark);
    }
}

TEST_F(DesktopPaletteTest, ADesktopThatStartsDarkIsFollowedAtOnceAndOneWithoutAWordChangesNothing) {
    appearance.set(ColorScheme::dark);
    QApplication::setPalette(starting);
    {
        const DesktopPalette palette(appearance);
        EXPECT_TRUE(ui::isDarkAppearance());
    }

    const QPalette fromOutside(QColor(0x303030), QColor(0x202020));
    QApplication::setPalette(fromOutside);
    appearance.set(ColorScheme::noPreference);
    const DesktopPalette palette(appearance);
    appearance.set(ColorScheme::light);
    EXPECT_EQ(QApplication::palette().window().color(), fromOutside.window().color());
}

} // namespace
} // namespace parvex::app
