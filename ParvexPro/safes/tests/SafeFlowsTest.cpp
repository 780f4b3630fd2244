#include "ParvexPro/safes/SecureArchiveFinderCoordinator.h"
#include "platform/linux/core/LinuxProcesses.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::safes {
namespace {

using Format = SecureArchiveFileFormat;
using Paths = std::vector<Path>;
using platform::SimulatedProcesses;
using test::Tree;
using testing::ElementsAre;
using testing::IsEmpty;

/// A user who always gives the same answers, and panels that remember what they showed.
struct ScriptedWindows final : SafeWindows {
    struct Shown {
        std::string title;
        std::function<void()> cancel;
        std::vector<SecureArchiveProgress> reports;
        bool isOpen = true;
    };

    struct Panel final : ProgressPanel {
        explicit Panel(Shown& shown) : shown(shown) {}
        ~Panel() override { shown.isOpen = false; }
        void applyProgress(const SecureArchiveProgress& progress) override { shown.reports.push_back(progress); }

        Shown& shown;
    };

    std::optional<Operation> chooseArchiveOperation(std::span<const Format> formats) override {
        offered.emplace_back(formats.begin(), formats.end());
        return operation;
    }
    std::optional<Format> chooseEncryptedFileType(Target, std::span<const Format> formats) override {
        offered.emplace_back(formats.begin(), formats.end());
        return operation->choice.format;
    }
    std::optional<PathSelection> chooseItems(const std::vector<SecureArchiveListedEntry>&,
                                             const std::string&) override {
        return items;
    }
    std::unique_ptr<ProgressPanel> showProgress(const std::string& title, std::function<void()> onCancel) override {
        return std::make_unique<Panel>(panels.emplace_back(Shown{title, std::move(onCancel)}));
    }

    std::optional<Operation> operation = Operation{.password = "pw"};
    std::optional<PathSelection> items = PathSelection{"docs"};
    std::deque<Shown> panels;
    std::vector<std::vector<Format>> offered; ///< the formats of each chooser, in the order asked
};

struct SafeFlows : testing::Test, test::SimulatedMachine {
    SafeFlows() {
        disk.write("docs/a.txt", "A");
        disk.makeFolder("out");
        processes.install("/usr/bin/7zz", [this](const auto& command) { return realProcesses.run(command); });
    }

    void TearDown() override {
        EXPECT_EQ(dialogs.unusedAnswerCount(), 0U);
        EXPECT_THAT(securityScopes.accessed, IsEmpty());
        EXPECT_TRUE(std::ranges::none_of(windows.panels, &ScriptedWindows::Shown::isOpen));
    }

    static finder::FinderOpenRequest request(const Paths& items) {
        return {.selectedPaths = {items.begin(), items.end()}};
    }

    void startEncrypting(const Path& destination) {
        dialogs.willSave(destination);
        coordinator.encryptToNewFile(request({docs}));
    }

    void encrypt(const Path& destination) {
        startEncrypting(destination);
        scheduler.runUntilIdle();
    }

    void startAdding(const Path& item) {
        dialogs.willOpen({safe});
        dialogs.willPress("Continue", {"pw"});
        coordinator.addToExistingArchive(request({item}));
    }

    void decrypt(const Path& archive, const Path& folder) {
        dialogs.willSave(folder);
        coordinator.decryptOrOpenArchive(request({archive}));
        scheduler.runUntilIdle();
    }

