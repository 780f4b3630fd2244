#include "ParvexPro/CindralApp/LanguageChoice.h"

#include "ParvexPro/CindralApp/CommandLine.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex::app {
namespace {

constexpr std::string_view selectedLanguageKey = "CindralSelectedLanguage";
constexpr std::string_view appleLanguagesKey = "AppleLanguages";

LanguageChoice::Selection savedSelection(const platform::Defaults& defaults) {
    auto language = defaults.get<std::string>(selectedLanguageKey);
    return language && !language->empty() ? language : std::nullopt;
}

} // namespace

std::vector<std::string> applySavedLanguageChoice(platform::Defaults& defaults,
                                                  const platform::SystemInfo& systemInfo) {
    std::vector<std::string> languages = systemInfo.preferredLanguages;
    if (const auto language = savedSelection(defaults)) {
        defaults.set(appleLanguagesKey, Value::Array{Value(*language)});
        languages.insert(languages.begin(), *language);
    }
    return languages;
}

LanguageChoice::LanguageChoice(platform::Defaults& defaults, platform::Dialogs& dialogs, platform::Processes& processes,
                               const platform::Bundle& bundle, std::function<void()> quit)
    : defaults_(defaults), dialogs_(dialogs), processes_(processes), bundle_(bundle), quit_(std::move(quit)) {}

LanguageChoice::Selection LanguageChoice::selection() const {
    return savedSelection(defaults_);
}

void LanguageChoice::select(const Selection& language) {
    if (language == selection()) {
        return;
    }
    if (language) {
        defaults_.set(selectedLanguageKey, *language);
    } else {
        defaults_.remove(selectedLanguageKey);
        defaults_.remove(appleLanguagesKey);
    }
    // The successor reads the choice before it waits for this instance to go.
    if (!defaults_.synchronize()) {
        dialogs_.run(
            {.title = localizedString("The language could not be saved"), .style = platform::Alert::Style::warning});
        return;
    }

    const auto answer = dialogs_.run({
        .title = localizedFormat("Relaunch %@?", appDisplayName(bundle_)),
        .message = localizedString("The language changes the next time the application starts."),
        .buttons = {localizedString("Relaunch"), localizedString("Later")},
    });
    if (answer.isFirstButton()) {
        relaunch();
    }
}

void LanguageChoice::relaunch() {
    try {
        processes_.launchDetached(bundle_.executable(), {std::string(relaunchSwitch)});
    } catch (const platform::LaunchError& error) {
        dialogs_.run({.title = localizedFormat("%@ could not be relaunched", appDisplayName(bundle_)),
                      .message = sanitizedErrorDescription(error.what()),
                      .style = platform::Alert::Style::warning});
        return;
    }
    quit_();
}

} // namespace parvex::app
