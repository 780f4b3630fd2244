#include "ParvexPro/pocket/SecurePocketTransferCoordinator.h"
#include "ParvexPro/pocket/TransferAlerts.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::pocket {
namespace {

class TransferSettingsTest : public testing::Test {
protected:
    bool save(const std::string& baseURL, const std::string& token) {
        machine.dialogs.willPress("Save", {baseURL, token});
        return transfers.showTransferSettings();
    }

    test::SimulatedMachine machine;
    SecurePocketTransferCoordinator transfers{TransferServices::of(machine.services())};
};

TEST_F(TransferSettingsTest, SavesTheTokenInTheKeychainAndKeepsItWhenLeftBlank) {
    EXPECT_TRUE(save(" https://first.example/ ", "first"));
    EXPECT_TRUE(save("https://first.example/", " bEARER  second\n"));
    EXPECT_TRUE(save("https://second.example/api", " "));
    EXPECT_EQ(machine.dialogs.lastAlert().fields[0].text, "https://first.example/");
    EXPECT_EQ(machine.dialogs.lastAlert().fields[1].text, "");
    EXPECT_TRUE(machine.dialogs.lastAlert().fields[1].isSecure);

    EXPECT_EQ(machine.keychain.items.at({"com.vellomarco.ParvexPro.secure-pocket.tresk", "tresk-auth-token"}),
              toBytes("second"));
    for (const auto* defaults : {&machine.defaults.standard(), machine.defaults.suite(appGroupIdentifier)}) {
        EXPECT_EQ(defaults->get<std::string>(treskBaseURLOverrideKey), "https://second.example/api");
    }
    EXPECT_EQ(transfers.resolveTransferEndpoint().value().bearerToken, "second");
    machine.keychain.failAll(platform::KeychainStatus::locked);
    EXPECT_FALSE(transfers.resolveTransferEndpoint());
}

TEST_F(TransferSettingsTest, ARefusalChangesNothing) {
    const auto expectRefusal = [&](const std::string& baseURL, const std::string& token, std::string_view title) {
        EXPECT_FALSE(save(baseURL, token));
        EXPECT_EQ(machine.dialogs.lastAlert().title, title);
    };
    expectRefusal("https://host/?query", "token", "Invalid Tresk Base URL");
    expectRefusal("https://host/", "", "Missing Tresk Auth Token");
    expectRefusal("https://host/", "two words", "Secure Pocket Settings Failed");
    machine.keychain.fail(platform::SimulatedKeychain::Operation::add, platform::KeychainStatus::failed);
    expectRefusal("https://host/", "token", "Secure Pocket Settings Failed");
    machine.keychain.failAll(platform::KeychainStatus::locked);
    expectRefusal("https://host/", "", "Secure Pocket Settings Failed");
    machine.keychain.recover();
    machine.dialogs.willPress("Cancel", {"https://host/", "token"});
    EXPECT_FALSE(transfers.showTransferSettings());

    EXPECT_THAT(machine.keychain.items, testing::IsEmpty());
    EXPECT_EQ(transfers.resolvedBaseURL(), std::nullopt);
}

TEST(BearerToken, LosesOnlyAWholePrefixAndMustFitAHeader) {
    EXPECT_EQ(normalizeBearerToken("Bearertoken"), "Bearertoken");
    EXPECT_EQ(normalizeBearerToken("Bearer "), "Bearer");
    EXPECT_TRUE(normalizeBearerToken(std::string(8185, 'a')));
    for (const std::string& refused : std::vector<std::string>{" ", "a\u200Bb", "\xFF", std::string(8186, 'a')}) {
        EXPECT_EQ(normalizeBearerToken(refused), std::nullopt);
    }
}

TEST(TransferErrorText, IsOneBoundedLine) {
    EXPECT_EQ(transferErrorDescription(Error("a\r\n\tb" + std::string(600, 'c'))),
              "a b" + std::string(497, 'c') + "...");
    EXPECT_EQ(transferErrorDescription(Error("\x01\n")), "Secure Pocket could not complete the transfer.");
}

} // namespace
} // namespace parvex::pocket
