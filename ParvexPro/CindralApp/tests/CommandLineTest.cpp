#include "ParvexPro/CindralApp/CommandLine.h"

#include "libs/foundation/Text.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::app {
namespace {

using testing::ElementsAre;

TEST(CommandLineTest, TellsSwitchesFilesAndLinksApart) {
    test::SimulatedMachine machine;
    const Path folder = machine.disk.makeFolder("work");
    machine.disk.write("work/notes:2024.safe");
    const std::vector<std::string> arguments = {
        "--cindral-relaunch", "../My Taxes.safe", "tollickpro://secure-pocket/share?t=1#k=2", "notes:2024.safe", "--",
        "-odd.safe"};

    const auto commandLine = CommandLine::parse(arguments, folder, machine.files);

    EXPECT_THAT(commandLine.switches, ElementsAre(relaunchSwitch));
    EXPECT_THAT(commandLine.urls,
                ElementsAre(Url::fromPath(machine.disk / "My Taxes.safe"), *Url::parse(arguments[2]),
                            Url::fromPath(folder / "notes:2024.safe"), Url::fromPath(folder / "-odd.safe")));
}

TEST(CommandLineTest, TheToolkitsOptionsAndTheirValuesAreNoFiles) {
    test::SimulatedMachine machine;
    const Path folder = machine.disk.makeFolder("work");
    machine.disk.write("work/2a9cf75c3-17d4");
    const std::vector<std::vector<std::string>> cases = {
        {"-session", "2a9cf75c3-17d4"},
        {"--session", "2a9cf75c3-17d4", "-style", "Fusion"},
        {"-display", ":1", "-platformtheme", "xdgdesktopportal", "-qwindowtitle", "Notes.safe"},
        {"-session"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(text::joined(arguments, " "));
        const auto commandLine = CommandLine::parse(arguments, folder, machine.files);
        EXPECT_THAT(commandLine.urls, testing::IsEmpty());
        EXPECT_THAT(commandLine.switches, testing::IsEmpty());
    }
    // After "--" an option's name is a file like any other.
    const std::vector<std::string> afterTheEnd = {"-reverse", "--", "-session", "2a9cf75c3-17d4"};
    EXPECT_THAT(CommandLine::parse(afterTheEnd, folder, machine.files).urls,
                ElementsAre(Url::fromPath(folder / "-session"), Url::fromPath(folder / "2a9cf75c3-17d4")));
}

TEST(CommandLineTest, OnlyTheLoginItemDecidesTheStatusOfUnregistering) {
    test::SimulatedMachine machine;
    const auto unregister = [&] {
        return unregisterServices(machine.displayConfigDaemon, machine.loginItem, {machine.systemLog, "test", "test"});
    };
    machine.loginItem.unregisterFailure = "read-only";
    machine.displayConfigDaemon.unregisterFailure = "denied";
    EXPECT_EQ(unregister(), 0) << "nothing was registered";

    machine.loginItem.registerService();
    machine.displayConfigDaemon.registerService();
    EXPECT_EQ(unregister(), 1);

    machine.loginItem.unregisterFailure.reset();
    EXPECT_EQ(unregister(), 0);
    EXPECT_EQ(machine.loginItem.status(), platform::ServiceStatus::notRegistered);
    EXPECT_EQ(machine.displayConfigDaemon.unregisterCount, 2);
}

} // namespace
} // namespace parvex::app
