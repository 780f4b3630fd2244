#include "libs/shared-core/AppIdentity.h"

#include "libs/shared-core/AppFamily.h"
#include "libs/shared-core/TreskBaseUrl.h"
#include "tests/support/SimulatedMachine.h"

#include <gtest/gtest.h>

namespace parvex {
namespace {

TEST(AppIdentity, FallsBackStepByStep) {
    platform::Bundle bundle;
    EXPECT_EQ(appBundleIdentifier(bundle), "com.vellomarco.Cindral");
    EXPECT_EQ(appDisplayName(bundle), "Cindral");
    EXPECT_EQ(currentAppVersion(bundle), "unknown");
    EXPECT_FALSE(privacyPolicyURL(bundle));

    bundle.info.set("CFBundleName", "../ -");
    bundle.info.set("CFBundleVersion", "7");
    EXPECT_EQ(applicationSupportFolderName(bundle), "Cindral");
    EXPECT_EQ(currentAppVersion(bundle), "unknown (7)");

    bundle.info.set("CFBundleDisplayName", "Café Pro 2!");
    bundle.info.set("PrivacyPolicyURL", "https://example.com/privacy");
    EXPECT_EQ(securePocketFolderURL(bundle, {.applicationSupport = "/support"}), "/support/CaféPro2/SecurePocket");
    EXPECT_EQ(privacyPolicyURL(bundle).value().text(), "https://example.com/privacy");
}

TEST(AppFamily, TheFirstLaunchedOwnsAndPriorityBreaksTies) {
    const AppFamilyRunningApplicationResolver resolver{{"low", "high"}};
    const Date early{1s};
    const Date late{2s};
    const struct {
        RunningApplicationSnapshot winner;
        RunningApplicationSnapshot loser;
    } rows[] = {
        {{"low", 1, early}, {"high", 2, late}},     {{"low", 1, late}, {"high", 2}},
        {{"high", 1, early}, {"low", 2, early}},    {{"high", 1}, {"low", 2}},
        {{"low", 1, late}, {"stranger", 2, early}},
    };
    for (const auto& [winner, loser] : rows) {
        EXPECT_EQ(resolver.owner(std::array{winner, loser}), winner);
        EXPECT_EQ(resolver.owner(std::array{loser, winner}), winner);
    }
    EXPECT_FALSE(resolver.owner({}));
}

TEST(AppFamily, OnlyARealInstallationOfTheLegacySiblingCounts) {
    test::SimulatedMachine machine;
    const auto install = [&](const Path& path) {
        machine.workspace.installed.push_back({machine.disk.makeFolder(path), "com.vellomarco.TollickPro"});
    };
    const auto found = [&](std::string_view edition) {
        return installedLegacyApplication(machine.workspace, machine.files, edition, machine.disk / "Rollback");
    };
    for (const char* path :
         {".Trash/T.app", "Trash/files/T.app", "Volumes/T.app", "T.APP", "Rollback/T.app", "Gone.app"}) {
        install(path);
    }
    machine.disk.remove("Gone.app");
    EXPECT_FALSE(found("com.vellomarco.ParvexPro"));

    install("Applications/T.app");
    EXPECT_EQ(found("com.vellomarco.ParvexPro"), machine.disk / "Applications/T.app");
    EXPECT_FALSE(found("com.vellomarco.Parvex"));
    EXPECT_FALSE(found("com.vellomarco.BrevantPro"));
}

TEST(TreskBaseUrl, IsAPlainWebAddress) {
    EXPECT_EQ(validatedTreskBaseURL(" HTTPS://example.com:8443/api\n").value().text(), "HTTPS://example.com:8443/api");
    const std::string longest = "http://a/" + std::string(2039, 'x');
    EXPECT_TRUE(validatedTreskBaseURL(longest));
    EXPECT_FALSE(validatedTreskBaseURL(longest + "x"));
    for (const std::string_view text : {"", "example.com", "ftp://a", "https:///path", "https://%20", "https://user@a",
                                        "https://a?", "https://a#", "https://a/\tb"}) {
        EXPECT_FALSE(validatedTreskBaseURL(text)) << text;
    }
}

TEST(TreskBaseUrl, ComesFromTheFirstValidSource) {
    test::SimulatedMachine machine;
    const auto host = [&] { return resolvedTreskBaseURL(machine.defaults, machine.bundle).value_or(Url()).host; };
    machine.defaults.suite(appGroupIdentifier)->set(treskBaseURLOverrideKey, "invalid");
    EXPECT_FALSE(host());
    machine.bundle.info.set("SecurePocketTreskBaseURL", "https://bundle");
    EXPECT_EQ(host(), "bundle");
    machine.defaults.standard().set(treskBaseURLOverrideKey, "https://standard");
    EXPECT_EQ(host(), "standard");
    machine.defaults.suite(appGroupIdentifier)->set(treskBaseURLOverrideKey, "https://group");
    EXPECT_EQ(host(), "group");
}

} // namespace
} // namespace parvex
