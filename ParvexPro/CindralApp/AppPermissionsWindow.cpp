#include "ParvexPro/CindralApp/AppPermissionsWindow.h"

#include "ParvexPro/ui-kit/Forms.h"

namespace parvex::app {
namespace {

using ui::PermissionEntry;

constexpr int contentWidth = 520;
constexpr Seconds refreshInterval = 1s;

ui::Label* statusLabel(const PermissionEntry& entry) {
    const auto make = [&](std::string_view usualText, ui::Tone tone) {
        const QString text = entry.statusText.empty() ? ui::localized(usualText) : ui::qt(entry.statusText);
        return ui::label(text, {.size = 12, .weight = QFont::Medium, .tone = entry.statusTone.value_or(tone)});
    };
    switch (entry.state) {
    case PermissionEntry::State::granted: return make("Granted", ui::Tone::success);
    case PermissionEntry::State::missing: return make("Not Granted", ui::Tone::warning);
    case PermissionEntry::State::unavailable: break;
    }
    return make("Unavailable", ui::Tone::secondary);
}

/// A permission that the desktop gives every program is nothing to know or to act on.
std::vector<PermissionEntry> shownEntries(std::vector<PermissionEntry> entries) {
    std::erase_if(entries, [](const PermissionEntry& entry) {
        return entry.state == PermissionEntry::State::granted && !entry.isUpToTheUser;
    });
    return entries;
}

bool looksTheSame(const PermissionEntry& left, const PermissionEntry& right) {
    const auto looks = [](const PermissionEntry& entry) {
        return std::tie(entry.title, entry.purpose, entry.state, entry.statusText, entry.statusTone, entry.buttonTitle,
                        entry.isButtonEnabled);
    };
    return looks(left) == looks(right);
}

} // namespace

AppPermissionsWindow::AppPermissionsWindow(const platform::Screens& screens, platform::Queue& mainQueue,
                                           std::string_view applicationName, Source source)
    : CindralEscapeClosingWindow(screens, ui::localized("App Permissions"), {contentWidth, 0}),
      mainQueue_(mainQueue),
      source_(std::move(source)),
      rows_(ui::column({})) {
    const QString introduction =
        ui::localized("%@ needs each of these only for the features named with it.", applicationName);
    // The rows first, so that the window is centred at its full height.
    refresh();
    setContent(ui::column({ui::note(introduction), rows_, ui::Stretch{}, ui::buttonRow({}, {doneButton()})},
                          ui::sectionSpacing));
}

void AppPermissionsWindow::refresh() {
    const auto former = std::exchange(entries_, shownEntries(source_()));
    // Making the rows anew would take the keyboard focus, and a button that is being pressed, from the user.
    if (std::ranges::equal(former, entries_, looksTheSame)) {
        return;
    }
    ui::clear(*rows_);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        rows_->addWidget(makeRow(index));
    }
}

QWidget* AppPermissionsWindow::makeRow(std::size_t index) {
    const PermissionEntry& entry = entries_[index];
    auto* heading =
        ui::row({ui::label(ui::qt(entry.title), {.weight = QFont::DemiBold}), statusLabel(entry), ui::Stretch{}});
    auto* row = ui::row({}, ui::sectionSpacing);
    row->addLayout(ui::column({heading, ui::note(ui::qt(entry.purpose))}, 4), 1);
    if (!entry.buttonTitle.empty()) {
        auto* button = ui::button(ui::qt(entry.buttonTitle), [this, index] {
            ui::callGuarded(entries_.at(index).action);
            refresh();
        });
        button->setAccessibleDescription(ui::qt(entry.title));
        button->setEnabled(entry.isButtonEnabled);
        row->addWidget(button);
    }
    return ui::card(row);
}

void AppPermissionsWindow::showEvent(QShowEvent* event) {
    CindralEscapeClosingWindow::showEvent(event);
    timer_ = mainQueue_.every(refreshInterval, [this] { refresh(); });
}

void AppPermissionsWindow::hideEvent(QHideEvent* event) {
    CindralEscapeClosingWindow::hideEvent(event);
    timer_.reset();
}

} // namespace parvex::app
