#include "ParvexPro/wifi/RoamCandidates.h"
#include "ParvexPro/wifi/tests/RoamFixture.h"

namespace parvex::wifi {

namespace {

using namespace testing;
using platform::WiFiNetwork;

TEST(RoamCandidates, AreTheStrongestSightingsOfRememberedNetworksInOrder) {
    const std::vector<WiFiNetwork> networks{
        {"beta", "1", -60},          {"Alpha", "3", -70},     {"Alpha", "3", -60}, {"Alpha", "2", -60},
        {"beta", "current", -40},    {"beta", "failed", -40}, {"beta", "4", 0},    {"other", "5", -40},
        {"beta", std::nullopt, -40}, {"beta", "6", -55},
    };
    const std::vector<std::string> remembered{"Alpha", "beta"};
    const auto keys = [&](int limit) {
        std::vector<std::string> found;
        for (const auto& candidate :
             buildRoamCandidates(networks, remembered, {"failed"}, {"beta", "current"}, limit)) {
            found.push_back(candidate.candidateKey() + (candidate.isCurrentSSID ? "*" : ""));
        }
        return found;
    };
    EXPECT_THAT(keys(8), ElementsAre("beta|6*", "Alpha|2", "Alpha|3", "beta|1*"));
    EXPECT_THAT(keys(0), ElementsAre("beta|6*"));
}

TEST(WiFiTexts, LabelsShowWhatIsKnown) {
    const auto channel = makeChannelModel({{36, platform::WiFiChannel::Band::ghz5, 80}});
    EXPECT_EQ(candidateLabel({"Of\r\nfice", "a4:2b", -69, channel}), "Of fice (a4:2b, 62%, 5 GHz)");
    EXPECT_EQ(currentNetworkLabel({.channel = channel}), "SSID unavailable (5 GHz)");
    EXPECT_EQ(currentNetworkLabel({}), "Unavailable");
}

TEST(WiFiTexts, ANetworksNameCannotForgeALogLine) {
    EXPECT_EQ(logQuoted("a\n\"b\\\u2028"), R"("a\n\"b\\\u{2028}")");
    EXPECT_EQ(logQuoted(std::string(240, 'x')), '"' + std::string(240, 'x') + '"');
    EXPECT_EQ(logQuoted(std::string(239, 'x') + "\n"), '"' + std::string(239, 'x') + "...(truncated)\"");
    EXPECT_THAT(visibleNetworksLogList(std::vector<WiFiNetwork>(8)), EndsWith("}"));
    EXPECT_THAT(visibleNetworksLogList(std::vector<WiFiNetwork>(9)), EndsWith("}, ..."));
}

using WiFiLogTest = RoamFixture;

TEST_F(WiFiLogTest, TheThrottleTellsLongKeysApartAndForgetsTheOldest) {
    const StoredRoamSettings stored(defaults.standard(), "test");
    WiFiLog log(*diagnosticLog, {systemLog, "test", "test"}, scheduler.clock(), stored);
    const std::string longKey(300, 'k');
    for (const int second : {0, 10, 31}) {
        advanceTo(Seconds(second));
        log.logThrottled({longKey + "a", 30s}, "a{}", second);
        log.logThrottled({longKey + "b", 1h}, "b{}", second);
        log.logVerbose({"verbose", 0s}, "verbose");
    }
    EXPECT_THAT(systemLog.privateMessages(), ElementsAre("a0", "b0", "a31"));

    for (int index = 0; index < 256; ++index) {
        log.logThrottled({std::to_string(index), 1h}, "filler");
    }
    log.logThrottled({longKey + "b", 1h}, "b again");
    EXPECT_THAT(logged("b again"), SizeIs(1));
}

} // namespace

} // namespace parvex::wifi
