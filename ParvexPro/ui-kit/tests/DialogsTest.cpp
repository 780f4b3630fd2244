#include "ParvexPro/ui-kit/AlertDialog.h"
#include "ParvexPro/ui-kit/CenteredChoiceDialogController.h"
#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/ui-kit/PermissionGuidancePanel.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/WidgetDialogs.h"
#include "libs/foundation/Lifetime.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/ui/Widgets.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTreeView>

#include <qpa/qplatformnativeinterface.h>

namespace parvex::ui {
namespace {

using namespace test;
using platform::Alert;
using testing::Contains;
using testing::ElementsAre;

/// Screens that the offscreen platform shows beside the primary one for as long as this lives. The toolkit scales a
/// screen by its dots per inch over 96.
class ScreensBeside {
public:
    explicit ScreensBeside(const QJsonArray& screens) : native_(*QGuiApplication::platformNativeInterface()) {
        const auto configuration = reinterpret_cast<QJsonObject (*)(QPlatformNativeInterface*)>(
            native_.nativeResourceForIntegration("configuration"));
        configure_ = reinterpret_cast<Configure>(native_.nativeResourceForIntegration("setConfiguration"));
        if (configuration == nullptr || configure_ == nullptr) {
            throw std::runtime_error("The platform cannot add screens.");
        }
        former_ = configuration(&native_);
        QJsonArray all = former_["screens"].toArray();
        for (const QJsonValue& screen : screens) {
            all.append(screen);
        }
        QJsonObject wanted = former_;
        wanted["screens"] = all;
        configure_(wanted, &native_);
    }
    ScreensBeside(const ScreensBeside&) = delete;
    ScreensBeside& operator=(const ScreensBeside&) = delete;
    ~ScreensBeside() { configure_(former_, &native_); }

private:
    using Configure = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    QPlatformNativeInterface& native_;
    Configure configure_ = nullptr;
    QJsonObject former_;
};

class DialogsTest : public testing::Test {
protected:
    platform::AlertAnswer answer(const Alert& alert, std::function<void(QWidget&)> script) {
        const ModalAnswer user(std::move(script));
        return dialogs.run(alert);
    }

    static void enterName(QWidget& panel, std::string_view name) {
        type(*panel.findChild<QLineEdit*>("fileNameEdit"), name);
        static_cast<QDialog&>(panel).accept();
    }

