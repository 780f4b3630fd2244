#include "ParvexPro/displays/SystemActions.h"

#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex::displays {
namespace {

using enum platform::ServiceStatus;

constexpr std::string_view appearancePane = "x-apple.systempreferences:com.apple.Appearance-Settings.extension";
constexpr std::string_view systemSettings = "/System/Applications/System Settings.app";

struct LoginItemTexts {
    platform::ServiceStatus serviceStatus;
    std::string_view status;
    std::string_view detail;
};

constexpr auto loginItemTexts = std::to_array<LoginItemTexts>({
    {notRegistered, "Start at Login disabled", "macOS reports this app is not registered"},
    {enabled, "Start at Login enabled", "macOS will open this app after login"},
    {requiresApproval, "Start at Login needs approval", "Open Login Items Settings and allow this app"},
    {notFound, "Login item app not found", "Try copying the app to /Applications, then enable again"},
});

} // namespace

void SystemActions::requestSleep() {
    const auto result = power_.requestSleep();
    if (!result) {
        context_.state.show("Sleep unavailable", localizedString("Could not open macOS power management"));
        context_.log("sleep request failed cause=noPowerConnection");
    } else if (*result == 0) {
        context_.state.show("Sleep requested", localizedString("macOS wake settings were not changed"));
        context_.log("sleep request success");
    } else {
        const std::string code = fmt::format("0x{:08x}", *result);
        context_.state.show("Sleep request failed", localizedFormat("IOKit returned %@", code));
        context_.log("sleep request failed result={}", code);
    }
}

void SystemActions::openAppearanceSettings() {
    if (workspace_.open(Url::parse(appearancePane).value())) {
        context_.state.show("Appearance settings opened",
                            localizedString("Choose Light, Dark, or Auto in macOS System Settings"));
    } else if (workspace_.open(Url::fromPath(Path(systemSettings)))) {
        context_.state.show("System Settings opened",
                            localizedString("Open Appearance to choose Light, Dark, or Auto"));
    } else {
        context_.state.show("Could not open System Settings",
                            localizedString("Open Appearance to choose Light, Dark, or Auto"));
    }
}

void SystemActions::openLoginItemsSettings() {
    workspace_.open(Url::parse(platform::loginItemsPane).value());
}

bool SystemActions::canOpenAppearanceSettings() const {
    return workspace_.canOpen(Url::parse(appearancePane).value()) ||
           workspace_.canOpen(Url::fromPath(Path(systemSettings)));
}

bool SystemActions::canOpenLoginItemsSettings() const {
    return workspace_.canOpen(Url::parse(platform::loginItemsPane).value());
}

void SystemActions::checkSettingsInBackground(platform::Scheduler& scheduler) const {
    // Only the workspace is used: the machine waits for the job before its services go.
    scheduler.background([&workspace = workspace_] {
        (void)workspace.canOpen(Url::parse(appearancePane).value());
        (void)workspace.canOpen(Url::fromPath(Path(systemSettings)));
        (void)workspace.canOpen(Url::parse(platform::loginItemsPane).value());
    });
}

void SystemActions::readLoginItemStatus() {
    const platform::ServiceStatus status = loginItem_.status();
    context_.state.startAtLogin.set(status == enabled || status == requiresApproval);
}

void SystemActions::setStartAtLogin(bool isOn) {
    if (isOn != context_.state.startAtLogin.get()) {
        updateLoginItemRegistration(isOn);
    }
}

void SystemActions::updateLoginItemRegistration(bool enable) {
    try {
        if (enable) {
            loginItem_.registerService();
        } else {
            loginItem_.unregisterService();
        }
        showLoginItemStatus();
    } catch (const platform::ServiceError& error) {
        context_.state.show("Failed to update Start at Login", sanitizedErrorDescription(error.what()));
    }
    readLoginItemStatus();
}

void SystemActions::showLoginItemStatus() {
    const auto texts = std::ranges::find(loginItemTexts, loginItem_.status(), &LoginItemTexts::serviceStatus);
    if (texts != loginItemTexts.end()) {
        context_.state.show(texts->status, localizedString(texts->detail));
    } else {
        context_.state.show("Unknown login item status", localizedString("Open Login Items Settings to verify"));
    }
}

} // namespace parvex::displays
