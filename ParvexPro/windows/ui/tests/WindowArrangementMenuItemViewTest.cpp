#include "ParvexPro/windows/ui/WindowArrangementMenuItemView.h"

#include "ParvexPro/ui-kit/Menus.h"
#include "tests/support/ui/Widgets.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>

/// Lets a failed expectation show the colour.
static void PrintTo(const QColor& color, std::ostream* stream) {
    *stream << color.name().toStdString();
}

namespace parvex::windows {
namespace {

using Row = WindowArrangementMenuItemView;

/// What the formula adds to the title and the shortcut: the title's start, the gaps and the trailing margins.
constexpr int fixedRoom = 38 + 48 + 12 + 44;

class WindowArrangementRows : public testing::Test {
protected:
    ~WindowArrangementRows() override {
        QApplication::setPalette(test::palette(test::Appearance::light));
        test::settle();
    }

    Row& addRow(const QString& title, const QString& shortcut = {}) {
        Row* row = ui::addRow<Row>(menu, title, nullptr);
        row->setTrailingText(shortcut);
        return *row;
    }

    /// As the rows take it: rounded up to a whole point.
    [[nodiscard]] int advance(const QString& text) const {
        return static_cast<int>(std::ceil(QFontMetricsF(menu.font()).horizontalAdvance(text)));
    }

    /// Words enough for a row between the floor and the cap.
    [[nodiscard]] QString titleOfWidth(int least) const {
        QString title = "Move";
        while (advance(title) < least) {
            title += " Move";
        }
        return title;
    }

    QMenu menu;
};

TEST_F(WindowArrangementRows, ARowIsAsWideAsItsTextsNeedWithinTheFloor) {
    const QString title = titleOfWidth(260);
    ASSERT_LT(fixedRoom + advance(title) + 40, 560);
    const QString wideShortcut = "Control+Option+Shift+Left";
    ASSERT_GT(advance(wideShortcut), 40);
    ASSERT_LT(advance("A"), 40);

    const struct {
        QString title;
        QString shortcut;
        int width;
    } cases[] = {
        {"Left Half", "", 390},
        {"Left Half", wideShortcut, std::max(390, fixedRoom + advance("Left Half") + advance(wideShortcut))},
        {title, "", fixedRoom + advance(title) + 40},
        {title, "A", fixedRoom + advance(title) + 40},
        {title, wideShortcut, fixedRoom + advance(title) + advance(wideShortcut)},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(addRow(row.title, row.shortcut).measuredRowWidth(), row.width)
            << row.title.toStdString() << " " << row.shortcut.toStdString();
    }
}

TEST_F(WindowArrangementRows, TheRowsShareTheWidestWidthUpToTheCapAndOnlyALongerRowStaysWider) {
    EXPECT_EQ(Row::commonRowWidth({}), 390);
    Row& shortRow = addRow("Left Half", "⌃⌥←");
    const std::vector<Row*> shortOnly{&shortRow};
    EXPECT_EQ(Row::commonRowWidth(shortOnly), 390);

    Row& middle = addRow(titleOfWidth(300));
    ASSERT_GT(middle.measuredRowWidth(), 390);
    ASSERT_LT(middle.measuredRowWidth(), 560);
    const std::vector<Row*> two{&shortRow, &middle};
    EXPECT_EQ(Row::commonRowWidth(two), middle.measuredRowWidth());

    Row& longRow = addRow(titleOfWidth(500), "⌃⌥⇧U");
    const std::vector<Row*> all{&shortRow, &middle, &longRow};
    const int common = Row::commonRowWidth(all);
    EXPECT_EQ(common, 560);
    for (Row* row : all) {
        row->setMinimumWidth(common);
    }
    EXPECT_EQ(shortRow.sizeHint().width(), 560);
    EXPECT_EQ(middle.sizeHint().width(), 560);
    EXPECT_EQ(longRow.sizeHint().width(), longRow.measuredRowWidth());
    EXPECT_GT(longRow.sizeHint().width(), 560);
}

/// The colour in that part of the picture that stands out most from the background.
QColor strongest(const QImage& image, const QRect& area, const QColor& background) {
    QColor found = background;
    int farthest = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - background.red()) +
                                 std::abs(pixel.green() - background.green()) +
                                 std::abs(pixel.blue() - background.blue());
            if (distance > farthest) {
                farthest = distance;
                found = pixel;
            }
        }
    }
    return found;
}

MATCHER_P(IsNear, expected, "") {
    const auto close = [](int a, int b) { return std::abs(a - b) <= 12; };
    return close(arg.red(), expected.red()) && close(arg.green(), expected.green()) &&
           close(arg.blue(), expected.blue());
}

TEST_F(WindowArrangementRows, TitleAndShortcutShareTheTitleColourAndTheHighlightFillsTheRow) {
    Row& row = addRow("Restore minimized windows on focus", "Ctrl+Alt+L");
    row.setChecked(true);
    menu.popup({100, 100});
    test::settle();
    const int shortcutWidth = advance(row.trailingText());

    for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
        QApplication::setPalette(test::palette(appearance));
        test::settle();
        const QPalette palette = QApplication::palette();
        const auto picture = [&] { return menu.grab(row.geometry()).toImage(); };
        const auto expectColours = [&](const QImage& image, const QColor& background, const QColor& text,
                                       const QColor& icon) {
            const int width = image.width();
            const int height = image.height();
            const QRect title(38, 0, advance(row.title()), height);
            const QRect shortcut(width - 12 - shortcutWidth, 0, shortcutWidth, height);
            EXPECT_THAT(strongest(image, title, background), IsNear(text));
            EXPECT_THAT(strongest(image, shortcut, background), IsNear(text));
            EXPECT_THAT(strongest(image, QRect(14, 0, 16, height), background), IsNear(icon));
        };

        menu.setActiveAction(nullptr);
        test::settle();
        ASSERT_FALSE(row.isHighlighted());
        const QImage plain = picture();
        const QColor panel = plain.pixelColor(4, 2);
        expectColours(plain, panel, palette.color(QPalette::WindowText), ui::symbolColor(ui::Tone::accent));

        menu.setActiveAction(&row.menuItem());
        test::settle();
        ASSERT_TRUE(row.isHighlighted());
        const QImage highlighted = picture();
        const QColor fill = palette.color(QPalette::Highlight);
        const int right = highlighted.width() - 1;
        const int bottom = highlighted.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
            EXPECT_EQ(highlighted.pixelColor(corner).rgb(), fill.rgb()) << corner.x() << "," << corner.y();
        }
        const QColor selectedText = palette.color(QPalette::HighlightedText);
        expectColours(highlighted, fill, selectedText, selectedText);
    }
}

} // namespace
} // namespace parvex::windows