    const Alert clash{.title = "“Report.pdf” already exists",
                      .message = "An item with that name is in the folder. Keep both, or replace the one there?",
                      .style = Alert::Style::warning,
                      .buttons = {"Keep Both", "Replace", "Cancel"}};
    SimulatedMachine machine;
    WidgetDialogs dialogs{machine.screens};
};

TEST_F(DialogsTest, ReturnAnswersTheFirstButtonAndEscapeOrClosingTheLast) {
    EXPECT_EQ(answer(clash, [](QWidget& alert) { press(alert, Qt::Key_Return); }).button, 0);
    EXPECT_EQ(answer(clash, [](QWidget& alert) { click(alert, "Replace"); }).button, 1);
    EXPECT_EQ(answer(clash, [](QWidget& alert) { press(alert, Qt::Key_Escape); }).button, 2);
    EXPECT_EQ(answer(clash, [](QWidget& alert) { alert.close(); }).button, 2);
    EXPECT_EQ(answer({.title = "Done"}, [](QWidget& alert) { click(alert, "OK"); }).button, 0);
}

TEST_F(DialogsTest, FieldsComeBackInOrder) {
    const Alert form{
        .title = "Transfer Settings",
        .message = "Only ciphertext leaves this computer.",
        .buttons = {"Save", "Cancel"},
        .fields = {{.label = "Endpoint", .text = "https://example.test"}, {.placeholder = "Token", .isSecure = true}},
        .note = "The token is kept in the keychain.",
        .errorText = "Enter a token to continue."};
    const auto result = answer(form, [](QWidget& alert) {
        auto& token = find<QLineEdit>(alert, "Token");
        type(token, "secret");
        EXPECT_NE(token.displayText(), "secret");
        snapshot(alert, "kit-alert-fields");
        press(token, Qt::Key_Return);
    });

    EXPECT_TRUE(result.isFirstButton());
    EXPECT_THAT(result.fields, ElementsAre("https://example.test", "secret"));
}

TEST_F(DialogsTest, AFlowCanRewordAndWithdrawItsAlert) {
    platform::RunningAlert* running = nullptr;
    bool hasEnded = false;
    const ModalAnswer timer([&](QWidget& alert) {
        snapshot(alert, "kit-alert");
        running->setMessage("Reverting in 1 second");
        EXPECT_THAT(visibleTexts(alert), Contains("Reverting in 1 second"));
        running->dismiss();
        EXPECT_TRUE(hasEnded);
    });
    const auto result = dialogs.run(clash, [&](platform::RunningAlert& alert) {
        running = &alert;
        return Subscription([&] { hasEnded = true; });
    });
    EXPECT_EQ(result.button, std::nullopt);

    const auto withdrawAtOnce = [](platform::RunningAlert& alert) {
        alert.dismiss();
        return Subscription();
    };
    EXPECT_EQ(dialogs.run(clash, withdrawAtOnce).button, std::nullopt);
}

TEST_F(DialogsTest, DismissAllEndsNestedDialogsWithoutAnAnswer) {
    const auto outer = answer(clash, [&](QWidget&) {
        const ModalAnswer quitting([&](QWidget&) { dialogs.dismissAll(); });
        EXPECT_TRUE(dialogs.chooseToOpen({}).empty());
    });
    EXPECT_EQ(outer.button, std::nullopt);
}

TEST_F(DialogsTest, AHugeMessageStaysPlainAndOnScreenWhereverTheAlertIsPlaced) {
    const std::string message = plain(QString("<b>skipped</b> item\n").repeated(400) + QString(600, 'W'));
    QCursor::setPos(availableArea(machine.screens).bottomRight());
    for (const auto placement : {Alert::Placement::centered, Alert::Placement::nearPointer, Alert::Placement::sheet}) {
        answer({.title = "Skipped", .message = message, .placement = placement}, [&](QWidget& alert) {
            EXPECT_TRUE(availableArea(machine.screens).contains(alert.frameGeometry()));
            EXPECT_EQ(find<QLabel>(alert, message).textFormat(), Qt::PlainText);
            snapshot(alert, "kit-alert-long");
            click(alert, "OK");
        });
    }
    QCursor::setPos(0, 0);
}

TEST_F(DialogsTest, AnAlertTooLargeForTheScreenKeepsItsButtonsAndTitleOnIt) {
    const QRect area = availableArea(machine.screens);
    auto* accessory = new QWidget;
    accessory->setFixedSize(area.size() + QSize(200, 200));
    AlertDialog alert(machine.screens, {.title = "Wide", .placement = Alert::Placement::nearPointer}, accessory);
    QCursor::setPos(area.topLeft());
    const ModalAnswer user([&](QWidget& shown) {
        // The alert is placed by its own size: its frame is not known before it is shown.
        EXPECT_EQ(shown.pos().x() + shown.width() - 1, area.right() - 8);
        EXPECT_EQ(shown.pos().y(), area.top() + 8);
        click(shown, "OK");
    });
    EXPECT_TRUE(alert.run().isFirstButton());
    QCursor::setPos(0, 0);
}

TEST_F(DialogsTest, AWindowThatJustFitsIsCentredWithRoomForTheTitleBarItDoesNotHaveYet) {
    const QRect area = availableArea(machine.screens);
    QWidget window;
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    window.resize(400, area.height() - titleBar);
    centerOnScreen(machine.screens, window);
    // Where the frame will start: the window manager puts the title bar there and the window below it.
    EXPECT_EQ(window.y(), area.top());
}

TEST_F(DialogsTest, WindowsAreCentredInWhatTheDesktopsPanelsLeaveFreeWhereverThePanelsAre) {
    // The desktop counts from the screen's bottom left corner, the toolkit from its top left one.
    const std::pair<Rect, QRect> layouts[] = {
        {{0, 0, 1440, 875}, {0, 25, 1440, 875}},  // a bar at the top
        {{0, 48, 1440, 852}, {0, 0, 1440, 852}},  // a panel at the bottom
        {{64, 0, 1376, 900}, {64, 0, 1376, 900}}, // a dock at the left
    };
    for (const auto& [visibleFrame, area] : layouts) {
        machine.screens.screens.front().visibleFrame = visibleFrame;
        EXPECT_EQ(availableArea(machine.screens), area);
        QWidget window;
        window.resize(600, 400);
        centerOnScreen(machine.screens, window);
        EXPECT_NEAR(window.geometry().center().x(), area.center().x(), 1);
    }
}

TEST_F(DialogsTest, TheAreaOfAScreenTheToolkitScalesByAFractionLeavesOutThePanels) {
    // The screens beside the primary one, in the desktop's pixels from the primary screen's bottom left corner, and
    // what their panels leave free in the toolkit's units, whose sizes it rounds.
    struct Layout {
        double ratio;
        Rect frame;
        Rect visibleFrame;
        QRect area;
    };
    const ScreensBeside beside(QJsonArray{
        QJsonObject{{"name", "x1.5"}, {"x", 1440}, {"y", 0}, {"width", 2560}, {"height", 1440}, {"logicalDpi", 144}},
        QJsonObject{{"name", "x1.25"}, {"x", 4000}, {"y", 0}, {"width", 2048}, {"height", 1152}, {"logicalDpi", 120}},
        QJsonObject{{"name", "x1.75"}, {"x", 6048}, {"y", 0}, {"width", 1366}, {"height", 768}, {"logicalDpi", 168}}});
    const Layout layouts[] = {
        {1.5, {1440, -540, 2560, 1440}, {1440, -492, 2560, 1392}, {1440, 0, 1707, 928}},   // a panel at the bottom
        {1.25, {4000, -252, 2048, 1152}, {4000, -252, 2048, 1122}, {4000, 24, 1638, 898}}, // a bar at the top
        {1.75, {6048, 132, 1366, 768}, {6118, 132, 1296, 768}, {6088, 0, 741, 439}},       // a dock at the left
    };
    for (const auto& [ratio, frame, visibleFrame, area] : layouts) {
        const QPoint inside(static_cast<int>(frame.x) + 10, 10);
        const QScreen* screen = QGuiApplication::screenAt(inside);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->devicePixelRatio(), ratio);
        machine.screens.screens.push_back({"Beside", frame, visibleFrame, false});
        EXPECT_EQ(availableArea(machine.screens, inside), area) << ratio;
        machine.screens.screens.pop_back();
    }
}

TEST_F(DialogsTest, AChooserCanRefuseAnAnswer) {
    QCheckBox* consent = checkBox("I understand", {});
    AlertDialog chooser(machine.screens, {.title = "Erase?", .buttons = {"Erase", "Cancel"}}, card(consent));
    chooser.shouldAnswer = [&](std::size_t button) {
        chooser.setErrorText("Tick the box to continue.");
        return button != 0 || consent->isChecked();
    };
    const ModalAnswer user([](QWidget& alert) {
        const int height = alert.height();
        click(alert, "Erase");
        EXPECT_TRUE(alert.isVisible());
        EXPECT_GT(alert.height(), height);
        snapshot(alert, "kit-alert-accessory");
        click(alert, "I understand");
        click(alert, "Erase");
    });
    EXPECT_TRUE(chooser.run().isFirstButton());
}

TEST_F(DialogsTest, SavingAddsTheExtensionAndAsksBeforeReplacingThatFile) {
    const Path existing = machine.disk.write("notes.v2.safe");
    const platform::FilePanel panel{.folder = machine.disk.path(), .allowedExtensions = {"safe"}};
    const auto save = [&] { return dialogs.chooseToSave(panel); };
    {
        const ModalAnswer name([](QWidget& dialog) { enterName(dialog, "notes.v2"); });
        const ModalAnswer question("Replace");
        EXPECT_EQ(save(), existing);
    }
    const ModalAnswer name([](QWidget& dialog) { enterName(dialog, "notes.v2"); });
    const ModalAnswer question("Cancel");
    const ModalAnswer otherName([](QWidget& dialog) { enterName(dialog, "other"); });
    EXPECT_EQ(save(), machine.disk / "other.safe");
}

TEST_F(DialogsTest, APanelShowsEachSizeTypeAndDateWhole) {
    machine.disk.write("large.bin", std::string(300'000, 'x'));
    machine.disk.write("notes.txt", "plain text");
    struct Column {
        int section;
        int needed = 0;
        int shown = 0;
    };
    std::vector<Column> columns{{1}, {2}, {3}}; // size, type, date modified
    int widthOfAll = 0;
    int widthOfList = 0;
    const ModalAnswer look([&](QWidget& dialog) {
        auto& list = *dialog.findChild<QTreeView*>("treeView");
        const QAbstractItemModel& model = *list.model();
        const auto text = [&](const QString& name, int section) {
            for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
                if (model.index(row, 0, list.rootIndex()).data().toString() == name) {
                    return model.index(row, section, list.rootIndex()).data().toString();
                }
            }
            return QString();
        };
        const QStringList names{"large.bin", "notes.txt"};
        ASSERT_TRUE(waitUntil(
            [&] {
                settle();
                return std::ranges::all_of(names, [&](const QString& name) { return !text(name, 3).isEmpty(); });
            },
            10s));
        settle();
        for (Column& column : columns) {
            for (const QString& name : names) {
                column.needed =
                    std::max(column.needed, list.fontMetrics().horizontalAdvance(text(name, column.section)));
            }
            column.shown = list.header()->sectionSize(column.section);
        }
        widthOfAll = list.header()->length();
        widthOfList = list.viewport()->width();
        static_cast<QDialog&>(dialog).reject();
    });
    EXPECT_EQ(dialogs.chooseToSave({.folder = machine.disk.path()}), std::nullopt);
    for (const Column& column : columns) {
        EXPECT_GT(column.shown, column.needed) << "column " << column.section;
    }
    EXPECT_LE(widthOfAll, widthOfList) << "the list scrolls sideways";
}

TEST_F(DialogsTest, AFolderToSaveIntoMayAlreadyExist) {
    const Path existing = machine.disk.makeFolder("Contents");
    const ModalAnswer name([](QWidget& dialog) { enterName(dialog, "Contents"); });
    EXPECT_EQ(dialogs.chooseToSave({.folder = machine.disk.path(), .choice = platform::FilePanel::Choice::folders}),
              existing);
}

TEST_F(DialogsTest, FilesAndApplicationBundlesCanBeOpened) {
    const Path file = machine.disk.write("notes.txt");
    const ModalAnswer name([](QWidget& dialog) {
        EXPECT_THAT(visibleTexts(dialog), Contains("Choose a file."));
        enterName(dialog, "notes.txt");
    });
    EXPECT_THAT(dialogs.chooseToOpen({.message = "Choose a file.", .folder = machine.disk.path()}), ElementsAre(file));

    const Path bundle = machine.disk.makeFolder("Editor.app");
    const ModalAnswer application([&](QWidget& dialog) { enterName(dialog, bundle.string()); });
    EXPECT_THAT(dialogs.chooseToOpen({.choice = platform::FilePanel::Choice::applications}), ElementsAre(bundle));
}

TEST_F(DialogsTest, APanelWithoutAFolderStartsAtHomeWhereverTheProgramWasStarted) {
    const ScopeExit back([started = std::filesystem::current_path()] { std::filesystem::current_path(started); });
    std::filesystem::current_path(machine.disk.makeFolder("started here"));
    QString shown;
    const ModalAnswer look([&](QWidget& dialog) {
        shown = static_cast<QFileDialog&>(dialog).directory().absolutePath();
        snapshot(dialog, "kit-open-panel");
        static_cast<QDialog&>(dialog).reject();
    });
    const platform::FilePanel panel{.title = "Create Secure Link",
                                    .message = "Choose the local file(s) to encrypt before upload.",
                                    .prompt = "Create Link",
                                    .allowsMultiple = true};
    EXPECT_THAT(dialogs.chooseToOpen(panel), testing::IsEmpty());
    EXPECT_EQ(shown, QDir::homePath());
}

TEST_F(DialogsTest, TheCenteredChoiceConfirmsOnReturnAndCancelsOnEscape) {
    using Result = CenteredChoiceDialogController::Result;
    const CenteredChoiceDialogController choice(
        machine.screens, {"Relaunch to change the language?",
                          "The new language is used once the application has started again.", "Relaunch", "Later"});
    for (const auto& [key, result] :
         {std::pair(Qt::Key_Return, Result::confirmed), {Qt::Key_Escape, Result::cancelled}}) {
        const ModalAnswer user([pressed = key](QWidget& dialog) {
            snapshot(dialog, "kit-choice");
            press(dialog, pressed);
        });
        EXPECT_EQ(choice.run(), result);
    }
}

TEST_F(DialogsTest, TheGuidanceOpensItsPaneAndSaysWhenItCannot) {
    const auto guidance = PermissionGuidancePanel::Guidance::accessibility("Parvex Pro");
    const auto failure = Contains("System Settings could not be opened.");
    PermissionGuidancePanel panel(machine.screens, machine.workspace);

    panel.show(guidance);
    EXPECT_THAT(machine.workspace.openedUrlTexts(),
                ElementsAre("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    EXPECT_THAT(visibleTexts(*panel.window()), testing::Not(failure));

    machine.workspace.opens = [](const Url&) { return false; };
    panel.show(guidance);
    EXPECT_THAT(visibleTexts(*panel.window()), failure);
    snapshot(*panel.window(), "kit-guidance");
    click(*panel.window(), "Done");
    EXPECT_FALSE(panel.window()->isVisible());
}

} // namespace
} // namespace parvex::ui
