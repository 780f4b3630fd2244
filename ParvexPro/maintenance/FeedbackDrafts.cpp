#include "ParvexPro/maintenance/FeedbackDrafts.h"

#include "ParvexPro/displays/BlackoutController.h"
#include "ParvexPro/maintenance/DiagnosticExcerpt.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "libs/system-integration/AdjustmentValues.h"

namespace parvex::maintenance {
namespace {

constexpr std::size_t maximumDraftBytes = 65'536;

/// "{}" is the application's name.
struct Wording {
    std::string_view subject;
    std::string_view bodyTemplate;
};

/// In the order of `FeedbackDraftKind`.
constexpr auto wordings = std::to_array<Wording>({
    {"[{} Bug]", "What happened?\n\n\nWhat did you expect?\n\n\nSteps to reproduce:\n"},
    {"[{} Feature Request]", "What would you like {} to do?\n\n\nWhy would this be useful?\n"},
    {"[{} Feedback]", "Your feedback:\n"},
});

std::string feedbackSubject(FeedbackDraftKind kind, std::string_view displayName) {
    return fmt::format(fmt::runtime(wordings.at(static_cast<std::size_t>(kind)).subject), displayName);
}

std::string feedbackBodyTemplate(FeedbackDraftKind kind, std::string_view displayName) {
    return fmt::format(fmt::runtime(wordings.at(static_cast<std::size_t>(kind)).bodyTemplate), displayName);
}

std::string_view enabledText(bool isEnabled) {
    return isEnabled ? "enabled" : "disabled";
}

std::string noAddressText() {
    return localizedString("No address for it is configured in this build.");
}

/// The lines keep their words, as in the log; the user reads what they quote of ours as the status rows show it.
std::string withQuotedTextsLocalized(std::string_view lines) {
    std::vector<std::string> shown;
    for (const std::string_view line : text::split(lines, '\n', text::EmptyPieces::keep)) {
        shown.push_back(localizedQuotedTexts(line));
    }
    return text::joined(shown, "\n");
}

} // namespace

std::string appVersionString(const platform::Bundle& bundle) {
    const auto version = bundle.text("CFBundleShortVersionString");
    const auto build = bundle.text("CFBundleVersion");
    if (!build) {
        return version.value_or("unknown");
    }
    return version ? fmt::format("{} ({})", *version, *build) : "build " + *build;
}

FeedbackDrafts::FeedbackDrafts(const Services& services)
    : services_(services), displayName_(appDisplayName(services.bundle)) {}

void FeedbackDrafts::openBugReportEmail() {
    if (supportAddress().empty()) {
        open(currentDraft(FeedbackDraftKind::bugReport));
        return;
    }
    // Taken first, or every report would say that the application was preparing a report.
    Draft draft = currentDraft(FeedbackDraftKind::bugReport);
    services_.displayControl.logManualDiagnostics("bug report email");
    showStatus("Preparing bug report...", localizedString("Collecting diagnostic logs"));

    if (!queue_) {
        queue_ = services_.scheduler.makeQueue(appBundleIdentifier(services_.bundle) + ".bugReport");
    }
    queue_->post([this, draft = std::move(draft)]() mutable {
        draft.logExcerpt = recentDiagnosticLogExcerpt(services_.diagnosticLog, displayName_, services_.scheduler.now());
        services_.scheduler.post(lifetime_.guard([this, draft] { open(draft); }));
    });
}

void FeedbackDrafts::openFeedbackEmail(FeedbackDraftKind kind) {
    open(currentDraft(kind));
}

void FeedbackDrafts::openPrivacyNotice() {
    const auto address = privacyPolicyURL(services_.bundle);
    if (address && services_.workspace.open(*address)) {
        showStatus("Privacy notice opened", localizedString("Feedback is sent only if you send the email draft"));
    } else if (address) {
        showStatus("Could not open privacy notice", localizedFormat("Visit %@", address->text()));
    } else {
        sayThereIsNoAddress("Could not open privacy notice", "This copy of %@ was built without the address of its "
                                                             "privacy notice.");
    }
}

FeedbackDrafts::Draft FeedbackDrafts::currentDraft(FeedbackDraftKind kind) const {
    return {kind, services_.displayControl.status(), services_.displayControl.detailStatus()};
}

void FeedbackDrafts::open(const Draft& draft) {
    const std::string address = supportAddress();
    // A draft is addressed to the maker; one without an address would leave the user to guess where it goes.
    if (address.empty()) {
        sayThereIsNoAddress("Could not create email draft", "This copy of %@ was built without an address to send "
                                                            "reports and feedback to.");
        return;
    }
    const std::array query{QueryItem{"subject", feedbackSubject(draft.kind, displayName_)},
                           QueryItem{"body", appendDiagnosticSummary(draft)}};
    const Url url{.scheme = "mailto", .path = percentEncoded(address, "@"), .query = makeQuery(query)};

    const std::string advice = localizedFormat("Email %@ directly", address);
    if (url.text().size() > maximumDraftBytes) {
        showStatus("Could not create email draft", advice);
    } else if (services_.workspace.open(url)) {
        showStatus("Email draft opened", localizedString("Nothing is sent until you review and send it"));
    } else {
        showStatus("Could not open email app", advice);
    }
}

std::string FeedbackDrafts::appendDiagnosticSummary(const Draft& draft) const {
    const displays::BlackoutController& displays = services_.displayControl;
    std::string body = feedbackBodyTemplate(draft.kind, displayName_);
    body += fmt::format(
        "\n\n---\n"
        "Diagnostic summary (review and remove anything you consider sensitive before sending)\n"
        "{}: {}\n"
        "{}\n"
        "Architecture: {}\n"
        "Auto Blackout: {}\n"
        "Built-in Mirroring: {}\n"
        "Current Status: {}\n"
        "Status Detail: {}\n"
        "Display Adjustment: {}\n",
        displayName_, appVersionString(services_.bundle),
        localizedFormat("macOS: %@", services_.systemInfo.operatingSystemVersion), services_.systemInfo.architecture,
        enabledText(displays.enabled()), enabledText(displays.isMirroringBuiltInToExternal()), draft.status,
        draft.detail.empty() ? "none" : draft.detail, withQuotedTextsLocalized(displayAdjustmentSummary()));
    if (draft.logExcerpt) {
        body += "\n---\nDiagnostic logs (review and remove anything you consider sensitive before sending)\n";
        body += withQuotedTextsLocalized(*draft.logExcerpt);
    }
    return body + fmt::format("\n\nPrivacy note: {0} opened this draft in your email app. Nothing is sent until you "
                              "choose Send. Bug reports include a bounded {0} diagnostic log excerpt; review the draft "
                              "and remove any information you consider sensitive before sending.",
                              displayName_);
}

std::string FeedbackDrafts::displayAdjustmentSummary() const {
    const displays::BlackoutController& displays = services_.displayControl;
    const auto& adjustments = displays.adjustments();
    return fmt::format(
        "target={} brightness={}% contrast={}% gammaAdjustment={{{}}} {} {}",
        displays.builtInMirroringState().displayDiagnosticLabel(adjustments.softwareAdjustmentTargetDisplay()),
        displays::unitPercent(displays.softwareBrightness()), displays::gammaPercent(displays.softwareContrast()),
        adjustments.softwareContrastAdjustment().displayAdjustmentDiagnostics(), adjustments.ddcDescription(),
        adjustments.fallbacksDescription());
}

std::string FeedbackDrafts::supportAddress() const {
    return std::string(text::trimmed(services_.bundle.text("SupportEmailAddress").value_or("")));
}

void FeedbackDrafts::sayThereIsNoAddress(std::string_view statusKey, std::string_view messageKey) {
    showStatus(statusKey, noAddressText());
    services_.dialogs.run({
        .title = localizedString(statusKey),
        .message = localizedFormat(messageKey, displayName_),
        .placement = platform::Alert::Placement::floating,
    });
}

void FeedbackDrafts::showStatus(std::string_view statusKey, std::string detail) {
    services_.displayControl.setStatus(localizedString(statusKey));
    services_.displayControl.setDetailStatus(std::move(detail));
}

} // namespace parvex::maintenance
