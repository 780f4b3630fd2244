#include "ParvexPro/ui-kit/Forms.h"

#include "ParvexPro/ui-kit/KeyPresses.h"
#include "platform/sim/SimulatedKeyboard.h"
#include "platform/sim/SimulatedScreens.h"
#include "tests/support/ui/Widgets.h"

#include <QColorDialog>
#include <QDir>

namespace parvex::ui {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

enum class Side { left, right, top };

class FormsTest : public testing::Test {
protected:
    FormsTest() {
        const auto recordNumber = [this](double value) { changes.push_back(fmt::format("{}", value)); };
        auto* grid = new FormGrid(110, 96);
        grid->addWideRow(glow = checkBox("Show glow & shadow", [this](bool) { changes.emplace_back("glow"); }));
        side = popUp<Side>({{Side::left, "Left"}, {Side::right, "Right"}},
                           [this](Side chosen) { changes.emplace_back(chosen == Side::right ? "right" : "other"); });
        grid->addRow("Side", side, button("Refresh", {}));
        grid->addDetailRow(detail = note("USB mouse, 5 buttons"));
        well = new ColorWell(screens, [this](const QColor& chosen) { changes.push_back(plain(chosen.name())); });
        grid->addRow("Color", well);
        opacity =
            grid->addSliderRow("Opacity", {.range = {0.2, 1}, .valueText = percentText, .onChange = recordNumber});
        acceleration = grid->addSliderRow("Acceleration", {.range = {0, 40}, .onChange = recordNumber});
        window.setContent(column(
            {title("Pointer"), note("Profiles stay on this computer and are never uploaded, whatever happens to it."),
             grid, separator(),
             section("Privacy", {card(column({labeledRow("Name", textField("Optional")),
                                              row({radioButton("Safe", {}), label("Granted", {.tone = Tone::success}),
                                                   Stretch{}, symbolButton("trash", "Remove", {})})}))}),
             Stretch{}, buttonRow({button("Restore Defaults", {})}, {window.doneButton()})},
            14));
        window.onClose = [this] { ++closeCount; };
        window.present();
        settle();
    }

