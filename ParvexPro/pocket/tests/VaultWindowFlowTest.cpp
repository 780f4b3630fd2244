#include "ParvexPro/pocket/SecurePocketOpenRouter.h"
#include "ParvexPro/pocket/TransferNotConfigured.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "libs/shared-core/Localization.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::pocket {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct RecordingView final : SecurePocketView {
    void showWindow() override { ++showCount; }
    void showStatus(std::string_view text) override { status = text; }
    void showRows(const std::vector<PocketItemRow>& rows) override { list = rows; }
    void showNotice(std::string_view notice) override { list = {{std::string(notice), ""}}; }
    std::optional<SecurePocketNoteDraft> askForNote() override { return draft; }

    int showCount = 0;
    std::string status;
    std::vector<PocketItemRow> list;
    std::optional<SecurePocketNoteDraft> draft;
};

class VaultWindowFlowTest : public testing::Test {
protected:
    PocketItemRow row(const std::string& title, const std::string& kind) const {
        return {title, kind + " - " + localizedDateTime(machine.scheduler.now())};
    }

    void createNote(std::optional<SecurePocketNoteDraft> draft) {
        view.draft = std::move(draft);
        controller.createNote();
    }

    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const platform::Alert& alert : machine.dialogs.alerts) {
            messages.push_back(alert.message);
        }
        return messages;
    }

    /// A package of this vault whose item is no longer in it.
    Path makePackage() const {
        const Uuid id = store.addNote("Packaged", "", SecurePocketItemKind::note).id;
        store.exportPackage(id, machine.disk / "item.qnpocket");
        store.deleteItem(id);
        return machine.disk / "item.qnpocket";
    }

    test::SimulatedMachine machine;
    const SecurePocketVaultStore store = makeVaultStore(machine.bundle, machine.folders, machine.files,
                                                        machine.services().keychain, machine.scheduler.clock());
    RecordingView view;
    SecurePocketWindowController controller{store, view, machine.dialogs, machine.pasteboard};
    std::function<void()> finishShare;
    SecurePocketOpenRouter router{controller, machine.dialogs,
                                  [this](const auto&, auto onImported) { finishShare = onImported; },
                                  std::bind_front(presentTransferNotConfigured, std::ref(machine.dialogs))};
};

TEST_F(VaultWindowFlowTest, ListsWhatEachActionStores) {
    controller.showSecurePocketWindow();
    EXPECT_EQ(view.status, "0 encrypted item(s)");
    EXPECT_EQ(view.list.at(0).title, "No Secure Pocket items yet.");

    createNote(std::nullopt);
    createNote({{"  ", ""}});
    createNote({{"  ", " "}});
    createNote({{" A\n\n\tB ", ""}});
    createNote({{std::string(181, 'x'), ""}});
    machine.pasteboard.setText("  ");
    controller.saveClipboard();
    controller.addFiles();
    machine.dialogs.willOpen({machine.disk.write("a"), machine.disk.write("b")});
    controller.addFiles();
    machine.dialogs.willOpen({makePackage()});
    controller.importPackage();

    EXPECT_EQ(view.status, "6 encrypted item(s)");
    EXPECT_THAT(view.list,
                ElementsAre(row("Private Note", "Note"), row("A B", "Note"), row(std::string(180, 'x') + "...", "Note"),
                            row("Clipboard Snippet", "Clipboard"), row("2 Files", "File Bundle"),
                            row("Packaged", "Sealed Share Copy")));
    EXPECT_THAT(machine.dialogs.openPanels.back().allowedExtensions, ElementsAre("qnpocket"));
    EXPECT_THAT(alertMessages(), IsEmpty());
}

TEST_F(VaultWindowFlowTest, WhileTheKeychainAsksForAPasswordTheWindowIsUpAndTheProgramGoesOn) {
    machine.keychain.holdAnswers(machine.scheduler);
    std::optional<int> windowsShownWhileAsking;
    const platform::Timer tick = machine.scheduler.after(5s, [&] {
        if (machine.keychain.waitingCount() == 1) {
            windowsShownWhileAsking = view.showCount;
        }
        machine.keychain.releaseAnswers();
    });
    controller.showSecurePocketWindow();
    EXPECT_EQ(windowsShownWhileAsking, 1);
    EXPECT_EQ(machine.keychain.heldOnMainQueue, 0U);
    EXPECT_EQ(view.status, "0 encrypted item(s)");
    EXPECT_THAT(alertMessages(), IsEmpty());
}

TEST_F(VaultWindowFlowTest, AKeychainWaitThatQuittingEndsIsNoFailure) {
    machine.keychain.beforeOperation = [](auto, const auto&) { throw platform::AbandonedWait(); };
    controller.showSecurePocketWindow();
    EXPECT_THAT(alertMessages(), IsEmpty());
}