    platform::LinuxProcesses realProcesses{bundle};
    ScriptedWindows windows;
    SecureArchiveFinderCoordinator coordinator{
        SecureArchiveFinderCoordinator::Services::of(services()), windows, {.iterations = 1000}};
    Path docs = disk / "docs";
    Path safe = disk / "out/docs.safe";
    Path restored = disk / "restored";
};

TEST_F(SafeFlows, EncryptsAddsAndRestoresChosenItems) {
    encrypt(disk / "out/docs");
    EXPECT_EQ(dialogs.savePanels.at(0).name, "docs.safe");
    EXPECT_EQ(dialogs.savePanels.at(0).folder, disk.path());
    EXPECT_THAT(windows.panels.at(0).reports, ElementsAre(SecureArchiveProgress{1, 1, "docs/a.txt"}));

    startAdding(disk.write("b.txt", "B"));
    scheduler.runUntilIdle();
    EXPECT_EQ(dialogs.lastAlert().message, "Enter the password for the Safe. Parvex Pro uses it only for this action.");

    windows.items = PathSelection{"b.txt"};
    dialogs.willPress("Continue", {""});
    dialogs.willPress("Continue", {"pw"});
    decrypt(safe, restored);
    EXPECT_EQ(dialogs.lastAlert().errorText, "Enter a password to continue.");
    EXPECT_EQ(dialogs.savePanels.at(1).name, "docs Contents");
    EXPECT_EQ(disk.tree(restored), (Tree{{"b.txt", "B"}}));
    EXPECT_THAT(workspace.revealed, ElementsAre(Paths{safe}, Paths{safe}, Paths{restored}));
    const auto titled = [](const char* title) { return testing::Field(&ScriptedWindows::Shown::title, title); };
    EXPECT_THAT(windows.panels,
                ElementsAre(titled("Encrypting Safe"), titled("Updating Safe"), titled("Decrypting Safe")));
}

TEST_F(SafeFlows, AsksAboutClashesOnlyWhenThereAreAny) {
    encrypt(safe);
    const auto restoreAnswering = [&](const std::optional<std::string>& button) {
        dialogs.willPress("Continue", {"pw"});
        if (button) {
            dialogs.willPress(*button);
        }
        decrypt(safe, restored);
        EXPECT_EQ(dialogs.lastAlert().title, button ? "If restored items already exist" : "Decrypt Safe");
        return disk.list(restored);
    };
    disk.write("restored/docs2");
    EXPECT_THAT(restoreAnswering(std::nullopt), ElementsAre("docs", "docs2"));
    disk.write("restored/docs/a.txt", "edited");
    EXPECT_THAT(restoreAnswering("Cancel"), ElementsAre("docs", "docs2"));
    EXPECT_THAT(restoreAnswering("Keep Both"), ElementsAre("docs", "docs 2", "docs2"));
    EXPECT_EQ(disk.read("restored/docs/a.txt"), "edited");

    disk.remove("restored/docs");
    disk.makeLink("restored/docs", "nowhere");
    windows.items = PathSelection{"docs/a.txt"};
    restoreAnswering("Replace");
    EXPECT_EQ(disk.tree("restored/docs"), (Tree{{"a.txt", "A"}}));
}

// An item named as the program names its own is restored under another name, and the question is about that one.
TEST_F(SafeFlows, AsksAboutAClashUnderTheNameThatARestoreGives) {
    const std::string ownForm = ".parvex-former-0f8fad5b-d9cb-469f-a165-70867728950e";
    disk.write("docs/" + ownForm, "B");
    encrypt(safe);
    dialogs.willPress("Continue", {"pw"});
    decrypt(safe, restored);
    EXPECT_THAT(disk.list(restored / "docs"), ElementsAre("_" + ownForm, "a.txt"));

    windows.items = PathSelection{"docs/" + ownForm};
    dialogs.willPress("Continue", {"pw"});
    dialogs.willPress("Keep Both");
    decrypt(safe, restored);
    EXPECT_EQ(dialogs.lastAlert().title, "If restored items already exist");
    EXPECT_EQ(disk.list(restored / "docs").size(), 3U);
}

TEST_F(SafeFlows, EveryFailureEndsInTheOneAlert) {
    encrypt(safe);
    bundle.info.set("CFBundleDisplayName", "Parvex Pro Beta");
    SecureArchiveFinderCoordinator beta(SecureArchiveFinderCoordinator::Services::of(services()), windows);
    const auto expectFailure = [&](std::size_t alertCount, const std::string& message) {
        scheduler.runUntilIdle();
        ASSERT_EQ(dialogs.alerts.size(), alertCount) << message;
        EXPECT_EQ(dialogs.lastAlert().title, "Secure Archive Failed");
        EXPECT_EQ(dialogs.lastAlert().message, message);
        dialogs.alerts.clear();
    };
    beta.encryptToNewFile(request({}));
    expectFailure(1, "Choose at least one file or folder.");
    for (const Paths& items : {Paths{}, Paths{safe, docs}, Paths{docs / "a.txt"}}) {
        beta.decryptOrOpenArchive(request(items));
        expectFailure(1, "This is not a valid secure archive.");
    }
    beta.openSafeArchive(disk.write("new.safe", "QNSFARCH\x02"));
    expectFailure(1, "This secure archive was created by a newer version of Parvex Pro Beta.");
    dialogs.willOpen({safe});
    beta.addToExistingArchive(request({disk / "out"}));
    expectFailure(1, "Choose files or folders that do not include the secure archive you are updating.");
    dialogs.willPress("Continue", {"wrong"});
    beta.openSafeArchive(safe);
    expectFailure(2, "The password is incorrect, or the secure archive is damaged.");
    startEncrypting(disk.makeLink("li\nnk", "out") / "a.safe");
    expectFailure(1, "The destination path contains a symbolic link at " + (disk / "li nk").string() +
                         ". Choose a direct folder or file path.");
    EXPECT_EQ(workspace.revealed.size(), 1U);
}

TEST_F(SafeFlows, ReportsSkippedItemsAfterRevealingTheSafe) {
    for (const char name : std::string("987654321")) {
        disk.makeLink(docs / std::string(1, name), "a.txt");
    }
    dialogs.willAnswer([&](auto&) { EXPECT_EQ(workspace.revealed.size(), 1U); });
    encrypt(safe);
    EXPECT_THAT(
        dialogs.lastAlert().message,
        testing::EndsWith("folder.\n\ndocs/1\ndocs/2\ndocs/3\ndocs/4\ndocs/5\ndocs/6\ndocs/7\ndocs/8\n…and 1 more"));
    disk.makeFifo(docs / "pipe");
    encrypt(safe);
    EXPECT_THAT(dialogs.alertTitles(), ElementsAre("Some symbolic links were skipped", "Some items were skipped"));
}

TEST_F(SafeFlows, ARequestIsDroppedDuringDialogsButNotDuringWork) {
    dialogs.whilePanelIsShown = [&](const auto&) { coordinator.encryptToNewFile(request({docs})); };
    startEncrypting(safe);
    startEncrypting(disk / "out/second.safe");
    EXPECT_EQ(dialogs.savePanels.size(), 2U);

    // Cancelling the first while it works is silent, and does not reach the second.
    systemCalls.fail({.call = "read", .path = "a.txt", .code = 0, .action = windows.panels.at(0).cancel});
    scheduler.runUntilIdle();
    EXPECT_THAT(disk.list("out"), ElementsAre("second.safe"));
    EXPECT_THAT(workspace.revealed, ElementsAre(Paths{disk / "out/second.safe"}));
    EXPECT_THAT(dialogs.alerts, IsEmpty());
}

TEST_F(SafeFlows, QuittingCancelsTheWorkAndShowsNothingMore) {
    encrypt(safe);
    const Tree before = disk.tree("out");
    startAdding(disk.write("b.txt", "B"));
    coordinator.cancelAllAndWait();
    EXPECT_FALSE(windows.panels.back().isOpen);
    scheduler.runUntilIdle();
    EXPECT_EQ(disk.tree("out"), before);
    EXPECT_EQ(disk.tree(folders.temporary), Tree{});
    EXPECT_EQ(workspace.revealed.size(), 1U);
}

TEST_F(SafeFlows, ScopedAccessLastsUntilTheOperationEndsAndIgnoresForeignBookmarks) {
    const Path other = disk.write("other");
    securityScopes.granted = {docs, other, safe, "/etc"};
    securityScopes.bookmarks = {{{1}, docs}, {{2}, "/etc"}};
    auto bookmarked = request({docs, other});
    bookmarked.selectedSecurityScopedBookmarks = {{docs, {1}}, {other, {2}}};

    coordinator.encryptToNewFile(bookmarked);
    EXPECT_EQ(dialogs.savePanels.at(0).name, "Archive.safe");
    EXPECT_THAT(securityScopes.accessed, IsEmpty());

    dialogs.willSave(safe);
    coordinator.encryptToNewFile(bookmarked);
    EXPECT_THAT(securityScopes.accessed, ElementsAre(docs, safe));
    scheduler.runUntilIdle();
}

TEST_F(SafeFlows, OnlyAnEncryptedArchiveAsksForAPassword) {
    windows.operation = {{Format::zip, ArchiveCreateOperation::compress}};
    encrypt(disk / "plain.Zip");
    EXPECT_EQ(windows.panels.back().title, "Compressing ZIP");
    decrypt(disk / "plain.Zip", restored);
    EXPECT_EQ(processes.commands.back().standardInput, std::nullopt);
    EXPECT_THAT(dialogs.alerts, IsEmpty());

    windows.operation = {{Format::sevenZip}, "pw"};
    encrypt(disk / "secret.7z");
    dialogs.willPress("Continue", {"pw"});
    decrypt(disk / "secret.7z", restored / "again");
    EXPECT_EQ(disk.read("restored/docs/a.txt"), "A");
    EXPECT_EQ(disk.read("restored/again/docs/a.txt"), "A");
}

TEST_F(SafeFlows, BothChoosersOfferADiskImageOnlyWhereItsToolCanRun) {
    const struct {
        bool isInstalled;
        std::vector<Format> offered;
    } cases[] = {
        {false, {Format::safe, Format::sevenZip, Format::zip}},
        {true, {Format::safe, Format::sevenZip, Format::dmg, Format::zip}},
    };
    windows.operation = std::nullopt;
    for (const auto& [isInstalled, offered] : cases) {
        if (isInstalled) {
            processes.install("/usr/bin/hdiutil");
        }
        windows.offered.clear();
        coordinator.encryptToNewFile(request({docs}));
        windows.operation = {{Format::safe}, "pw"};
        dialogs.willOpen({});
        coordinator.addToExistingArchive(request({docs}));
        windows.operation = std::nullopt;
        EXPECT_THAT(windows.offered, ElementsAre(offered, offered)) << isInstalled;
    }
    EXPECT_THAT(dialogs.alerts, IsEmpty());
}

TEST_F(SafeFlows, ADiskImageIsOpenedWithoutAPanel) {
    const auto openWith = [&](platform::ProcessResult result) {
        processes.install("/usr/bin/hdiutil", std::move(result));
        dialogs.willPress("Continue", {"pw"});
        coordinator.decryptOrOpenArchive(request({disk.write("a.DMG")}));
        scheduler.runUntilIdle();
    };
    openWith(SimulatedProcesses::exited(1, "", "Authentication error\n"));
    EXPECT_EQ(dialogs.lastAlert().message, "hdiutil failed:\nAuthentication error");
    openWith(SimulatedProcesses::exited(0, "<plist><dict><key>system-entities</key><array><dict><key>mount-point</key>"
                                           "<string>/Volumes/a</string></dict></array></dict></plist>"));
    EXPECT_THAT(workspace.openedUrlTexts(), ElementsAre("file:///Volumes/a/"));
    EXPECT_THAT(windows.panels, IsEmpty());
}

} // namespace
} // namespace parvex::safes
