#include "ParvexPro/pocket/ui/SecurePocketFeature.h"

#include "ParvexPro/ui-kit/WidgetDialogs.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

namespace parvex::pocket {
namespace {

using testing::Contains;
using testing::IsSupersetOf;

class SecurePocketFeatureTest : public testing::Test {
protected:
    static QWidget& window() {
        test::settle();
        QWidget* shown = test::visibleWindow("Secure Pocket");
        return shown != nullptr ? *shown : throw std::logic_error("The vault's window is not shown.");
    }

    test::SimulatedMachine machine;
    test::RecordingShell shell{machine};
    SecurePocketFeature feature{machine.services(), shell};
    const std::unique_ptr<QMenu> menu = test::buildMenu(feature);
    const SecurePocketVaultStore store =
        makeVaultStore(machine.bundle, machine.folders, machine.files, machine.keychain, machine.scheduler.clock());
};

TEST_F(SecurePocketFeatureTest, TouchesNeitherDiskNorKeychainBeforeFirstUse) {
    feature.start();
    EXPECT_FALSE(feature.open(Url::fromPath("/other.safe")));
    EXPECT_FALSE(machine.disk.exists(store.rootURL()));
    EXPECT_THAT(machine.keychain.operations, testing::IsEmpty());
    test::snapshot(test::submenu(*menu, "Secure Pocket"), "pocket-menu");

    test::trigger(*menu, "Open Secure Pocket");
    EXPECT_THAT(test::visibleTexts(window()), IsSupersetOf({"0 encrypted item(s)", "No Secure Pocket items yet."}));
    EXPECT_EQ(shell.immediateRefreshCount, 1);
    test::press(window(), Qt::Key_Escape);
    EXPECT_EQ(test::visibleWindow("Secure Pocket"), nullptr);
}

TEST_F(SecurePocketFeatureTest, RowsAndButtonsFillTheListAndLockHidesIt) {
    machine.pasteboard.setText("copied");
    machine.dialogs.willOpen({machine.disk.write("<b>" + std::string(150, 'w') + ".pdf")});
    test::trigger(*menu, "Add Files");
    test::trigger(*menu, "Save Clipboard");
    test::click(window(), "Save Clipboard");
    EXPECT_THAT(test::visibleTexts(window()), IsSupersetOf({"3 encrypted item(s)", "Clipboard Snippet"}));
    EXPECT_EQ(window().height(), 440);
    test::snapshot(window(), "pocket-window");

    test::click(window(), "Lock");
    EXPECT_THAT(test::visibleTexts(window()), Contains("Open Secure Pocket again to unlock it."));
    EXPECT_THAT(test::visibleTexts(window()), testing::Not(Contains("Clipboard Snippet")));
}

TEST_F(SecurePocketFeatureTest, OnlySavingKeepsANoteAndAllOfIt) {
    const std::string body(40'000, 'b');
    const auto writeNote = [&](const std::function<void(QWidget&)>& end) {
        const test::ModalAnswer answer([&](QWidget& dialog) {
            test::snapshot(dialog, "pocket-note");
            test::type(test::find<QLineEdit>(dialog, "Title"), "Plans");
            test::find<QLineEdit>(dialog, "Private note").insert(QString::fromStdString(body));
            end(dialog);
        });
        test::trigger(*menu, "New Private Note");
    };
    writeNote([](QWidget& dialog) { test::press(dialog, Qt::Key_Escape); });
    writeNote([](QWidget& dialog) { test::click(dialog, "Cancel"); });
    writeNote([](QWidget& dialog) { dialog.close(); });
    writeNote([](QWidget& dialog) { test::press(dialog, Qt::Key_Return); });

    const auto records = store.loadRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(store.decryptItemManifest(records[0].id).noteText == body);
    EXPECT_THAT(test::visibleTexts(window()), Contains("Plans"));
}

TEST_F(SecurePocketFeatureTest, OpensADropLink) {
    EXPECT_TRUE(feature.open(Url::parse("tollickpro://secure-pocket/drop/D1?t=T").value()));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(machine.dialogs.lastAlert().title, "Secure Drop");
}

TEST_F(SecurePocketFeatureTest, TransferRowsAndOpenedLinksReachTheirFlows) {
    test::trigger(*menu, "Create Secure Link");
    EXPECT_THAT(machine.dialogs.openPanels, testing::IsEmpty());
    machine.dialogs.willPress("Save", {"https://host/", "token"});
    test::trigger(*menu, "Transfer Settings");
    test::trigger(*menu, "Create Secure Link");
    EXPECT_EQ(machine.dialogs.openPanels.size(), 1);
    test::trigger(*menu, "Open Secure Link");
    const std::string fragment = "#k=" + std::string(43, 'A') + "&i=" + Uuid::random().text();
    EXPECT_TRUE(feature.open(Url::parse("https://host/pocket/public/v1/shares/S?t=T" + fragment).value()));
    machine.scheduler.runUntilIdle();
    EXPECT_THAT(machine.dialogs.alertTitles(), testing::ElementsAre("Secure Link", "Secure Pocket Transfer Settings",
                                                                    "Open Secure Link", "Secure Receive Failed"));

    for (std::size_t index = 0; index < machine.dialogs.alerts.size(); ++index) {
        const test::ModalAnswer answer([&](QWidget& dialog) {
            test::snapshot(dialog, fmt::format("pocket-transfer-{}", index));
            test::press(dialog, Qt::Key_Escape);
        });
        const platform::Alert& alert = machine.dialogs.alerts[index];
        EXPECT_EQ(ui::WidgetDialogs(machine.screens).run(alert, nullptr).button, alert.buttons.empty() ? 0 : 1);
    }
}

} // namespace
} // namespace parvex::pocket
