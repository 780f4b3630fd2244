#include "ParvexPro/ui-kit/PermissionGuidancePanel.h"

#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "platform/api/Permissions.h"

namespace parvex::ui {
namespace {

constexpr int panelWidth = 400;
constexpr int screenMargin = 48;

QLayout* numberedSteps(const std::vector<std::string>& steps) {
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    grid->setColumnStretch(1, 1);
    for (int index = 0; const std::string& step : steps) {
        const TextStyle numberStyle{.weight = QFont::DemiBold, .tone = Tone::accent};
        grid->addWidget(label(QString::number(index + 1), numberStyle), index, 0, Qt::AlignTop);
        grid->addWidget(wrappingLabel(qt(step)), index++, 1);
    }
    return grid;
}

} // namespace

PermissionGuidancePanel::Guidance PermissionGuidancePanel::Guidance::accessibility(std::string_view applicationName) {
    return {.paneUrl = std::string(platform::accessibilitySettingsUrl),
            .title = localizedString("Allow Accessibility"),
            .steps = {localizedString("Open System Settings ▸ Privacy & Security ▸ Accessibility."),
                      localizedFormat("Turn on %@. If it is not in the list, add it first.", applicationName),
                      localizedString("Come back and try again.")}};
}

PermissionGuidancePanel::PermissionGuidancePanel(const platform::Screens& screens, platform::Workspace& workspace)
    : screens_(screens), workspace_(workspace) {}

PermissionGuidancePanel::~PermissionGuidancePanel() = default;

void PermissionGuidancePanel::show(const Guidance& guidance) {
    const auto pane = Url::parse(guidance.paneUrl);
    const bool didOpen = pane && workspace_.open(*pane);

    window_ = std::make_unique<CindralEscapeClosingWindow>(screens_, qt(guidance.title), QSize(panelWidth, 0));
    window_->setWindowFlag(Qt::WindowStaysOnTopHint);
    Label* heading = wrappingLabel(qt(guidance.title), {.size = 15, .weight = QFont::DemiBold});
    QVBoxLayout* content =
        column({row({new IconView(appIcon(), 40), heading}, 12), card(numberedSteps(guidance.steps))}, 14);
    if (!didOpen) {
        append(*content,
               wrappingLabel(localized("System Settings could not be opened."), {.size = 12, .tone = Tone::warning}));
    }
    append(*content, buttonRow({}, {window_->doneButton()}));
    window_->setContent(content);

    // In a corner, so that it does not cover the settings that it explains.
    const QRect area = availableArea(screens_);
    window_->move(area.right() - window_->width() - screenMargin, area.top() + screenMargin);
    bringForward(*window_);
}

void PermissionGuidancePanel::close() {
    if (window_) {
        window_->close();
    }
}

QWidget* PermissionGuidancePanel::window() const {
    return window_.get();
}

} // namespace parvex::ui
