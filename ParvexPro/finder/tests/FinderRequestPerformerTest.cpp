#include "ParvexPro/finder/FinderRequestPerformer.h"

#include "ParvexPro/finder/CommandResult.h"
#include "ParvexPro/finder/tests/FinderFixture.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "platform/linux/core/LinuxProcesses.h"
#include "tests/support/LogFields.h"

namespace parvex::finder {
namespace {

using test::HasFields;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

/// A user who cancels whatever is asked.
class CancellingSafeWindows final : public safes::SafeWindows {
public:
    std::optional<Operation> chooseArchiveOperation(std::span<const safes::SecureArchiveFileFormat>) override {
        asked.emplace_back("operation");
        return std::nullopt;
    }

    std::optional<safes::SecureArchiveFileFormat>
    chooseEncryptedFileType(Target, std::span<const safes::SecureArchiveFileFormat>) override {
        asked.emplace_back("type");
        return std::nullopt;
    }

    std::optional<safes::PathSelection> chooseItems(const std::vector<safes::SecureArchiveListedEntry>&,
                                                    const std::string&) override {
        return std::nullopt;
    }
    std::unique_ptr<safes::ProgressPanel> showProgress(const std::string&, std::function<void()>) override {
        return nullptr;
    }

    std::vector<std::string> asked;
};

class FinderRequestPerformerTest : public FinderFixture {
protected:
    /// The last line that it logs.
    std::string perform(std::string_view identifier, Words selected = {}, std::optional<std::string> current = {}) {
        services.log.debug("nothing");
        performer.performRequest(request(identifier, std::move(selected), std::move(current)));
        return lastLogLine();
    }

    [[nodiscard]] std::size_t vaultItemCount() {
        return pocket::makeVaultStore(machine.bundle, machine.folders, machine.files, machine.keychain,
                                      machine.scheduler.clock())
            .loadRecords()
            .size();
    }

