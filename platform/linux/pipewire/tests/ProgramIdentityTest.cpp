#include "platform/linux/pipewire/ProgramIdentity.h"

#include "platform/sim/SimulatedScheduler.h"
#include "platform/sim/SimulatedWorkspace.h"

#include <gmock/gmock.h>

namespace parvex::platform {

namespace {

TEST(ProgramIdentity, NamesAProgramAsItsDesktopEntryOrItsStreamDoes) {
    SimulatedScheduler scheduler;
    SimulatedWorkspace workspace(scheduler);
    workspace.installed = {
        {"/usr/share/applications/org.example.Player.desktop", "org.example.Player", "Player"},
        {"/var/lib/flatpak/exports/share/applications/org.example.Boxed.desktop", "org.example.Boxed", "Boxed Player"}};
    workspace.running = {{.processIdentifier = 40, .bundleIdentifier = "org.example.Player", .name = "Player"},
                         {.processIdentifier = 41, .name = "python3"}};

    const struct {
        int pid;
        ProgramProperties properties;
        ProgramIdentity identity;
    } cases[] = {
        // "paplay" is a link to "pacat", which has no entry.
        {7, {{"application.name", "paplay"}, {"application.process.binary", "pacat"}}, {"pacat", "paplay"}},
        {7, {{"application.process.binary", "pw-cat"}}, {"pw-cat", "pw-cat"}},
        {7, {{"application.name", ""}, {"application.process.binary", "pw-cat"}}, {"pw-cat", "pw-cat"}},
        {7, {{"application.name", "Lonely"}}, {std::nullopt, "Lonely"}},
        {7, {}, {}},
        // The entry whose program runs, whatever the program calls itself.
        {40,
         {{"application.name", "player-bin"}, {"application.process.binary", "player-bin"}},
         {"org.example.Player", "Player"}},
        // The entry the program names, where its file is an interpreter's.
        {41,
         {{"application.id", "org.example.Player"}, {"application.process.binary", "python3"}},
         {"org.example.Player", "Player"}},
        {41,
         {{"application.id", "org.example.Missing"}, {"application.process.binary", "python3"}},
         {"python3", "python3"}},
        // In a sandbox the number is the sandbox's own, so the server's word comes before all.
        {40,
         {{"pipewire.access.portal.app_id", "org.example.Boxed"},
          {"application.id", "org.example.Player"},
          {"application.process.binary", "boxed"}},
         {"org.example.Boxed", "Boxed Player"}},
    };
    for (const auto& [pid, properties, identity] : cases) {
        EXPECT_EQ(identifyProgram(workspace, pid, properties), identity)
            << pid << " " << properties.size() << " " << (properties.empty() ? "" : properties.begin()->second);
    }
}

TEST(ProgramIdentity, KeepsOnlyWhatNamesTheProgram) {
    EXPECT_EQ(identifyingProperties({{"application.name", "paplay"},
                                     {"media.name", "song.wav"},
                                     {"application.id", ""},
                                     {"application.process.binary", "pacat"}}),
              (ProgramProperties{{"application.name", "paplay"}, {"application.process.binary", "pacat"}}));
}

} // namespace

} // namespace parvex::platform