TEST_F(VaultWindowFlowTest, StaysLockedUntilItIsShownAgain) {
    controller.lockPocket();
    createNote({{"Hidden", "text"}});
    EXPECT_EQ(view.status, "Secure Pocket is locked.");
    EXPECT_EQ(view.list.at(0).title, "Open Secure Pocket again to unlock it.");

    controller.showSecurePocketWindow();
    EXPECT_THAT(view.list, ElementsAre(row("Hidden", "Note")));
}

TEST_F(VaultWindowFlowTest, AFailedActionSaysSoAndLeavesTheList) {
    createNote({{"Kept", ""}});
    machine.keychain.failAll(platform::KeychainStatus::locked);

    controller.showSecurePocketWindow();
    createNote({{"Lost", ""}});
    controller.saveClipboard();
    machine.pasteboard.setText("text");
    controller.saveClipboard();
    machine.dialogs.willOpen({machine.disk.write("a")});
    controller.addFiles();
    machine.dialogs.willOpen({machine.disk / "a"});
    controller.importPackage();
    EXPECT_THAT(view.list, ElementsAre(row("Kept", "Note")));

    controller.reloadPocketItems();
    EXPECT_THAT(view.list, IsEmpty());
    EXPECT_THAT(alertMessages(),
                ElementsAre("Secure Pocket could not be opened.", "The note could not be encrypted.",
                            "The clipboard does not contain text.", "The clipboard text could not be encrypted.",
                            "The selected file(s) could not be encrypted.",
                            "The encrypted package could not be imported.",
                            "Secure Pocket items could not be loaded."));
}

TEST_F(VaultWindowFlowTest, AKeychainOutOfReachIsNamedBelowTheFailure) {
    using enum platform::KeychainStatus;
    const std::vector<std::pair<platform::KeychainStatus, std::string>> causes{
        {notAvailable, "The keychain is not available."}, {locked, "The keychain is locked."}, {failed, ""}};
    for (const auto& [status, cause] : causes) {
        machine.keychain.failAll(status);
        controller.showSecurePocketWindow();
        EXPECT_EQ(machine.dialogs.lastAlert().message, "Secure Pocket could not be opened.");
        EXPECT_EQ(machine.dialogs.lastAlert().note, cause);
    }
}

TEST_F(VaultWindowFlowTest, AnItemThatDoesNotOpenIsListedWithoutItsTitle) {
    createNote({{"Title", ""}});
    machine.keychain.items.at({machine.bundle.identifier().value() + ".secure-pocket", "vault-master-key"})[0] ^= 1;
    controller.showSecurePocketWindow();

    EXPECT_THAT(view.list, ElementsAre(row("Untitled Item", "Note")));
    EXPECT_THAT(alertMessages(), IsEmpty());
}

TEST_F(VaultWindowFlowTest, AnOpenedPackageIsImportedOnlyWhenConfirmed) {
    const Url package = Url::fromPath(makePackage());
    machine.dialogs.willPressEscape();
    EXPECT_TRUE(router.open(package));
    EXPECT_THAT(store.loadRecords(), IsEmpty());
    EXPECT_EQ(view.showCount, 0);

    machine.dialogs.willPress("Import");
    EXPECT_TRUE(router.open(package));
    EXPECT_THAT(view.list, ElementsAre(row("Packaged", "Sealed Share Copy")));
    EXPECT_EQ(view.showCount, 1);
}

TEST_F(VaultWindowFlowTest, LinksShowTheWindowAfterAShareAndBeforeTheDropMessage) {
    EXPECT_FALSE(router.open(Url::parse("https://example.test/").value()));
    EXPECT_TRUE(router.open(Url::parse("tollickpro://secure-pocket/share/S1?t=T#k=" + std::string(43, 'A')).value()));
    EXPECT_EQ(view.showCount, 0);
    finishShare();
    EXPECT_EQ(view.showCount, 1);

    machine.dialogs.willAnswer([&](platform::ShownAlert&) { EXPECT_EQ(view.showCount, 2); });
    EXPECT_TRUE(router.open(Url::parse("tollickpro://secure-pocket/drop/D1?t=T").value()));
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Secure Drop"));
    EXPECT_THAT(machine.dialogs.lastAlert().message, testing::HasSubstr("recognized drop D1,"));
}

TEST_F(VaultWindowFlowTest, CreatingALinkNeedsAServer) {
    int flowCount = 0;
    createSecureLinkFromMenu(machine.dialogs, std::nullopt, [&] { ++flowCount; });
    EXPECT_EQ(flowCount, 0);
    createSecureLinkFromMenu(machine.dialogs, Url::parse("https://tresk.test"), [&] { ++flowCount; });
    EXPECT_EQ(flowCount, 1);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Secure Link"));
}

} // namespace
} // namespace parvex::pocket