    const Path folder = machine.disk.makeFolder("folder");
    const Path file = machine.disk.write("a.txt", "text");
    CancellingSafeWindows safeWindows;
    std::vector<Path> shared;
    FinderRequestPerformer performer{services, preferences, safeWindows, [this](const auto& files) { shared = files; }};
};

TEST_F(FinderRequestPerformerTest, FileActionsWorkInTheCurrentFolderAndRevealWhatTheyMade) {
    EXPECT_THAT(perform("__paste__", {}, folder), StartsWith("paste failed error="));
    machine.pasteboard.setFiles({file});
    for (const auto& [identifier, label] : {std::pair<std::string, std::string>("__new_file__", "new file"),
                                            {"__new_folder__", "new folder"},
                                            {"__paste__", "paste"},
                                            {"__move_here__", "move here"}}) {
        EXPECT_EQ(perform(identifier, {folder}), label + " failed reason=missingCurrentFolder");
        EXPECT_TRUE(machine.disk.exists(file));
        EXPECT_EQ(perform(identifier, {file}, folder), label + " completed count=1");
        EXPECT_EQ(machine.workspace.revealed.back().at(0).parent_path(), folder);
    }
    EXPECT_THAT(machine.disk.list(folder), SizeIs(4));
    EXPECT_FALSE(machine.disk.exists(file));
    EXPECT_THAT(machine.dialogs.alerts, IsEmpty());
}

TEST_F(FinderRequestPerformerTest, ATerminalGetsTheFolderAndAnEditorTheSelection) {
    machine.processes.install("/bin/zsh");
    EXPECT_EQ(perform("terminal", {"/a/b"}, "/c"), "command completed app=Terminal");
    perform("textedit", {"/a/b", "/a/it's"}, "/c");
    EXPECT_EQ(perform("terminal", {"/a/b"}), "open failed reason=missingCurrentFolder app=Terminal");
    EXPECT_EQ(perform("__NEW_FILE__", {}, folder), "open failed reason=unknownApp appIdentifier=__NEW_FILE__");
    EXPECT_THAT(perform("textedit"), StartsWith("open failed app=TextEdit error="));
    EXPECT_THAT(machine.processes.argumentsOf("/bin/zsh"),
                ElementsAre(Words{"-lc", "open -a 'Terminal' '/c'"},
                            Words{"-lc", R"(open -b 'com.apple.TextEdit' '/a/b' '/a/it'\''s')"}));

    // A shell ended by a signal has not completed, whatever its status says.
    machine.processes.install("/bin/zsh", {.status = 0, .ending = platform::ProcessResult::Ending::signalled});
    EXPECT_EQ(perform("terminal", {"/a/b"}, "/c"), "command failed app=Terminal status=0 output=");
}

TEST_F(FinderRequestPerformerTest, TheRealShellIsDrainedAndItsFailuresAreLogged) {
    platform::LinuxProcesses realProcesses(machine.bundle);
    machine.processes.install("/bin/zsh", [&](platform::Command command) {
        command.arguments[0] = "-fc"; // without the start-up files of whoever runs the tests
        return realProcesses.run(command);
    });
    const auto runTemplate = [&](const std::string& command, Words selected = {"/a"}) {
        preferences.setCommandTemplateOverride(command, *preferences.app("neovim"));
        return perform("neovim", std::move(selected));
    };
    const std::string failure = "command failed app=neovim status=3 output=";
    EXPECT_EQ(runTemplate("echo ' one'; echo {path} >&2; exit 3"), failure + "one\n/a");
    EXPECT_EQ(runTemplate(R"(printf 'a\377'; exit 3 #)"), failure);
    EXPECT_TRUE(runTemplate("head -c 600000 /dev/zero | tr -c x x; exit 3 #") == failure + std::string(524'288, 'x'));
    EXPECT_EQ(runTemplate("echo gone; kill -9 $$ #"), "command failed app=neovim status=9 output=gone");

    // 131,072 bytes are within the library's limit, and one more than the system takes.
    Words paths;
    for (int index = 0; index < 64; ++index) {
        paths.push_back(fmt::format("/{:0{}}", index, index == 0 ? 2043 : 2044));
    }
    EXPECT_THAT(runTemplate(": {paths}", paths), StartsWith("command failed app=neovim error="));
    paths.emplace_back("/more");
    EXPECT_THAT(runTemplate(": {paths}", paths), StartsWith("open failed app=neovim error="));
}

TEST_F(FinderRequestPerformerTest, ACommandGivesBothStreamsAsOneTextAndHowItEnded) {
    using Ending = platform::ProcessResult::Ending;
    platform::LinuxProcesses realProcesses(machine.bundle);
    const auto run = [&](const std::string& script) {
        return runWithCappedOutput(realProcesses, "/bin/sh", {"-c", script});
    };
    EXPECT_EQ(run("echo out; echo err >&2; exit 2"), (CommandResult{.output = "out\nerr\n", .status = 2}));
    EXPECT_EQ(run(R"(printf 'a\377')"), CommandResult());
    const CommandResult killed = run("echo gone; kill -9 $$");
    EXPECT_EQ(killed, (CommandResult{.output = "gone\n", .status = 9, .ending = Ending::signalled}));
    EXPECT_FALSE(killed.succeeded());
}

TEST_F(FinderRequestPerformerTest, SafeRequestsReachTheirFlows) {
    perform("__secure_archive_encrypt_new__", {file});
    perform("__secure_archive_add__", {file});
    perform("__secure_archive_decrypt__", {machine.disk.write("a.dmg")});
    EXPECT_THAT(safeWindows.asked, ElementsAre("operation", "type"));
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Open Encrypted Disk Image"));
}

TEST_F(FinderRequestPerformerTest, AddingToThePocketReportsAndLetsAnotherRequestInMeanwhile) {
    EXPECT_EQ(perform("secure-pocket-add"), "secure pocket add failed reason=emptySelection");
    perform("secure-pocket-add", {folder});
    EXPECT_THAT(machine.dialogs.lastAlert().message, HasSubstr("use Encrypt / Decrypt Safes."));

    machine.dialogs.willAnswer([&](platform::ShownAlert& shown) {
        EXPECT_EQ(shown.alert.message, "2 selected item(s) were encrypted and stored locally.");
        perform("secure-pocket-add", {file});
    });
    EXPECT_THAT(perform("secure-pocket-add", {file, machine.disk.write("b.txt")}), HasFields({{"selectedCount", "2"}}));
    EXPECT_EQ(vaultItemCount(), 2U);
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("No Finder Items Selected", "Secure Pocket Action Failed",
                                                           "Added to Secure Pocket", "Added to Secure Pocket"));
}

TEST_F(FinderRequestPerformerTest, APackageThatIsNotWrittenLeavesNoVaultItem) {
    EXPECT_EQ(perform("secure-pocket-package", {file}), "secure pocket package cancelled");
    machine.dialogs.willSave(file / "below a file.qnpocket");
    EXPECT_THAT(perform("secure-pocket-package", {file}), StartsWith("secure pocket package failed error="));
    EXPECT_EQ(vaultItemCount(), 0U);

    const Path package = folder / "a.qnpocket";
    machine.dialogs.willSave(package);
    perform("secure-pocket-package", {file});
    EXPECT_TRUE(machine.disk.exists(package));
    EXPECT_EQ(vaultItemCount(), 1U);
    EXPECT_THAT(machine.workspace.revealed, ElementsAre(std::vector{package}));
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Secure Pocket Action Failed", "Encrypted Package Saved"));
}

TEST_F(FinderRequestPerformerTest, ASecureLinkNeedsAServerBeforeAnythingIsTouched) {
    EXPECT_EQ(perform("secure-pocket-share", {file}), "secure pocket share cancelled reason=treskNotConfigured");
    EXPECT_FALSE(machine.disk.exists(securePocketFolderURL(machine.bundle, machine.folders)));
    EXPECT_THAT(shared, IsEmpty());

    machine.defaults.standard().set(treskBaseURLOverrideKey, "https://tresk.example");
    EXPECT_EQ(perform("secure-pocket-share", {file}), "secure pocket share started selectedCount=1");
    EXPECT_THAT(shared, ElementsAre(file));
}

TEST(SecurePocketErrorMessageTest, NamesTheLimitRatherThanWhatExceededIt) {
    using CryptoError = pocket::SecurePocketCryptoError;
    using StoreError = pocket::SecurePocketVaultStoreError;
    EXPECT_EQ(securePocketErrorMessage(CryptoError::payloadTooLarge("/a/b.iso", 9000, 2000)),
              "b.iso is too large for Secure Pocket. Limit: 2 KB.");
    EXPECT_EQ(securePocketErrorMessage(CryptoError::tooManyPayloads(11, 10)),
              "Secure Pocket supports up to 10 files in one item.");
    EXPECT_EQ(securePocketErrorMessage(StoreError::vaultMetadataTooLarge("index", 9000, 2000)),
              "Secure Pocket vault metadata is too large to read. Limit: 2 KB.");
    EXPECT_EQ(securePocketErrorMessage(Error("other")), "Parvex Pro could not encrypt the selected item(s).");
}

} // namespace
} // namespace parvex::finder
