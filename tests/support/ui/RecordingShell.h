#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/ui-kit/MenuHoverTooltip.h"
#include "libs/shared-core/LocalDiagnosticLog.h"
#include "tests/support/SimulatedMachine.h"

namespace parvex::test {

/// The shell of a feature under test: it records what it is asked, and logs to the simulated machine's disk.
class RecordingShell final : public ui::Shell {
public:
    explicit RecordingShell(SimulatedMachine& machine);

    using Shell::requestMenuRefresh;
    void requestMenuRefresh(std::string_view reason, StatusIcon icon) override;
    void refreshMenuState() override;
    void closeMenu() override { ++closeMenuCount; }
    void openAccessibilitySettingsWithGuidance() override { ++guidanceCount; }
    /// Answers what the machine's permissions say.
    bool requestAccessibility() override;
    void quit(std::string /*reason*/) override { ++quitCount; }
    [[nodiscard]] std::string quitReason() const override { return "quit"; }
    [[nodiscard]] LocalDiagnosticLog& sharedDiagnosticLog() override { return log_; }
    [[nodiscard]] ui::MenuHoverTooltip& menuHoverTooltip() override { return tooltip_; }

    /// When set, its rows are refreshed as the real shell would: at once, or 75 ms after a request.
    ui::Feature* feature = nullptr;

    std::vector<std::string> refreshReasons;
    int statusIconRedrawCount = 0;
    int immediateRefreshCount = 0;
    int closeMenuCount = 0;
    int guidanceCount = 0;
    int accessibilityRequestCount = 0;
    int quitCount = 0;

private:
    void refreshFeature();

    const platform::Machine& machine_;
    LocalDiagnosticLog log_;
    ui::MenuHoverTooltip tooltip_;
    platform::Timer pendingRefresh_;
};

} // namespace parvex::test
