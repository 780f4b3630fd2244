// Shows the application to someone without a display: a screenshot of its open status menu on a private desktop.

#include "tests/desktop/PrivateDesktop.h"

#include <cstdlib>

#include <fmt/format.h>

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        fmt::print(stderr, "usage: desktop-preview OUT.png\n");
        return EXIT_FAILURE;
    }
    try {
        const auto screenshot = std::filesystem::absolute(arguments[1]);
        parvex::test::PrivateDesktop desktop;
        desktop.launchApplication();
        desktop.openStatusMenu();
        desktop.waitForControl("Quit", parvex::test::Control::Place::menu);
        desktop.saveScreenshot(screenshot);
        fmt::print("There is no display, so Parvex Pro ran on a private desktop. Its status menu:\n{}\n",
                   screenshot.string());
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        fmt::print(stderr, "desktop-preview: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
