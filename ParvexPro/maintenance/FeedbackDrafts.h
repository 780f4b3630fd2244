#pragma once

#include "libs/shared-core/LocalDiagnosticLog.h"
#include "platform/api/Dialogs.h"
#include "platform/api/SystemInfo.h"
#include "platform/api/Workspace.h"

namespace parvex::displays {
class BlackoutController;
} // namespace parvex::displays

namespace parvex::maintenance {

enum class FeedbackDraftKind { bugReport, featureRequest, feedback };

/// "1.0.0 (7)", or as much of that as the bundle says.
[[nodiscard]] std::string appVersionString(const platform::Bundle& bundle);

/// Hands e-mail drafts to the user's mail application, and never sends anything itself. Outcomes show in the status
/// lines of the menu; a build without the address that a row needs says so at the click as well, since the menu has
/// closed by then. Drafts are read by the maker, and stay English. Main thread only.
class FeedbackDrafts {
public:
    struct Services {
        const platform::Bundle& bundle;
        const platform::SystemInfo& systemInfo;
        platform::Scheduler& scheduler;
        platform::Workspace& workspace;
        platform::Dialogs& dialogs;
        LocalDiagnosticLog& diagnosticLog;
        displays::BlackoutController& displayControl;
    };

    explicit FeedbackDrafts(const Services& services);

    /// Opens later, once the log has been read.
    void openBugReportEmail();
    void openFeedbackEmail(FeedbackDraftKind kind);
    void openPrivacyNotice();

private:
    struct Draft {
        FeedbackDraftKind kind;
        std::string status;
        std::string detail;
        std::optional<std::string> logExcerpt;
    };

    [[nodiscard]] Draft currentDraft(FeedbackDraftKind kind) const;
    void open(const Draft& draft);
    [[nodiscard]] std::string appendDiagnosticSummary(const Draft& draft) const;
    [[nodiscard]] std::string displayAdjustmentSummary() const;
    [[nodiscard]] std::string supportAddress() const;
    void showStatus(std::string_view statusKey, std::string detail);
    /// Said in the status lines, and at once in an alert.
    void sayThereIsNoAddress(std::string_view statusKey, std::string_view messageKey);

    Services services_;
    std::string displayName_;
    Lifetime lifetime_;
    std::unique_ptr<platform::SerialQueue> queue_; ///< ours, so that no read of the log outlives the log
};

} // namespace parvex::maintenance
