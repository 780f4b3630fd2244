#include "ParvexPro/maintenance/ui/MaintenanceFeature.h"

#include "ParvexPro/displays/ui/DisplaysFeature.h"
#include "ParvexPro/maintenance/ui/CenteredUpdateStatusWindowController.h"
#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"
#include "tests/support/LinuxWording.h"
#include "tests/support/ui/RecordingShell.h"
#include "tests/support/ui/Widgets.h"

namespace parvex::maintenance {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

class MaintenanceFeatureTest : public testing::Test {
protected:
    void choose(std::string_view row) { test::trigger(*menu, row); }

    test::SimulatedMachine machine;
    test::RecordingShell shell{machine};
    displays::DisplaysFeature displays{machine.services(), shell};
    displays::BlackoutController& displayControl = displays.controller();
    MaintenanceFeature feature{machine.services(), shell, displayControl, [] {}};
    std::unique_ptr<QMenu> menu = test::buildMenu(feature);
};

class FeedbackTest : public MaintenanceFeatureTest {
protected:
    FeedbackTest() { machine.bundle.info.set("SupportEmailAddress", "help@example.org"); }

    std::string draft(std::string_view field) {
        return queryValue(parseQuery(machine.workspace.openedUrls.back().query.value()), field).value();
    }

    std::string statusLines() { return displayControl.status() + " / " + displayControl.detailStatus(); }
};

TEST_F(FeedbackTest, ABugReportQuotesTheLogAndTheStatusFromBefore) {
    displayControl.setStatus("Dark & mirrored");
    displayControl.setDetailStatus("");
    choose("Report a Bug...");
    EXPECT_EQ(statusLines(), "Preparing bug report... / Collecting diagnostic logs");
    machine.scheduler.runUntilIdle();

    ASSERT_THAT(machine.workspace.openedUrlTexts(), ElementsAre(StartsWith("mailto:help@example.org?subject=")));
    EXPECT_EQ(draft("subject"), "[Parvex Pro Bug]");
    EXPECT_THAT(draft("body"),
                AllOf(StartsWith("What happened?"), HasSubstr("\nParvex Pro: 1.0.0 (1)\n"),
                      HasSubstr("Current Status: Dark & mirrored\nStatus Detail: none\nDisplay Adjustment: target=nil "
                                "brightness=100% contrast=50% gammaAdjustment={active=false"),
                      HasSubstr(R"(reason="bug report email")")));
    EXPECT_EQ(statusLines(), "Email draft opened / Nothing is sent until you review and send it");

    choose("Suggest a Feature...");
    EXPECT_THAT(draft("body"), AllOf(StartsWith("What would you like Parvex Pro to do?"), HasSubstr("Privacy note: "),
                                     Not(HasSubstr("Diagnostic logs"))));
}

TEST_F(FeedbackTest, ABugReportSpeaksOfThisDesktopWhileTheLogKeepsItsWords) {
    const test::ShippedEnglishTable words(machine);
    machine.systemInfo.operatingSystemVersion = "Debian GNU/Linux 12 (bookworm)";
    machine.displays.connect(2);
    displays.start();
    machine.systemEvents.send(platform::SystemEvent::didWake);
    machine.scheduler.advance(1min);
    // An external display without an I2C bus.
    displayControl.adjustments().refreshSoftwareAdjustmentTarget(2, "test");
    displayControl.adjustments().setSoftwareBrightness(0.5);
    machine.scheduler.runUntilIdle();
    choose("Report a Bug...");
    machine.scheduler.runUntilIdle();

    const std::string body = draft("body");
    EXPECT_THAT(body, AllOf(HasSubstr("\nOperating system: Debian GNU/Linux 12 (bookworm)\n"),
                            HasSubstr(R"(reason="Computer woke from sleep")"),
                            HasSubstr(R"(error="no I2C bus was found for an external display")")));
    EXPECT_EQ(test::foreignWord(body), std::nullopt) << body;
    EXPECT_THAT(shell.sharedDiagnosticLog().recentLines(1h), Contains(HasSubstr(R"(reason="Mac woke from sleep")")));
}

TEST_F(FeedbackTest, ADraftThatIsTooLongOrRefusedGivesTheAddress) {
    const auto sendWithStatusOf = [this](std::size_t length) {
        displayControl.setStatus(std::string(length, 'x'));
        displayControl.setDetailStatus("");
        choose("Send Feedback...");
    };
    sendWithStatusOf(0);
    const std::size_t room = 65'536 - machine.workspace.openedUrlTexts().at(0).size();
    sendWithStatusOf(room + 1);
    EXPECT_EQ(statusLines(), "Could not create email draft / Email help@example.org directly");

    machine.workspace.opens = [](const Url&) { return false; };
    sendWithStatusOf(room);
    EXPECT_EQ(statusLines(), "Could not open email app / Email help@example.org directly");
}

TEST_F(MaintenanceFeatureTest, WithoutASupportAddressNoDraftIsOpenedAndTheClickSaysWhy) {
    for (const std::string address : {"", " \n"}) {
        machine.bundle.info.set("SupportEmailAddress", address);
        for (const std::string_view row : {"Report a Bug...", "Suggest a Feature...", "Send Feedback..."}) {
            machine.dialogs.alerts.clear();
            // The menu has closed with the click, so the answer cannot wait for its next opening.
            choose(row);
            ASSERT_THAT(machine.dialogs.alertTitles(), ElementsAre("Could not create email draft")) << row;
            EXPECT_EQ(machine.dialogs.lastAlert().message,
                      "This copy of Parvex Pro was built without an address to send reports and feedback to.");
            machine.scheduler.runUntilIdle();
            EXPECT_EQ(machine.dialogs.alerts.size(), 1) << row;
            EXPECT_EQ(displayControl.status(), "Could not create email draft") << row;
            EXPECT_EQ(displayControl.detailStatus(), "No address for it is configured in this build.") << row;
        }
    }
    EXPECT_THAT(machine.workspace.openedUrls, IsEmpty());
}

TEST_F(FeedbackTest, ThePrivacyNoticeOpensOrSaysWhyNot) {
    choose("Privacy Notice");
    EXPECT_EQ(statusLines(), "Could not open privacy notice / No address for it is configured in this build.");
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Could not open privacy notice"));

    machine.bundle.info.set("PrivacyPolicyURL", "https://example.org/privacy");
    choose("Privacy Notice");
    EXPECT_EQ(displayControl.status(), "Privacy notice opened");

    machine.workspace.opens = [](const Url&) { return false; };
    choose("Privacy Notice");
    EXPECT_EQ(displayControl.detailStatus(), "Visit https://example.org/privacy");
}

TEST(VersionTexts, ShowAsMuchAsIsKnown) {
    EXPECT_EQ(appVersionString({{}, Value::Object{{"CFBundleVersion", "7"}}}), "build 7");
    EXPECT_EQ(appVersionString({{}, Value::Object{{"CFBundleVersion", 7}}}), "unknown");
    EXPECT_EQ(combinedVersionText("1\n2", "45"), "1 2 (45)");
    EXPECT_EQ(combinedVersionText(" ", "45"), "45");
}

TEST(UpdateConfiguration, NeedsASecureFeedAndAKeyThatWereFilledIn) {
    const std::string longest = "https://a/" + std::string(2038, 'x');
    for (const std::string& feed : {std::string(" HTTPS://a/feed\n"), longest}) {
        EXPECT_TRUE(isValidUpdateFeedURL(feed)) << feed;
    }
    for (const std::string& feed :
         std::vector<std::string>{"", "http://a", "https:///a", "https://$(A)", longest + "x"}) {
        EXPECT_FALSE(isValidUpdateFeedURL(feed)) << feed;
    }
    EXPECT_TRUE(isPlausibleUpdatePublicKey(std::string(512, 'k')));
    for (const std::string& key : std::vector<std::string>{" ", "a\nb", "$(KEY)", std::string(513, 'k')}) {
        EXPECT_FALSE(isPlausibleUpdatePublicKey(key)) << key;
    }
}

class UpdateCheckTest : public MaintenanceFeatureTest {
protected:
    UpdateCheckTest() {
        machine.bundle.info.set("UpdateFeedURL", "https://example.org/feed.json");
        machine.bundle.info.set("UpdatePublicKey", base64::encode(Bytes(32)));
        machine.disk.makeFolder(machine.bundle.path);
        machine.http.server = [this](const auto&) {
            return platform::SimulatedHttp::Answer{.body = std::string(asText(json::encode(newest)))};
        };
        shell.feature = &feature;
        feature.start();
    }