    std::vector<std::string> changes;
    int closeCount = 0;
    const platform::SimulatedScreens screens;
    CindralEscapeClosingWindow window{screens, "Pointer", {508, 0}};
    QCheckBox* glow = nullptr;
    PopUp<Side>* side = nullptr;
    Label* detail = nullptr;
    ColorWell* well = nullptr;
    SliderRow* opacity = nullptr;
    SliderRow* acceleration = nullptr;
};

TEST_F(FormsTest, ARefreshCallsNothingBackAndKeepsValuesExact) {
    glow->setChecked(true);
    side->select(Side::right);
    side->setChoices({{Side::top, "Top"}, {Side::right, "Right"}, {Side::left, "Left"}});
    well->setColor(Qt::cyan);
    opacity->setValue(0.925);
    acceleration->setValue(0.687512);
    auto& field = find<NumberField>(window, "Acceleration");
    field.setFocus();
    glow->setFocus();
    snapshot(window, "kit-form");

    EXPECT_THAT(changes, IsEmpty());
    EXPECT_EQ(side->selected(), Side::right);
    EXPECT_THAT(visibleTexts(*opacity), ElementsAre("93%"));
    EXPECT_EQ(field.text(), "0.6875");
    EXPECT_EQ(acceleration->value(), 0.687512);
}

TEST_F(FormsTest, TheUsersChangesAreReported) {
    click(window, "Show glow & shadow");
    choose(find<QComboBox>(window, "Side"), "Right");
    drag(acceleration->slider(), 10);
    click(window, "Color");
    auto* panel = window.findChild<QColorDialog*>();
    panel->setCurrentColor(Qt::red);
    press(*panel, Qt::Key_Escape);

    EXPECT_THAT(changes, ElementsAre("glow", "right", "10", "#ff0000"));
    EXPECT_EQ(find<NumberField>(window, "Acceleration").text(), "10");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FormsTest, TypedNumbersAreClampedAndNonsenseIsPutBack) {
    auto& field = find<NumberField>(window, "Acceleration");
    for (const auto& [typed, shown] :
         {std::pair("0.6875", "0.6875"), {"abc", "0.6875"}, {"nan", "0.6875"}, {"99", "40"}}) {
        type(field, typed);
        press(field, Qt::Key_Return);
        EXPECT_EQ(field.text(), shown);
    }
    EXPECT_THAT(changes, ElementsAre("0.6875", "40"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FormsTest, EscapeCommandPeriodAndReturnCloseTheWindowWhichKeepsItsPlace) {
    window.move(30, 40);
    for (const auto& [key, held] : {std::pair(Qt::Key_Escape, Qt::NoModifier),
                                    {Qt::Key_Period, Qt::MetaModifier},
                                    {Qt::Key_Return, Qt::NoModifier}}) {
        window.present();
        press(*glow, Qt::Key_Period);
        EXPECT_TRUE(window.isVisible());
        press(*glow, key, held);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(closeCount, 3);
    EXPECT_EQ(window.pos(), QPoint(30, 40));
}

TEST_F(FormsTest, TheWindowGrowsWithItsContent) {
    const QSize former = window.size();
    detail->setText(QString("A long description. ").repeated(20));
    settle();

    EXPECT_EQ(window.width(), former.width());
    EXPECT_GT(window.height(), former.height());
    EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
}

TEST_F(FormsTest, LabelsAndSymbolsFollowThePalette) {
    const QIcon icon = symbolIcon("rectangle.fill");
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        QApplication::setPalette(palette(appearance));
        settle();
        const QRgb text = palette(appearance).windowText().color().rgb();
        EXPECT_EQ(detail->palette().windowText().color().rgb(), text);
        EXPECT_EQ(icon.pixmap(64).toImage().pixel(32, 32), text);
    }
    EXPECT_EQ(icon.pixmap(64, QIcon::Selected).toImage().pixelColor(32, 32), Qt::white);
}

TEST(SymbolsTest, EveryRowOfTheTableDrawsSomething) {
    ASSERT_TRUE(hasSymbol("checkmark"));
    const QFileInfoList pictures = QDir(":/symbols").entryInfoList();
    ASSERT_FALSE(pictures.isEmpty());
    QImage blank(16, 16, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);

    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    for (int index = 0; const QFileInfo& picture : pictures) {
        const QIcon icon = symbolIcon(plain(picture.completeBaseName()));
        EXPECT_NE(icon.pixmap(16).toImage(), blank) << plain(picture.fileName());
        grid->addWidget(new IconView(icon, 24), index / 16, index % 16);
        ++index;
    }
    snapshot(sheet, "kit-symbols");
    EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
    EXPECT_EQ(cachedAppIconImage(88).size(), QSize(88, 88));
}

TEST(ColorWellTest, ThePanelGoesWhereThereIsRoom) {
    const QRect area(0, 0, 1000, 800);
    EXPECT_EQ(ColorWell::panelFrame({100, 390, 64, 20}, {400, 300}, area).topLeft(), QPoint(178, 250));
    EXPECT_EQ(ColorWell::panelFrame({900, 0, 64, 20}, {400, 300}, area).topLeft(), QPoint(486, 0));
    EXPECT_EQ(ColorWell::panelFrame({450, 780, 64, 20}, {700, 300}, area).topLeft(), QPoint(300, 500));
}

TEST(KeyPressesTest, KeysAreTranslatedToTheProductsCodesAndCharacters) {
    platform::SimulatedKeyboard keyboard;
    keyboard.keyCodesByScanCode = {{58, 46}, {113, 123}, {50, 56}};
    const auto translated = [&](Qt::Key key, Qt::KeyboardModifiers held, quint32 scanCode) {
        return keyPress(QKeyEvent(QEvent::KeyPress, key, held, scanCode, 0, 0, "\r"), keyboard);
    };

    const platform::KeyPress letter = translated(Qt::Key_M, Qt::ControlModifier | Qt::MetaModifier, 58).value();
    EXPECT_EQ(letter.keyCode, 46);
    EXPECT_EQ(letter.modifiers, platform::modifiers::control | platform::modifiers::command);
    EXPECT_EQ(letter.charactersIgnoringModifiers, "m");
    const platform::KeyPress arrow = translated(Qt::Key_Left, Qt::AltModifier, 113).value();
    EXPECT_EQ(arrow.modifiers, platform::modifiers::option);
    EXPECT_EQ(arrow.charactersIgnoringModifiers, "\uF702");
    EXPECT_FALSE(translated(Qt::Key_Shift, Qt::ShiftModifier, 50));
    EXPECT_FALSE(translated(Qt::Key_Launch0, {}, 999));
}

} // namespace
} // namespace parvex::ui
