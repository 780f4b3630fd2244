#include "ParvexPro/CindralApp/CommandLine.h"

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
