#include "libs/finder-features/FinderOpenActionService.h"

#include "libs/finder-features/SupportedFinderApps.h"
#include "libs/foundation/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using Apps = SupportedFinderApps;
using Failure = FinderOpenActionError::Case;

const FinderOpenActionService service{FinderPathResolver([](const Path& path) { return path == "/p"; })};

std::string commandFor(const std::string& commandTemplate, const std::vector<std::string>& paths) {
    return service.shellCommand(Apps::neovim(), FinderSelection::fromPaths(paths), {{"neovim", commandTemplate}});
}

TEST(FinderOpenActionServiceTest, ExpandsTemplates) {
    const std::string all = R"('/a b' '/c'\''s')";
    const std::string builtIn = "open -na kitty --args /opt/homebrew/bin/nvim " + all;
    const std::vector<std::pair<std::string, std::string>> rows{
        {"e {path} PATH {paths}", "e '/a b' PATH " + all},
        {" open -a Foo\n", "open -a Foo " + all},
        {"cd PATH && éPATH", "cd " + all + " && é" + all},
        {"echo $PATH MY_PATH PATHS", "echo $PATH MY_PATH PATHS " + all},
        {"PATH=/bin tool PATH", "PATH=/bin tool " + all},
        {" ", builtIn},
        {"a\tb", builtIn},
        {std::string(4097, 'a'), builtIn},
    };
    for (const auto& [commandTemplate, expected] : rows) {
        EXPECT_EQ(commandFor(commandTemplate, {"/a b", "/c's"}), expected);
    }
}

TEST(FinderOpenActionServiceTest, ARealShellHandsHostileNamesOverUnchanged) {
    const test::TemporaryFolder disk;
    const Path program = disk.writeExecutable("open", "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$HOME/arguments\"\n");
    const std::vector<std::string> names{"/{paths};touch x;", "/it's \"q\"", "/line\nbreak", "/$(touch x) `touch x`",
                                         "/{path} PATH * ~ \\ !!"};
    const auto argumentsOf = [&](const std::string& command) {
        test::ChildProcess shell({"zsh", "-c", "cd; " + command},
                                 {.environment = {{"HOME", disk.path()},
                                                  {"ZDOTDIR", disk.path()},
                                                  {"PATH", disk.path().string() + ":/usr/bin:/bin"}}});
        EXPECT_EQ(shell.wait(), 0);
        return text::replacingAll(disk.read("arguments"), {"\0", 1}, "|");
    };
    const std::string all = text::joined(names, "|") + "|";
    EXPECT_EQ(argumentsOf(commandFor("open {path} {paths}", names)), names.front() + "|" + all);
    EXPECT_EQ(argumentsOf(commandFor("open PATH", names)), all);
    EXPECT_EQ(argumentsOf(service.shellCommand(Apps::sublimeText(), FinderSelection::fromPaths(names))),
              "-a|Sublime Text|" + all);
    EXPECT_FALSE(disk.exists("x"));
}

TEST(FinderOpenActionServiceTest, CodexAndClaudeUseLinksWhileTheyFit) {
    const auto command = [](const SupportedFinderApp& app, const std::vector<std::string>& paths) {
        return service.shellCommand(app, FinderSelection::fromPaths(paths), {{"codex", "ignored"}});
    };
    EXPECT_EQ(command(Apps::codex(), {"/p"}),
              "open 'codex://threads/new?path=/p&prompt=%E2%80%8B' || "
              "if [ -x '/Applications/Codex.app/Contents/Resources/codex' ]; then "
              "'/Applications/Codex.app/Contents/Resources/codex' app '/p' >/dev/null 2>&1 & "
              "else open -b 'com.openai.codex' '/p'; fi");
    EXPECT_THAT(command(Apps::codex(), {"/a&b/f", "/c/g"}),
                testing::AllOf(testing::StartsWith("open 'codex://threads/new?path=/a%26b&prompt=/a%26b/f' ||"),
                               testing::EndsWith("'/a&b' '/c'; fi")));
    EXPECT_EQ(command(Apps::claude(), {"/a b/f"}), "open 'claude://code/new?folder=/a%20b'");

    const std::string wide = "/" + std::string(3000, ' ');
    EXPECT_THAT(command(Apps::codex(), {wide + "/"}), testing::StartsWith("if "));
    EXPECT_EQ(command(Apps::claude(), {wide + "/"}), "open -b 'com.anthropic.claudefordesktop' '" + wide + "'");

    const auto file = FinderSelection::fromPaths({"/a/f"});
    EXPECT_EQ(service.relayURLs(Apps::codex(), file), file.urls());
    EXPECT_THAT(service.relayURLs(Apps::claude(), file), testing::ElementsAre(FileUrl::folder("/a")));
}

TEST(FinderOpenActionServiceTest, RefusesWhatCannotBeRun) {
    using test::thrownKind;
    EXPECT_EQ(thrownKind<FinderOpenActionError>([] { return service.shellCommand(Apps::codex(), {}); }),
              Failure::emptySelection);
    SupportedFinderApp nameless = Apps::textEdit();
    nameless.bundleIdentifier.reset();
    EXPECT_EQ(thrownKind<FinderOpenActionError>(
                  [&] { return service.shellCommand(nameless, FinderSelection::fromPaths({"/a"})); }),
              Failure::missingBundleIdentifier);

    std::string placeholders;
    for (int count = 0; count < 32; ++count) {
        placeholders += "{path}";
    }
    const std::string path = "/" + std::string(4093, 'a');
    EXPECT_EQ(commandFor(placeholders, {path}).size(), 131'072U);
    EXPECT_EQ(thrownKind<FinderOpenActionError>([&] { return commandFor(placeholders + ";", {path}); }),
              Failure::commandTooLong);
}

} // namespace
} // namespace parvex::finder
