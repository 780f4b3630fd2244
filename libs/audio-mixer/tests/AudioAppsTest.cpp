#include "libs/audio-mixer/AudioMixerDisplay.h"
#include "libs/audio-mixer/AudioProcessDiscovery.h"
#include "libs/audio-mixer/GainProcedure.h"
#include "platform/sim/SimulatedAudioSystem.h"
#include "platform/sim/SimulatedScheduler.h"

#include <gmock/gmock.h>

namespace parvex::audio {

namespace {

using namespace testing;

TEST(AudioAppGrouping, HelpersCountAsTheAppThatOwnsThem) {
    const struct {
        std::optional<std::string> own, responsible, grouped;
    } cases[] = {
        {"COM.GOOGLE.CHROME.HELPER.renderer", {}, "COM.GOOGLE.CHROME"},
        {"com.apple.WebKit.WebContent", "com.apple.Safari", "com.apple.Safari"},
        {"org.example.App.helper", "org.other.gpu", "org.example.App"},
        {"com.example.gpuplayer", "com.apple.Terminal", "com.example.gpuplayer"},
        {{}, "com.apple.Terminal", "com.apple.Terminal"},
        {{}, "org.example.App.helper", {}},
    };
    for (const auto& [own, responsible, grouped] : cases) {
        EXPECT_EQ(AudioAppGrouping::groupedBundleIdentifier({"name", own, responsible}), grouped);
    }
}

/// The name the system gives a program shows, unless the app is one known by its identifier.
TEST(AudioProcessDiscovery, LeavesOutItselfAndTheSystemAfterGrouping) {
    platform::SimulatedScheduler scheduler;
    platform::SimulatedAudioSystem audio(scheduler);
    audio.running = {
        {1, 99, "org.example.SameProcess", true}, {2, 2, "our.app.Extension", true},
        {3, 3, "com.apple.coreaudiod", true},     {4, 4, std::nullopt, true},
        {5, 5, "com.apple.WebKit.GPU", true},     {6, 6, "com.apple.Safari", false, "Web Content"},
        {7, 7, "com.apple.WebKit.GPU", true},     {8, 8, "org.example.Quiet", false, "Quiet Player"},
        {9, 9, "org.example.Unnamed", false},
    };
    AudioProcessDiscovery discovery(audio, 99, "our.app");
    discovery.responsibleBundleIdentifierResolver = [](int pid) {
        return pid == 7 ? std::optional<std::string>("com.apple.Safari") : std::nullopt;
    };

    const Date now = scheduler.now();
    EXPECT_THAT(discovery.liveApps(now), ElementsAre(AudioLiveApp{{"com.apple.Safari"}, "Safari", true, now},
                                                     AudioLiveApp{{"org.example.Quiet"}, "Quiet Player"},
                                                     AudioLiveApp{{"org.example.Unnamed"}, "org.example.Unnamed"}));
    EXPECT_THAT(discovery.processObjectsForApp({"com.apple.Safari"}), SizeIs(2));
}

TEST(AudioMixerDisplay, RowsComeInFiveRanksAndThenByName) {
    const Date now{1000s};
    const std::vector<AudioLiveApp> live{
        {{"z"}, "zoom", true},
        {{"s"}, "Slack", true},
        {{"r"}, "A recent one", false, now - 300s},
        {{"o"}, "Long silent", false, now - 301s},
    };
    const AudioMixerRules rules{
        .rules = {
            {.bundleIdentifier = "u", .displayName = "A unity one"},
            {.bundleIdentifier = "c", .displayName = "Changed", .volume = 0.4},
            {.bundleIdentifier = "c", .displayName = "Changed again", .muted = true},
            {.bundleIdentifier = "m", .displayName = "Muted", .muted = true},
            {.bundleIdentifier = "z", .fallbackExecutablePath = "", .displayName = "Old name", .volume = 0.2},
        }};
    const auto lines = [&](AudioMixerDisplay::Include include) {
        std::vector<std::string> found;
        for (const AudioMixerRow& row : AudioMixerDisplay::rows(live, rules, include, now, 300s)) {
            found.push_back(fmt::format("{} {}", row.displayName, row.volume));
        }
        return found;
    };
    EXPECT_THAT(lines(AudioMixerDisplay::Include::recentlyControlled),
                ElementsAre("Slack 1", "zoom 0.2", "A recent one 1", "Muted 1", "Changed 0.4", "A unity one 1"));
    EXPECT_THAT(lines(AudioMixerDisplay::Include::playingOnly), SizeIs(3));
}

TEST(GainProcedure, ClipsOnlyWhenBoostingAndFillsTheRestWithSilence) {
    const std::vector<float> samples{3, -3};
    std::vector<float> first(3, 9);
    std::vector<float> second(2, 9);
    const std::span<const float> input[] = {samples};
    const std::span<float> output[] = {first, {}, second};

    gainIOProc(input, output, nullptr);
    EXPECT_THAT(first, Each(9));

    AudioRenderContext context{1.0F};
    gainIOProc(input, output, &context);
    EXPECT_THAT(first, ElementsAre(3, -3, 0));
    EXPECT_THAT(second, Each(0));

    context.gainRef = 1.5F;
    gainIOProc(input, output, &context);
    EXPECT_THAT(first, ElementsAre(1, -1, 0));
}

} // namespace

} // namespace parvex::audio
