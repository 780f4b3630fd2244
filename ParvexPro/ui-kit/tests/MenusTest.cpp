#include "ParvexPro/ui-kit/Menus.h"

#include "ParvexPro/ui-kit/Symbols.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/ui/Widgets.h"

#include <QAccessible>
#include <QtTest/qtestmouse.h>

namespace parvex::ui {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

class MenusTest : public testing::Test {
protected:
    void open() {
        menu.popup({100, 100});
        settle();
    }

    MenuLabeledItemView* addSliderRow(const QString& title) {
        return addRow<MenuLabeledItemView>(menu, title, ValueRange{}, percentText,
                                           [this](double value) { values.push_back(value); });
    }

    static QString spokenValue(MenuLabeledItemView& row) {
        return QAccessible::queryAccessibleInterface(&row.slider())->text(QAccessible::Value);
    }

    SimulatedMachine machine;
    MenuHoverTooltip tooltip{machine.screens, machine.scheduler, machine.defaults.standard()};
    QMenu menu;
    std::vector<double> values;
};

TEST_F(MenusTest, TitlesAreShownAsTheyAre) {
    addSubmenu(menu, "Mouse & Keyboard");
    setTitle(*addAction(menu, "", {}), "R&D\tguest\nnetwork");
    addRow<MenuTextItemView>(menu, "AT&T");

    EXPECT_THAT(menuTitles(menu), ElementsAre("Mouse & Keyboard", "R&D guest network", "AT&T"));
}

TEST_F(MenusTest, ALongDetailTakesASecondLineWhereABodyRowIsCut) {
    using enum MenuTextItemView::Style;
    const QString longText = "Open Appearance to choose Light, Dark, or Auto in the settings of this desktop";
    auto* longDetail = addRow<MenuTextItemView>(menu, longText, detail);
    auto* shortDetail = addRow<MenuTextItemView>(menu, "Ready", detail);
    auto* longBody = addRow<MenuTextItemView>(menu, longText, body);
    open();
    EXPECT_GT(longDetail->height(), shortDetail->height());
    EXPECT_EQ(longBody->height(), addRow<MenuTextItemView>(menu, "Ready", body)->sizeHint().height());
}

TEST_F(MenusTest, ADetailChangedInTheOpenMenuMovesNoRowAndTheClickOnOneIsCarriedOut) {
    const QString longText = "Open Appearance to choose Light, Dark, or Auto in the settings of this desktop";
    for (const auto& [opening, refreshed] : std::to_array<std::pair<QString, QString>>({
             {"Ready", longText},
             {longText, "Ready"},
         })) {
        SCOPED_TRACE(opening.toStdString());
        QMenu shown;
        auto* detail = addRow<MenuTextItemView>(shown, opening, MenuTextItemView::Style::detail);
        int quits = 0;
        QAction* quit = addAction(shown, "Quit", [&] { ++quits; });
        shown.popup({100, 100});
        settle();
        const QRect place = shown.actionGeometry(quit);
        const QRect frame = shown.geometry();

        detail->setTitle(refreshed);
        settle();
        EXPECT_EQ(shown.actionGeometry(quit), place);
        EXPECT_EQ(shown.geometry(), frame);
        // Where the row was drawn as the pointer went there, at its edge further from the detail.
        QTest::mouseClick(&shown, Qt::LeftButton, {}, {place.center().x(), place.bottom() - 1});
        settle();
        EXPECT_EQ(quits, 1);

        // Opened again, the detail has the room that its new text takes.
        shown.popup({100, 100});
        settle();
        EXPECT_NE(shown.actionGeometry(quit).top(), place.top());
    }
}

TEST_F(MenusTest, AClickGoesToTheRowPressedThoughARefreshMovedTheRowsBeforeTheRelease) {
    // A row above is shown or hidden between the press and the release, or the pointer is dragged to the next row.
    enum class Refresh { showAbove, hideAbove, dragToNext };
    for (const Refresh refresh : {Refresh::showAbove, Refresh::hideAbove, Refresh::dragToNext}) {
        SCOPED_TRACE(static_cast<int>(refresh));
        QMenu outer;
        QMenu& shown = *addSubmenu(outer, "Active Window Highlight");
        QAction* status = addAction(shown, "Looking for displays", {});
        status->setVisible(refresh == Refresh::hideAbove);
        std::vector<std::string> chosen;
        addAction(shown, "Other", [&] { chosen.emplace_back("Other"); });
        QAction* enabled = addCheckRow(shown, "Enabled", [&](bool isOn) {
            EXPECT_FALSE(shown.isVisible());
            chosen.push_back(isOn ? "Enabled on" : "Enabled off");
        });
        addAction(shown, "Highlight Settings...", [&] { chosen.emplace_back("Highlight Settings..."); });
        shown.popup({100, 100});
        settle();
        const QPoint aim = shown.actionGeometry(enabled).center();

        QTest::mouseMove(&shown, aim);
        QTest::mousePress(&shown, Qt::LeftButton, {}, aim);
        QPoint release = aim;
        if (refresh == Refresh::dragToNext) {
            release.ry() += shown.actionGeometry(enabled).height();
            QMouseEvent drag(QEvent::MouseMove, release, shown.mapToGlobal(release), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(&shown, &drag);
        } else {
            status->setVisible(refresh == Refresh::showAbove);
            settle();
            ASSERT_NE(shown.actionAt(aim), enabled);
        }
        QTest::mouseRelease(&shown, Qt::LeftButton, {}, release);
        settle();

        if (refresh == Refresh::dragToNext) {
            // Left to the menu, which takes the row where the button came up.
            EXPECT_THAT(chosen, Not(Contains("Enabled on")));
            EXPECT_FALSE(enabled->isChecked());
        } else {
            EXPECT_THAT(chosen, ElementsAre("Enabled on"));
            EXPECT_TRUE(enabled->isChecked());
            EXPECT_FALSE(shown.isVisible());
        }
    }
}

TEST_F(MenusTest, OnlyTheUserFiresACheckRowAndTheMenuHasClosedByThen) {
    std::vector<bool> requests;
    QAction* action = addCheckRow(menu, "Enabled", [&](bool isOn) {
        EXPECT_FALSE(menu.isVisible());
        requests.push_back(isOn);
    });
    action->setChecked(true);
    open();
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Return);

    EXPECT_THAT(requests, ElementsAre(false));
}

TEST_F(MenusTest, TheModifiersOfAShortcutLeaveTheMenuOpen) {
    addRow<MenuTextItemView>(menu, "Status");
    open();
    for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Shift}) {
        press(menu, key);
        EXPECT_TRUE(menu.isVisible()) << key;
    }
}