    void check() {
        choose("Check for Updates...");
        machine.scheduler.advance(1s);
    }

    static bool isShown() { return test::visibleWindow("Software Update") != nullptr; }

    static QWidget& window() {
        test::settle();
        return isShown() ? *test::visibleWindow("Software Update") : throw std::logic_error("No window is shown.");
    }

    platform::UpdateItem newest{"1", "1.1", *Url::parse("https://example.org/update"), 5};
};

TEST_F(UpdateCheckTest, AnUpdaterThatCannotStartCountsAsNotConfigured) {
    feature.stop();
    machine.bundle.info.set("UpdatePublicKey", "plausible");
    feature.start();
    check();
    EXPECT_THAT(machine.dialogs.alertTitles(), ElementsAre("Software updates are not configured yet."));
    // A user reads the first sentence, which names no build setting.
    const std::string& message = machine.dialogs.lastAlert().message;
    EXPECT_THAT(message.substr(0, message.find(". ")), Not(HasSubstr("Update")));
}

TEST_F(UpdateCheckTest, EveryWayOutOfTheResultEndsTheSession) {
    const std::vector<std::function<void()>> waysOut{
        [] { test::click(window(), "OK"); },
        [] { test::press(window(), Qt::Key_Return); },
        [] { test::press(window(), Qt::Key_Escape); },
        [] { window().close(); },
    };
    for (const auto& leave : waysOut) {
        choose("Check for Updates...");
        check();
        EXPECT_THAT(test::visibleTexts(window()),
                    Contains("Parvex Pro 1.0.0 (1) is currently the newest version available."));
        test::snapshot(window(), "update-none");
        leave();
        machine.scheduler.advance(1s);
        EXPECT_FALSE(isShown());
    }
    EXPECT_EQ(machine.http.requests.size(), waysOut.size());
}

TEST_F(UpdateCheckTest, ACheckCanBeCancelledBeforeAndAfterTheUpdaterTakesOver) {
    choose("Check for Updates...");
    test::press(window(), Qt::Key_Escape);
    window().close();
    machine.scheduler.advance(1s);
    EXPECT_THAT(machine.http.requests, IsEmpty());

    machine.scheduler.holdBackground();
    check();
    test::snapshot(window(), "update-checking");
    test::press(window(), Qt::Key_Escape);
    machine.scheduler.releaseBackground();
    machine.scheduler.advance(1s);
    EXPECT_FALSE(isShown());
}

TEST_F(UpdateCheckTest, ARequestDuringAScheduledCheckWaitsForIt) {
    machine.scheduler.holdBackground();
    machine.scheduler.advance(2min);
    check();
    EXPECT_FALSE(isShown());

    machine.scheduler.releaseBackground();
    machine.scheduler.advance(1s);
    EXPECT_THAT(test::visibleTexts(window()), Contains("You’re up to date!"));
}

TEST_F(UpdateCheckTest, AScheduledFindingIsOnlyAnnouncedInTheMenu) {
    machine.scheduler.advance(23h);
    EXPECT_EQ(machine.http.requests.size(), 1);
    newest.version = "2";
    machine.scheduler.advance(3h);
    EXPECT_FALSE(isShown());

    choose("Update Available: 1.1");
    EXPECT_FALSE(isShown());
    machine.scheduler.advance(1s);
    EXPECT_THAT(test::visibleTexts(window()), Contains(HasSubstr("1.1 (2) replaces your version 1.0.0 (1)")));
    test::snapshot(window(), "update-found");

    test::click(window(), "Later");
    machine.scheduler.advance(1s);
    EXPECT_FALSE(isShown());
    EXPECT_EQ(test::menuTitles(*menu).front(), "Check for Updates...");
}

TEST_F(UpdateCheckTest, ADownloadCanBeCancelledAndItsFailureIsShown) {
    newest.version = "2";
    check();
    test::click(window(), "Install and Relaunch");
    test::snapshot(window(), "update-downloading");
    test::click(window(), "Cancel");
    machine.scheduler.advance(1s);
    EXPECT_FALSE(isShown());

    check();
    test::click(window(), "Install and Relaunch");
    machine.scheduler.advance(1s);
    EXPECT_THAT(test::visibleTexts(window()), AllOf(Contains("Update Error!"), Contains(HasSubstr("damaged"))));
    test::snapshot(window(), "update-error");
    test::click(window(), "OK");
    EXPECT_FALSE(isShown());
}

TEST_F(MaintenanceFeatureTest, AResultTakesThreeLinesAtMost) {
    CenteredUpdateStatusWindowController window(machine.screens, machine.scheduler, "Software Update",
                                                "Checking for updates…", "Cancel", [] {});
    window.showNow();
    std::string description;
    for (int word = 0; word < 50; ++word) {
        description += "unexpected ";
    }
    window.showResultState("Update Error!", ui::qt(description), "OK", [] {});
    test::settle();
    EXPECT_EQ(window.height(), 320);
    EXPECT_THAT(test::visibleTexts(window), Contains(AllOf(StartsWith("unexpected unexpected"), EndsWith("…"))));
}

} // namespace
} // namespace parvex::maintenance
