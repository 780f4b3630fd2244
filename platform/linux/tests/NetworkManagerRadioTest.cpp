#include "platform/linux/NetworkManagerRadio.h"

#include "platform/sim/SimulatedScheduler.h"
#include "tests/support/MockNetworkManager.h"
#include "tests/support/ScopedEnvironment.h"

#include <gmock/gmock.h>

namespace parvex::platform {

namespace {

using namespace testing;

TEST(NetworkManagerRadio, ReadsScansAndJoinsOnceTheServiceIsThere) {
    const test::ScopedEnvironment environment(test::sharedSessionBus().environment());
    SimulatedScheduler scheduler;
    NetworkManagerRadio radio(scheduler);
    EXPECT_FALSE(radio.currentNetwork());
    EXPECT_FALSE(radio.hasNetworkService());
    EXPECT_THROW(std::ignore = radio.scan(), WiFiError);

    const test::MockNetworkManager service(test::sharedSessionBus());
    EXPECT_TRUE(radio.hasNetworkService());
    const WiFiNetwork current = radio.currentNetwork().value();
    EXPECT_THAT(current,
                FieldsAre("Home", "aa:00:00:00:00:01", -79, Optional(FieldsAre(6, WiFiChannel::Band::ghz2, 0))));
    EXPECT_THAT(radio.networkProfiles(), ElementsAre(FieldsAre("Home", false, false), FieldsAre("Office", false, false),
                                                     FieldsAre("Cafe", true, false)));

    const auto networks = radio.scan();
    ASSERT_THAT(networks, SizeIs(4));
    EXPECT_THAT(networks[1].channel, Optional(FieldsAre(36, WiFiChannel::Band::ghz5, 0)));
    EXPECT_THAT(networks[2].channel, Optional(FieldsAre(1, WiFiChannel::Band::ghz6, 0)));
    EXPECT_THAT(scheduler.pauses, IsEmpty()) << "the end of the scan was seen";

    EXPECT_THROW(radio.associate(networks[2]), WiFiError);
    EXPECT_THROW(radio.associate(networks[3]), WiFiError);
    radio.associate(networks[1]);
    EXPECT_EQ(radio.currentNetwork().value().bssid, "bb:00:00:00:00:01");
    EXPECT_THAT(service.calls(), ContainsRegex("ActivateConnection .*Settings/Office.*wlan0.*AccessPoint/office"));

    radio.disassociate();
    EXPECT_THAT(service.calls(), ContainsRegex("Disconnect.*Set .*Autoconnect True"));
    EXPECT_EQ(radio.currentNetwork().value().ssid, "Home") << "the machine must not be left offline";
}

} // namespace

} // namespace parvex::platform
