#pragma once

#include "ParvexPro/finder/FinderServices.h"
#include "libs/finder-features/FinderFeaturePreferences.h"
#include "libs/finder-features/FinderOpenRequestRelay.h"
#include "libs/shared-core/AppIdentity.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::finder {

/// An installed application with its extension, and a registry tool that remembers what it was told.
class FinderFixture : public testing::Test {
protected:
    using Relay = FinderOpenRequestRelay;
    using Words = std::vector<std::string>;

    static constexpr const char* plugInKit = "/usr/bin/pluginkit";

    FinderFixture() {
        machine.processes.install(plugInKit,
                                  [this](const platform::Command& command) { return runRegistry(command.arguments); });
    }

    [[nodiscard]] FinderOpenRequest request(std::string_view identifier, Words selected = {},
                                            std::optional<std::string> folder = {}) const {
        return {Uuid::random(),         std::string(identifier), std::move(selected), std::move(folder), {},
                machine.scheduler.now()};
    }

    [[nodiscard]] std::string lastLogLine() const { return machine.systemLog.privateMessages().back(); }

    test::SimulatedMachine machine;
    const FinderServices services = FinderServices::of(machine.services());
    FinderFeaturePreferences preferences{machine.files, machine.systemLog,
                                         FinderPreferenceSources::appGroup(machine.defaults, machine.folders,
                                                                           appGroupIdentifier,
                                                                           FinderPreferenceSources::Fallback::none,
                                                                           appGroupContainerURL(machine.folders))};
    const Path embedded = machine.disk.makeFolder(machine.bundle.plugIns() / "ParvexProFinderExtension.appex");
    std::map<std::string, bool> registry; ///< whether it is enabled, by path
    bool electionNeedsTheUser = false;

private:
    platform::ProcessResult runRegistry(const Words& arguments) {
        if (arguments[0] == "-a") {
            registry.try_emplace(arguments[1]);
        } else if (arguments[0] == "-r") {
            registry.erase(arguments[1]);
        }
        std::string listing;
        for (auto& [path, isEnabled] : registry) {
            isEnabled = isEnabled || (arguments[0] == "-e" && !electionNeedsTheUser);
            listing +=
                fmt::format("{} com.vellomarco.ParvexPro.FinderExtension(1)\t-\t-\t{}\n", isEnabled ? '+' : ' ', path);
        }
        return platform::SimulatedProcesses::exited(0, listing);
    }
};

} // namespace parvex::finder
