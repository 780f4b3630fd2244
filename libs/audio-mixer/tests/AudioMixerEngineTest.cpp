#include "libs/audio-mixer/AudioMixerEngine.h"

#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::audio {

namespace {

using namespace testing;
using State = AudioMixerState::Case;
using Step = platform::SimulatedAudioSystem::Step;

const AudioAppID player{"org.example.Player"};
const AudioAppID browser{"com.google.Chrome"};

class AudioMixerEngineTest : public Test, public test::SimulatedMachine {
protected:
    AudioMixerEngineTest() {
        audio.running = {{1, 101, "org.example.Player", true}, {2, 102, "com.google.Chrome.helper", true}};
        launch();
    }

    void launch() {
        engine.emplace(audio, scheduler, discovery, store);
        engine->onStateChange = [this](const AudioMixerState& state) { states.push_back(state); };
        engine->start();
    }

    [[nodiscard]] std::vector<float> heard(platform::AudioObjectID process) const {
        return audio.play(process, {0.75F, -0.25F});
    }
    [[nodiscard]] auto tapsBuilt() const { return std::ranges::count(audio.events, "+tap"); }

    AudioProcessDiscovery discovery{audio, 99, bundle.identifier()};
    AudioMixerRuleStore store{files, folders};
    std::vector<AudioMixerState> states;
    std::optional<AudioMixerEngine> engine;
};

TEST_F(AudioMixerEngineTest, EachAppIsHeardAtItsOwnLevelAlsoAfterARestart) {
    engine->setVolume(player, "Player", 0.5);
    EXPECT_THAT(heard(1), ElementsAre(0.375F, -0.125F));
    EXPECT_THAT(heard(2), ElementsAre(0.75F, -0.25F));
    engine->setVolume(player, "", 7);
    EXPECT_THAT(heard(1), ElementsAre(1, -0.5F));
    EXPECT_EQ(tapsBuilt(), 1);

    engine->setMuted(true, browser, "Chrome");
    launch();
    EXPECT_THAT(heard(1), ElementsAre(1, -0.5F));
    EXPECT_THAT(heard(2), Each(0));
    EXPECT_EQ(engine->rules().rule(player).value().displayName, "Player");

    audio.events.clear();
    engine->setVolume(player, "Player", 1);
    EXPECT_THAT(audio.events, ElementsAre("-run", "-procedure", "-aggregate", "-tap"));
    engine->resetAllRules();
    EXPECT_THAT(heard(2), ElementsAre(0.75F, -0.25F));
    EXPECT_THAT(store.load().rules, IsEmpty());
}

TEST_F(AudioMixerEngineTest, AFailureAtAnyStepUndoesTheStepsBeforeIt) {
    const std::string status = "OSStatus 560947818 ('!obj')";
    const struct {
        Step step;
        std::string reason;
        std::vector<std::string> events;
    } cases[] = {
        {Step::createTap, "create process tap failed: " + status, {}},
        {Step::readFormat, "could not read tap format", {"+tap", "-tap"}},
        {Step::createAggregate, "create aggregate device failed: " + status, {"+tap", "-tap"}},
        {Step::createIOProcedure, "create IOProc failed: " + status, {"+tap", "+aggregate", "-aggregate", "-tap"}},
        {Step::start,
         "start device failed: " + status,
         {"+tap", "+aggregate", "+procedure", "-procedure", "-aggregate", "-tap"}},
    };
    for (const auto& [step, reason, events] : cases) {
        audio.failingStep = step;
        audio.events.clear();
        engine->setMuted(true, player, "Player");
        EXPECT_EQ(states.back(), (AudioMixerState{State::failed, "tap failed: " + reason}));
        EXPECT_EQ(audio.events, events);
    }
    // A tap that comes back without an id fails with status 0, whose four characters are zero bytes.
    audio.failingStep = Step::createTap;
    audio.failureStatus = 0;
    engine->refresh();
    EXPECT_EQ(states.back().reason,
              "tap failed: create process tap failed: OSStatus 0 ('" + std::string(4, '\0') + "')");
    audio.failingStep.reset();
    engine->refresh();
    EXPECT_THAT(heard(1), Each(0));
}

TEST_F(AudioMixerEngineTest, ATapIsRebuiltOnlyForOtherProcessesOrAnotherOutput) {
    engine->setMuted(true, browser, "Chrome");
    const auto processes = std::exchange(audio.running, {});
    engine->refresh();
    audio.running = processes;
    engine->refresh();
    EXPECT_EQ(tapsBuilt(), 1);

    audio.running.push_back({3, 103, "com.google.Chrome"});
    engine->refresh();
    EXPECT_THAT(heard(3), Each(0));

    engine->stop();
    engine->start();
    EXPECT_EQ(audio.listenerCount(), 1);
    audio.setDefaultOutput({{"headphones"}});
    scheduler.runUntilIdle();
    EXPECT_EQ(tapsBuilt(), 4);
    EXPECT_EQ(audio.aggregates.back().outputDeviceUID, "headphones");
    EXPECT_THAT(audio.aggregates.back().uid,
                AllOf(StartsWith("com.vellomarco.TollickPro.AudioMixer.bundle:com.google.Chrome."),
                      Ne(audio.aggregates.front().uid)));

    audio.setDefaultOutput({{"speakers"}});
    engine.reset();
    scheduler.runUntilIdle();
    EXPECT_EQ(tapsBuilt(), 4);
}

TEST_F(AudioMixerEngineTest, ALostDeviceKeepsTheTapsButALostPermissionOrAnEmergencyEndsThem) {
    engine->setMuted(true, player, "Player");
    const auto output = std::exchange(audio.output, std::nullopt);
    engine->refresh();
    EXPECT_EQ(states.back(), (AudioMixerState{State::failed, "no output device"}));
    EXPECT_THAT(heard(1), Each(0));

    audio.output = output;
    const auto granting = std::exchange(engine->permissionProvider, [] { return AudioPermissionStatus::denied; });
    engine->refresh();
    EXPECT_EQ(states.back().permission, AudioPermissionStatus::denied);
    EXPECT_THAT(heard(1), Each(Ne(0)));

    engine->permissionProvider = granting;
    engine->refresh();
    engine->emergencyRestore();
    engine->setVolume(player, "Player", 0);
    EXPECT_EQ(states.back(), (AudioMixerState{State::recovered, "emergency restore"}));
    EXPECT_THAT(heard(1), Each(Ne(0)));
    EXPECT_EQ(audio.listenerCount(), 0);
}

TEST_F(AudioMixerEngineTest, ADamagedRulesFileCountsAsNoRulesAndAFailedSaveKeepsTheLevel) {
    files.createFolders(parentFolder(store.fileURL()));
    for (const std::string_view damaged : {
             R"({"rules":[{"volume":0.5})",
             R"({"rules":[{"volume":0.5}],"schemaVersion":2})",
             R"({"rules":[{"volume":0.5},{"volume":"loud"}],"schemaVersion":1})",
             R"({"rules":[{"lastChangedAt":"2025-03-01T10:15:30.250Z"}],"schemaVersion":1})",
         }) {
        files.writeAtomically(store.fileURL(), asBytes(damaged));
        launch();
        EXPECT_THAT(engine->rules().rules, IsEmpty()) << damaged;
    }
    engine->setVolume(player, "Player", 0.5);
    systemCalls.fail("renameAt", ENOSPC);
    engine->setVolume(player, "Player", 0);
    EXPECT_THAT(heard(1), Each(0));
    EXPECT_EQ(asText(files.read(store.fileURL(), 4096)), R"({
  "rules" : [
    {
      "bundleIdentifier" : "org.example.Player",
      "displayName" : "Player",
      "enabled" : true,
      "lastChangedAt" : "2026-03-01T09:30:00Z",
      "muted" : false,
      "volume" : 0.5
    }
  ],
  "schemaVersion" : 1
})");
}

TEST_F(AudioMixerEngineTest, RulesForThisProgramAreRemovedFromTheFile) {
    store.save({.rules = {{"com.vellomarco.ParvexPro"},
                          {"com.vellomarco.ParvexPro.FinderExtension"},
                          {"com.vellomarco.ParvexProbe"}}});
    launch();
    EXPECT_THAT(store.load().rules, ElementsAre(Field(&AudioAppRule::bundleIdentifier, "com.vellomarco.ParvexProbe")));
}

} // namespace

} // namespace parvex::audio
