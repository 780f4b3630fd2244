#pragma once

#include "platform/api/Bundle.h"
#include "platform/api/Defaults.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Processes.h"
#include "platform/api/SystemInfo.h"

namespace parvex::app {

/// Writes the saved choice to AppleLanguages and gives the languages to try, the first choice first.
[[nodiscard]] std::vector<std::string> applySavedLanguageChoice(platform::Defaults& defaults,
                                                                const platform::SystemInfo& systemInfo);

/// The language that the user picked in the menu. It takes effect at the next launch, which is offered at once.
class LanguageChoice {
public:
    /// A language tag; nothing follows the system.
    using Selection = std::optional<std::string>;

    LanguageChoice(platform::Defaults& defaults, platform::Dialogs& dialogs, platform::Processes& processes,
                   const platform::Bundle& bundle, std::function<void()> quit);

    [[nodiscard]] Selection selection() const;
    void select(const Selection& language);

private:
    void relaunch();

    platform::Defaults& defaults_;
    platform::Dialogs& dialogs_;
    platform::Processes& processes_;
    const platform::Bundle& bundle_;
    std::function<void()> quit_;
};

} // namespace parvex::app
