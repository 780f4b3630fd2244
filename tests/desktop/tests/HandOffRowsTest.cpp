#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace parvex::test {
namespace {

/// Rows that hand off to a settings program, a mail program or a browser, on a desktop that has none of them.
class HandOffRowsTest : public testing::Test {
protected:
    struct Row {
        std::vector<std::string> path;
        std::string status;
        std::string detail;
        /// The alert that answers the click at once, where there is one.
        std::string alert;
    };

    void start() {
        ChildProcess& application = desktop.launchApplication();
        desktop.waitUntil("the launch", [&] { return text::contains(application.log(), "application did launch"); });
    }

    /// The status rows are shared with the blackout passes of the first seconds, which may write over an answer: the
    /// row is chosen again until its answer stays.
    void expectAnswer(const Row& row) {
        desktop.waitUntil(fmt::format("\"{}\" to answer \"{}\"", row.path.back(), row.status), [&] {
            desktop.chooseFromStatusMenu(row.path);
            if (!row.alert.empty()) {
                EXPECT_EQ(desktop.waitForControl(row.alert).windowTitle, "Parvex Pro");
                desktop.click("OK");
                desktop.waitUntil("the alert to close", [&] { return !desktop.findWindow("Parvex Pro"); });
            }
            desktop.openStatusMenu();
            desktop.waitForControl("Quit", Control::Place::menu);
            const auto controls = desktop.controls();
            const auto isShown = [&](const std::string& name) {
                return std::ranges::any_of(controls, [&](const Control& control) {
                    return control.place == Control::Place::menu && control.name == name;
                });
            };
            const bool answered = isShown(row.status) && isShown(row.detail);
            desktop.xdotool({"key", "Escape"});
            desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
            return answered;
        });
    }

    PrivateDesktop desktop;
};

TEST_F(HandOffRowsTest, EachRowSaysWhatCouldNotOpenOrIsNotOffered) {
    // A mail program that was removed and left its default behind: xdg-open would take it and fail after we handed off.
    writeFile(desktop.home() / ".local/share/applications/defaults.list",
              "[Default Applications]\nx-scheme-handler/mailto=removed-mail.desktop\n");
    start();

    const std::string noAddress = "No address for it is configured in this build.";
    const std::string noDraft = "This copy of Parvex Pro was built without an address to send reports and feedback to.";
    for (const Row& row : std::vector<Row>{
             {{"Help", "Report a Bug..."}, "Could not create email draft", noAddress, noDraft},
             {{"Help", "Suggest a Feature..."}, "Could not create email draft", noAddress, noDraft},
             {{"Help", "Send Feedback..."}, "Could not create email draft", noAddress, noDraft},
             {{"Help", "Privacy Notice"},
              "Could not open privacy notice",
              noAddress,
              "This copy of Parvex Pro was built without the address of its privacy notice."},
         }) {
        expectAnswer(row);
    }

    // Without a settings program the rows that would open it are not offered.
    desktop.chooseFromStatusMenu({"Settings"});
    for (const char* name : {"Appearance...", "Startup Applications..."}) {
        desktop.waitUntil(fmt::format("\"{}\" to be shown disabled", name), [&] {
            return std::ranges::any_of(desktop.controls(), [&](const Control& control) {
                return control.place == Control::Place::menu && control.name == name && !control.isEnabled;
            });
        });
    }
}

} // namespace
} // namespace parvex::test
