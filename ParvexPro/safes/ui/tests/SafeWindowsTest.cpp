#include "ParvexPro/safes/ui/SafesFeature.h"
#include "platform/sim/SimulatedScreens.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

namespace parvex::safes {
namespace {

using namespace test;
using Format = SecureArchiveFileFormat;
using Kind = SecureArchiveListedEntryKind;
using testing::Contains;

/// The windows, on the one screen of the tests.
WidgetSafeWindows windows() {
    static const platform::SimulatedScreens screens;
    return WidgetSafeWindows(screens);
}

void clickRow(const QWidget& alert, std::string_view detail) {
    QTest::mouseClick(find<QLabel>(alert, detail).parentWidget(), Qt::LeftButton);
}

void clickRow(QTreeView& outline, const QModelIndex& row) {
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, outline.visualRect(row).center());
}

TEST(SafeWindows, EncryptingNeedsAConfirmedPassword) {
    const ModalAnswer user([](QWidget& alert) {
        click(alert, "Encrypt");
        EXPECT_THAT(visibleTexts(alert), Contains("Enter a password to continue."));
        type(find<QLineEdit>(alert, "Password"), " ");
        click(alert, "Encrypt");
        EXPECT_THAT(visibleTexts(alert), Contains("The passwords do not match."));
        snapshot(alert, "safes-operation");
        type(find<QLineEdit>(alert, "Confirm Password"), " ");
        press(alert, Qt::Key_Return);
    });
    const auto operation = windows().chooseArchiveOperation(allFileFormats);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->choice, ArchiveOperationChoice{});
    EXPECT_EQ(operation->password, " ");
}

TEST(SafeWindows, CompressingDropsThePassword) {
    const ModalAnswer user([](QWidget& alert) {
        auto& password = find<QLineEdit>(alert, "Password");
        type(password, "secret");
        clickRow(alert, "Compressed, no password. Opens in common archive apps.");
        EXPECT_FALSE(password.isEnabled());
        EXPECT_EQ(password.text(), "");
        EXPECT_EQ(std::ranges::count_if(alert.findChildren<QRadioButton*>(), &QRadioButton::isChecked), 1);
        click(alert, "Compress");
    });
    const auto operation = windows().chooseArchiveOperation(allFileFormats);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->choice, (ArchiveOperationChoice{Format::sevenZip, ArchiveCreateOperation::compress}));
    EXPECT_EQ(operation->password, std::nullopt);
}

TEST(SafeWindows, TheTypeChooserAnswersReturnAndEscape) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const ModalAnswer user([key](QWidget& alert) {
            click(alert, "DMG");
            snapshot(alert, "safes-type");
            press(alert, key);
        });
        EXPECT_EQ(windows().chooseEncryptedFileType(SafeWindows::Target::existingFile, allFileFormats),
                  key == Qt::Key_Return ? std::optional(Format::dmg) : std::nullopt);
    }
}

TEST(SafeWindows, AFormatThatCannotBeMadeHasNoRow) {
    constexpr std::array withoutDiskImage{Format::safe, Format::sevenZip, Format::zip};
    const auto expectNoDiskImage = [](QWidget& alert) {
        EXPECT_THAT(visibleTexts(alert), testing::Not(Contains("DMG")));
        EXPECT_THAT(visibleTexts(alert), Contains("7z"));
        press(alert, Qt::Key_Escape);
    };
    {
        const ModalAnswer user(expectNoDiskImage);
        EXPECT_EQ(windows().chooseArchiveOperation(withoutDiskImage), std::nullopt);
    }
    const ModalAnswer user(expectNoDiskImage);
    EXPECT_EQ(windows().chooseEncryptedFileType(SafeWindows::Target::existingFile, withoutDiskImage), std::nullopt);
}

TEST(SafeWindows, TheContentsWindowReturnsTheTopmostCheckedItems) {
    const std::vector<SecureArchiveListedEntry> entries{{"docs", Kind::directory},
                                                        {"docs/a.pdf", Kind::file, 12'000},
                                                        {"docs/b.txt"},
                                                        {"top.png", Kind::file, 1'500'000}};
    {
        const ModalAnswer user([](QWidget& window) { press(window, Qt::Key_Escape); });
        EXPECT_EQ(windows().chooseItems(entries, "a.safe"), std::nullopt);
    }
    const ModalAnswer user([](QWidget& window) {
        click(window, "Clear");
        press(window, Qt::Key_Return);
        EXPECT_THAT(visibleTexts(window), Contains("0 selected"));

        auto& outline = *window.findChild<QTreeView*>();
        const QModelIndex folder = outline.model()->index(0, 0);
        outline.collapse(folder);
        click(window, "Select All");
        const QModelIndex file = outline.model()->index(0, 0, folder);
        EXPECT_EQ(file.data().toString(), "a.pdf  12 KB");
        clickRow(outline, file);
        EXPECT_EQ(folder.data(Qt::CheckStateRole), Qt::PartiallyChecked);
        EXPECT_THAT(visibleTexts(window), Contains("2 selected"));
        snapshot(window, "safes-contents");
        press(window, Qt::Key_Return);
    });
    EXPECT_EQ(windows().chooseItems(entries, "a.safe"), (PathSelection{"docs/b.txt", "top.png"}));
}

TEST(SafeWindows, TheProgressPanelStaysUntilTheWorkHasNoticedTheCancel) {
    int cancelCount = 0;
    auto panel = windows().showProgress("Encrypting Safe", [&] { ++cancelCount; });
    QWidget& window = *visibleWindow("Encrypting Safe");
    const auto& bar = *window.findChild<QProgressBar*>();
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_THAT(visibleTexts(window), Contains("Preparing…"));

    panel->applyProgress({5, 3});
    EXPECT_EQ(bar.value(), bar.maximum());
    panel->applyProgress({3'000'000'000, 6'000'000'000, "Photos/" + std::string(80, 'x') + "/last.jpg"});
    EXPECT_EQ(bar.value() * 2, bar.maximum());
    snapshot(window, "safes-progress");

    click(window, "Cancel");
    press(window, Qt::Key_Escape);
    EXPECT_EQ(cancelCount, 2);
    EXPECT_TRUE(window.isVisible());
    panel.reset();
    EXPECT_EQ(visibleWindow("Encrypting Safe"), nullptr);
}

TEST(SafesFeature, RestoresASafeThatIsOpenedWithTheApplication) {
    SimulatedMachine machine;
    RecordingShell shell(machine);
    SafesFeature feature(machine.services(), shell);
    const Path safe = machine.disk / "a.SAFE";
    const Path file = machine.disk.write("a.txt", "A");
    SecureArchiveManager(machine.files, machine.scheduler, machine.folders.temporary, {.iterations = 1000})
        .createArchive({{file}}, safe, "pw");
    EXPECT_FALSE(feature.open(Url::fromPath(file)));
    EXPECT_FALSE(feature.open(*Url::parse("https://example.test/a.safe")));

    machine.dialogs.willPress("Continue", {"pw"});
    machine.dialogs.willSave(machine.disk / "out");
    const ModalAnswer user("Decrypt");
    EXPECT_TRUE(feature.open(Url::fromPath(safe)));
    machine.scheduler.runUntilIdle();
    EXPECT_EQ(machine.disk.tree("out"), (Tree{{"a.txt", "A"}}));
}

} // namespace
} // namespace parvex::safes
