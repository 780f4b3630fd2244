#include "libs/foundation/Text.h"
#include "platform/linux/core/PlugInRegistry.h"
#include "platform/linux/core/tests/CoreServicesFixture.h"

namespace parvex::platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// The built tools, reached as the application reaches them.
class StandInsTest : public CoreServicesFixture {
protected:
    StandInsTest() {
        disk.makeLink(core.bundle.path / "Contents/Helpers",
                      Path(PARVEX_BUILD_FOLDER) / "Parvex Pro.app/Contents/Helpers");
    }

    /// A program that tells where and with what it was started, and stays until the test's folder goes.
    Path writeProgram(const Path& path) {
        return disk.writeExecutable(path, fmt::format("#!/bin/sh\n"
                                                      "(IFS='|'; echo \"${{0##*/}} in $PWD: $*\") >{0}.new\n"
                                                      "mv {0}.new {0}\n"
                                                      "while [ -x \"$0\" ]; do sleep 0.1; done\n",
                                                      text::shellQuoted((disk / "started").string())));
    }

    void install(const std::string& identifier, std::string_view keys) {
        disk.write("system/applications/" + identifier + ".desktop",
                   fmt::format("[Desktop Entry]\nType=Application\nExec={} %F\n{}\n",
                               writeProgram("bin/" + identifier).string(), keys));
    }

    ProcessResult shell(const std::string& command) {
        return core.processes.run(
            {.executable = "/bin/zsh", .arguments = {"-lc", command}, .workingFolder = disk.path(), .timeout = 120s});
    }

    /// What the program that the command started tells, with the test's folder as "~".
    std::string started(const std::string& command) {
        const auto result = shell(command);
        EXPECT_TRUE(result.succeeded()) << command << ": " << result.error.bytes;
        if (!result.succeeded() || !test::waitUntil([&] { return disk.exists("started"); })) {
            return {};
        }
        const std::string line = text::replacingAll(text::trimmed(disk.read("started")), disk.path().string(), "~");
        disk.remove("started");
        return line;
    }

    ProcessResult plugInKit(std::vector<std::string> arguments) {
        return core.processes.run({.executable = "/usr/bin/pluginkit", .arguments = std::move(arguments)});
    }
};

TEST_F(StandInsTest, OpenFindsApplicationsByNameAndIdentifierAndDoesNotWaitForThem) {
    install("org.example.Writer", "Name=Fine Editor");
    writeBundle("home/Applications/New.app", "test.new");
    writeProgram("home/Applications/New.app/Contents/MacOS/Program");
    disk.write("a $b");

    EXPECT_EQ(started("open -a 'fine editor' 'a $b' bin"), "org.example.Writer in ~: ~/a $b|~/bin");
    EXPECT_EQ(started("open -b org.example.Writer 'a $b'"), "org.example.Writer in ~: ~/a $b");
    EXPECT_EQ(started("open -na writer --args -a --cwd x"), "org.example.Writer in ~: -a|--cwd|x");
    EXPECT_EQ(started("/usr/bin/open -n home/Applications/New.app --args one"), "Program in ~: one");
    EXPECT_EQ(started("open -a New"), "Program in ~:");
}

TEST_F(StandInsTest, TerminalAndTextEditAreTheDesktopsDefaults) {
    for (const char* terminal : {"any", "chosen", "systems"}) {
        install(terminal, "Categories=System;TerminalEmulator;");
    }
    install("editor", "Categories=TextEditor;");
    install("preferred", "");
    disk.write("it's here/file");

    EXPECT_EQ(started("open -a Terminal \"it's here\""), "any in ~/it's here:");
    disk.makeLink("bin/x-terminal-emulator", disk.writeExecutable("bin/systems.wrapper", ""));
    EXPECT_EQ(core.workspace.applicationNamed("Terminal"), disk / "system/applications/systems.desktop");
    disk.write("home/.config/xdg-terminals.list", "# mine\ngone.desktop\nchosen.desktop\n");
    EXPECT_EQ(started("open -b com.apple.Terminal \"it's here/file\""), "chosen in ~/it's here:");

    EXPECT_EQ(started("open -b com.apple.TextEdit bin/any"), "editor in ~: ~/bin/any");
    disk.write("home/.config/mimeapps.list", "[Default Applications]\ntext/plain=preferred.desktop\n");
    EXPECT_EQ(started("open -a TextEdit bin/any"), "preferred in ~: ~/bin/any");
}

TEST_F(StandInsTest, OpenFailsWhenNothingWasOpened) {
    for (const char* command : {"open", "open -a", "open -x bin", "open missing", "open nobody://handles/this",
                                "open -a Missing bin", "open -b com.apple.Terminal bin", "open -a ./bin"}) {
        const auto result = shell(command);
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_THAT(result.error.bytes, HasSubstr("open: ")) << command;
    }
}

TEST_F(StandInsTest, PlugInKitRegistersEnablesAndRemoves) {
    const std::string extension = writeBundle("One.appex", "test.one");
    const std::vector<std::string> query{"-m", "-A", "-D", "-v", "-i", "test.one"};
    const PlugInRegistry registry(core.files);
    EXPECT_FALSE(plugInKit({"-e", "use", "-i", "test.one"}).succeeded());
    EXPECT_FALSE(plugInKit({"-a", disk / "bin"}).succeeded());

    EXPECT_TRUE(plugInKit({"-a", extension}).succeeded());
    EXPECT_TRUE(plugInKit({"-a", writeBundle("Other.appex", "test.other")}).succeeded());
    EXPECT_EQ(plugInKit(query).output.bytes, "     test.one()\t-\t-\t" + extension + "\n");
    EXPECT_THAT(registry.enabledPrograms(), IsEmpty());

    EXPECT_TRUE(plugInKit({"-e", "use", "-i", "test.one"}).succeeded());
    EXPECT_TRUE(plugInKit({"-a", extension}).succeeded());
    EXPECT_EQ(plugInKit(query).output.bytes, "+    test.one()\t-\t-\t" + extension + "\n");
    EXPECT_THAT(registry.enabledPrograms(), ElementsAre(extension + "/Contents/MacOS/Program"));

    // Every start of the application registers it again, which must not undo the user's Disable.
    EXPECT_TRUE(plugInKit({"-r", extension}).succeeded());
    EXPECT_FALSE(plugInKit({"-r", extension}).succeeded());
    EXPECT_TRUE(plugInKit({"-a", extension}).succeeded());
    EXPECT_THAT(registry.enabledPrograms(), IsEmpty());
}

} // namespace
} // namespace parvex::platform
