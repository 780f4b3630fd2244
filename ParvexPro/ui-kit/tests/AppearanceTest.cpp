#include "ParvexPro/ui-kit/Appearance.h"

#include "ParvexPro/ui-kit/Symbols.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QImage>
#include <QToolTip>

namespace parvex::ui {
namespace {

using test::Appearance;

class SymbolContrast : public testing::TestWithParam<Appearance> {
protected:
    SymbolContrast() { QApplication::setPalette(test::palette(GetParam())); }
    ~SymbolContrast() override { QApplication::setPalette(test::palette(Appearance::light)); }

    static QColor window() { return QApplication::palette().color(QPalette::Active, QPalette::Window); }
};

TEST_P(SymbolContrast, EverySymbolStandsOutFromTheWindow) {
    for (const Tone tone : {Tone::primary, Tone::accent, Tone::success, Tone::warning, Tone::error}) {
        EXPECT_GE(contrastRatio(symbolColor(tone), window()), 4.5) << static_cast<int>(tone);
    }
    // The most opaque pixel of a drawn symbol, which is its colour.
    const QImage image = symbolIcon("arrow.left", Tone::accent).pixmap(32, 32).toImage();
    ASSERT_FALSE(image.isNull());
    QColor drawn(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            drawn = pixel.alpha() > drawn.alpha() ? pixel : drawn;
        }
    }
    drawn.setAlpha(255);
    EXPECT_GE(contrastRatio(drawn, window()), 4.5) << drawn.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(InBothPalettes, SymbolContrast, testing::Values(Appearance::light, Appearance::dark),
                         [](const auto& info) { return info.param == Appearance::light ? "light" : "dark"; });

TEST(ToolTips, TakeTheColoursOfMenusAsThePaletteChanges) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark, Appearance::light}) {
        QApplication::setPalette(test::palette(appearance));
        QToolTip::showText(QPoint(100, 100), "A tip");
        QApplication::sendPostedEvents();
        QWidget* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            tip = window->inherits("QTipLabel") && window->isVisible() ? window : tip;
        }
        ASSERT_NE(tip, nullptr);
        const QColor background = tip->grab().toImage().pixelColor(tip->width() / 2, 2);
        const QColor text = tip->palette().color(tip->foregroundRole());
        QToolTip::hideText();
        EXPECT_EQ(background.lightness() < 128, appearance == Appearance::dark) << background.name().toStdString();
        EXPECT_GE(contrastRatio(text, background), 4.5) << text.name().toStdString();
    }
}

TEST(Contrast, RunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::white), 1);
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0x767676), Qt::white), 4.54, 0.01);
}

} // namespace
} // namespace parvex::ui