TEST_F(MenusTest, AHandlerMayThrowOrClearItsOwnMenu) {
    addAction(menu, "Throw", [] { throw std::runtime_error("failed"); });
    const QPointer<QMenu> inner = addSubmenu(menu, "Inner");
    addRow<MenuSelectableItemView>(*inner, "Rebuild", [&] { clearMenu(menu); });

    EXPECT_NO_THROW(trigger(menu, "Throw"));
    trigger(menu, "Rebuild");
    settle();
    EXPECT_TRUE(menu.isEmpty());
    EXPECT_TRUE(inner.isNull());
}

TEST_F(MenusTest, ASelectableRowClosesEveryMenuFirstUnlessItKeepsThemOpen) {
    std::vector<bool> wasOpen;
    const auto record = [&] { wasOpen.push_back(menu.isVisible()); };
    QMenu* inner = addSubmenu(menu, "Inner");
    auto* keeping =
        addRow<MenuSelectableItemView>(*inner, "Switch", record, MenuSelectableItemView::OnSelect::keepMenuOpen);
    auto* closing = addRow<MenuSelectableItemView>(*inner, "Act", record);
    open();
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Right);
    ASSERT_TRUE(keeping->isHighlighted());

    press(*inner, Qt::Key_Return);
    QTest::mouseClick(keeping, Qt::LeftButton);
    QTest::mouseClick(closing, Qt::LeftButton);

    EXPECT_THAT(wasOpen, ElementsAre(true, true, false));
    EXPECT_FALSE(inner->isVisible());
}

TEST_F(MenusTest, TheKeysPassOverTextAndWorkASliderRow) {
    addRow<MenuTextItemView>(menu, "Status");
    MenuLabeledItemView* volume = addSliderRow("Volume");
    volume->addButton("Mute", "speaker.slash", [volume] { volume->setStatusText("Muted"); });
    volume->setValue(0.5);
    open();

    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Right);
    EXPECT_THAT(values, ElementsAre(0.55));
    EXPECT_EQ(volume->valueText(), "55%");
    EXPECT_EQ(spokenValue(*volume), "55%");
    press(menu, Qt::Key_Return);
    EXPECT_EQ(volume->valueText(), "Muted");
    EXPECT_EQ(spokenValue(*volume), "Muted");
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(MenusTest, ARefreshLeavesADragAloneUntilTheMenuCloses) {
    MenuLabeledItemView* brightness = addSliderRow("Brightness");
    open();
    MenuSlider& slider = brightness->slider();

    QTest::mousePress(&slider, Qt::LeftButton, {}, {slider.width() - 1, 5});
    brightness->setValue(0.2);
    EXPECT_EQ(brightness->value(), 1);

    menu.hide();
    brightness->setValue(0.2);
    EXPECT_EQ(brightness->value(), 0.2);
    EXPECT_THAT(values, ElementsAre(1));
    QTest::mouseRelease(&slider, Qt::LeftButton);
}

