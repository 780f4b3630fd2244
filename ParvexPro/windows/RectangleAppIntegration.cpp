#include "ParvexPro/windows/RectangleAppIntegration.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>
#include <set>

namespace parvex::windows {
namespace {

using platform::Alert;
using platform::RunningApplication;

struct App {
    std::string_view bundleIdentifier;
    std::string_view appName;
};

constexpr auto knownApps = std::to_array<App>({
    {"com.knollsoft.Rectangle", "Rectangle"},
    {"com.knollsoft.Hookshot", "Rectangle Pro"},
});

constexpr Seconds quitLimit = 2s;
constexpr Seconds forcedQuitLimit = 1s;
constexpr Seconds quitCheckInterval = 50ms;

constexpr std::string_view automationSettingsAddress =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";

constexpr const char* removeLoginItemsScript = R"(on run argv
  set removedCount to 0
  tell application "System Events"
    repeat with appName in argv
      set targetName to appName as text
      if exists login item targetName then
        delete login item targetName
        set removedCount to removedCount + 1
      end if
    end repeat
  end tell
  return removedCount
end run)";

bool isAppleEventsAuthorizationError(const std::optional<std::string>& errorText) {
    return errorText &&
           (text::contains(*errorText, "-1743") ||
            text::contains(text::lowercased(*errorText), text::lowercased("Not authorized to send Apple events")));
}

} // namespace

std::string RunningRectangleApps::named(std::string_view text) const {
    return names.empty() ? std::string(text) : text::replacingAll(text, "Rectangle", text::joined(names, " / "));
}

RunningRectangleApps RectangleAppIntegration::runningRectangleApps() const {
    RunningRectangleApps running;
    for (const App& app : knownApps) {
        const auto instances = workspace_.runningApplications(app.bundleIdentifier);
        if (!instances.empty()) {
            std::ranges::copy(instances, std::back_inserter(running.applications));
            running.names.emplace_back(app.appName);
        }
    }
    return running;
}

bool RectangleAppIntegration::quitRectangleAndRemoveLoginItems(const RunningRectangleApps& running) {
    const bool quitOK = terminateApps(running.applications);
    const OsascriptResult result = runOsascript();
    if (quitOK) {
        reportLoginItems(result, running);
    } else {
        reportFailure(localizedString("Could not quit Rectangle. Try quitting it manually, then remove it from System "
                                      "Settings > General > Login Items."),
                      running);
    }
    return quitOK;
}

bool RectangleAppIntegration::terminateApps(const std::vector<RunningApplication>& applications) {
    std::set<std::string> identifiers;
    for (const RunningApplication& application : applications) {
        if (application.bundleIdentifier) {
            identifiers.insert(*application.bundleIdentifier);
        }
        workspace_.terminate(application.processIdentifier);
    }
    const auto haveEnded = [&] {
        return std::ranges::all_of(identifiers,
                                   [this](const auto& each) { return workspace_.runningApplications(each).empty(); });
    };
    if (waitUntil(haveEnded, quitLimit)) {
        return true;
    }
    for (const std::string& identifier : identifiers) {
        for (const RunningApplication& instance : workspace_.runningApplications(identifier)) {
            workspace_.forceTerminate(instance.processIdentifier);
        }
    }
    return waitUntil(haveEnded, forcedQuitLimit);
}

bool RectangleAppIntegration::waitUntil(const std::function<bool()>& condition, Seconds limit) {
    const Instant start = scheduler_.uptime();
    while (!condition()) {
        if (scheduler_.uptime() - start >= limit) {
            return false;
        }
        scheduler_.pause(quitCheckInterval);
    }
    return true;
}

RectangleAppIntegration::OsascriptResult RectangleAppIntegration::runOsascript() {
    try {
        const auto result = processes_.run(
            {"/usr/bin/osascript", {"-e", removeLoginItemsScript, "Rectangle", "Rectangle Pro", "Hookshot"}});
        std::string_view output = text::trimmed(result.output.bytes);
        if (output.starts_with('+')) {
            output.remove_prefix(1);
        }
        const std::string error(text::trimmed(result.error.bytes));
        return {result.succeeded(), text::parseInteger(output).value_or(0),
                error.empty() ? std::nullopt : std::optional(error)};
    } catch (const platform::LaunchError& error) {
        return {.errorText = error.what()};
    }
}

void RectangleAppIntegration::reportLoginItems(const OsascriptResult& result, const RunningRectangleApps& running) {
    if (result.succeeded) {
        const std::string_view message =
            result.removedCount > 0 ? "Rectangle was quit. Its login item was removed."
                                    : "Rectangle was quit. No Rectangle login item was found. If it still opens at "
                                      "login, remove it in System Settings > General > Login Items.";
        dialogs_.run({.title = running.named(localizedString("Rectangle Quit")),
                      .message = running.named(localizedString(message)),
                      .placement = Alert::Placement::floating});
    } else if (isAppleEventsAuthorizationError(result.errorText)) {
        const std::string message = localizedFormat(
            "Rectangle was quit, but %@ isn't allowed to control System Events, so it couldn't remove Rectangle's "
            "login item. Turn %@ on under System Settings > Privacy & Security > Automation, then try again — or "
            "remove Rectangle manually in System Settings > General > Login Items.",
            appDisplayName_, appDisplayName_);
        const auto answer =
            reportFailure(message, running, {localizedString("Open Automation Settings"), localizedString("OK")});
        if (const auto address = Url::parse(automationSettingsAddress); address && answer.isFirstButton()) {
            workspace_.open(*address);
        }
    } else {
        reportFailure(localizedFormat("Rectangle was quit, but macOS did not let %@ remove its login item. Remove "
                                      "Rectangle manually in System Settings > General > Login Items.%@",
                                      appDisplayName_, result.errorText ? "\n\n" + *result.errorText : ""),
                      running);
    }
}

platform::AlertAnswer RectangleAppIntegration::reportFailure(const std::string& message,
                                                             const RunningRectangleApps& running,
                                                             std::vector<std::string> buttons) {
    return dialogs_.run({.title = running.named(localizedString("Rectangle Could Not Be Fully Removed")),
                         .message = running.named(message),
                         .style = Alert::Style::warning,
                         .buttons = std::move(buttons),
                         .placement = Alert::Placement::floating});
}

} // namespace parvex::windows