TEST_F(MenusTest, StatusTextNeverWidensTheMenuButAShortcutDoes) {
    auto* status = addRow<MenuTextItemView>(menu, "Short");
    auto* action = addRow<MenuSelectableItemView>(menu, "Restore Minimized (Frontmost App)", nullptr);
    const int width = menu.sizeHint().width();

    status->setTitle(QString(500, 'W'));
    EXPECT_EQ(menu.sizeHint().width(), width);
    action->setTrailingText("Control+Option+Delete");
    EXPECT_GT(menu.sizeHint().width(), width);
}

TEST_F(MenusTest, TheToolTipWaitsForTheDelayAndGoesWithTheMenu) {
    auto* first = addRow<MenuSelectableItemView>(menu, "First", nullptr);
    auto* second = addRow<MenuSelectableItemView>(menu, "Second", nullptr);
    first->setHoverToolTip(tooltip, "About the first");
    open();

    QEnterEvent enter({}, {}, {});
    QApplication::sendEvent(first, &enter);
    machine.scheduler.advance(300ms);
    tooltip.scheduleShow("Ignored for the owner", *first);
    tooltip.scheduleShow("", *second);
    EXPECT_EQ(tooltip.shownText(), "");
    machine.scheduler.advance(101ms);
    EXPECT_EQ(tooltip.shownText(), "About the first");

    menu.hide();
    EXPECT_EQ(tooltip.shownText(), "");
    EXPECT_EQ(tooltip.owner(), nullptr);

    machine.defaults.standard().set("NSInitialToolTipDelay", Value(std::int64_t{50}));
    tooltip.scheduleShow("About the second", *second);
    machine.scheduler.advance(51ms);
    EXPECT_EQ(tooltip.shownText(), "About the second");
}

TEST_F(MenusTest, PlainAndCustomRowsLookTheSame) {
    QAction* native = addAction(menu, "Sleep & Wake", "moon", {});
    auto* custom = addRow<MenuSelectableItemView>(menu, "Sleep & Wake", nullptr);
    custom->setIcon(symbolIcon("moon"));
    open();

    EXPECT_EQ(menu.grab(menu.actionGeometry(native)).toImage(), menu.grab(custom->geometry()).toImage());
}

TEST_F(MenusTest, RowsKeepTheirOrderAsTheyComeAndGo) {
    addRow<MenuTextItemView>(menu, "Built-in display is dark", MenuTextItemView::Style::heading);
    addRow<MenuTextItemView>(menu, "Mirroring an external display with a very long product name",
                             MenuTextItemView::Style::detail);
    menu.addSeparator();
    addCheckRow(menu, "Auto Blackout", {})->setChecked(true);
    MenuLabeledItemView* brightness = addSliderRow("Brightness");
    brightness->setIcon(symbolIcon("sun.max"));
    brightness->setValue(0.72);
    MenuLabeledItemView* contrast = addSliderRow("Contrast");
    contrast->setStatusText("Unavailable");
    contrast->menuItem().setEnabled(false);
    MenuLabeledItemView* player = addSliderRow("Player");
    player->addButton("Mute", "speaker.wave.2", {});
    player->addButton("Reset", {}, {});
    QAction* divider = menu.addSeparator();
    addSubmenu(menu, "Mouse & Keyboard", "computermouse");
    auto* left = addRow<MenuSelectableItemView>(menu, "Left Half", nullptr);
    left->setIcon(symbolIcon("rectangle.lefthalf.inset.filled", Tone::accent));
    left->setTrailingText("⌃⌥←");
    menu.setActiveAction(addAction(menu, "Sleep", "moon", {}));
    snapshot(menu, "kit-menu");

    (new MenuTextItemView("Browser"))->insertInto(menu, divider);
    player->remove();
    settle();
    const std::vector<std::string> titles = menuTitles(menu);
    EXPECT_THAT(std::span(titles).subspan(5, 3), ElementsAre("Contrast", "Browser", "-"));
}

} // namespace
} // namespace parvex::ui
