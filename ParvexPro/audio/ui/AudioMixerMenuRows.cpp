#include "ParvexPro/audio/ui/AudioMixerMenuRows.h"

#include "ParvexPro/ui-kit/Symbols.h"
#include "libs/shared-core/Sanitizers.h"

#include <QCursor>

namespace parvex::audio {

namespace {

using ui::localized;

constexpr int iconSize = 32;
constexpr int nameLimit = 80;
constexpr ui::ValueRange volumeRange{0, maximumVolume, 0.01};

struct Presentation {
    std::string name;
    QIcon icon;
};

/// Audio knows most apps only by their identifier; the installed application has a better name, and an icon.
Presentation presentationOf(const AudioMixerRow& row, const platform::Workspace& workspace) {
    Presentation presentation{row.displayName, ui::symbolIcon("hifispeaker")};
    const auto paths = workspace.applicationPaths(row.appID.bundleIdentifier.value_or(""));
    if (const auto installed = paths.empty() ? std::nullopt : workspace.applicationAt(paths.front())) {
        presentation.name = installed->name;
        const Bytes image = workspace.applicationIcon(installed->path, iconSize).value_or(Bytes{});
        if (QPixmap pixmap; pixmap.loadFromData(image.data(), static_cast<uint>(image.size()))) {
            presentation.icon = pixmap;
        }
    }
    presentation.name = sanitizedSingleLine(presentation.name, nameLimit, row.appID.storageKey());
    return presentation;
}

} // namespace

void AudioMixerMenuRows::refresh() {
    const auto rows = controller_.menuRows();
    if (!menu_.isVisible() && !showsInOrder(rows)) {
        clear();
    }
    for (const AudioMixerRow& row : rows) {
        if (!apps_.contains(row.appID)) {
            if (const auto place = placeFor(row.section)) {
                insert(row, **place);
            }
        }
        if (const auto shown = apps_.find(row.appID); shown != apps_.end()) {
            AppRow& app = shown->second;
            app.row.muted = row.muted;
            app.view->setValue(row.volume);
            app.view->setStatusText(row.muted ? localized("Muted") : QString());
            app.muteButton->setContent(localized(row.muted ? "Unmute" : "Mute"),
                                       row.muted ? "speaker.slash.fill" : "speaker.wave.2");
        }
    }
}

void AudioMixerMenuRows::setEnabled(bool isEnabled) {
    isEnabled_ = isEnabled;
    for (const auto& [appID, app] : apps_) {
        app.view->setEnabled(isEnabled);
    }
}

void AudioMixerMenuRows::clear() {
    for (const auto& [appID, app] : std::exchange(apps_, {})) {
        app.view->remove();
    }
    order_.clear();
    if (recentHeader_ != nullptr) {
        std::exchange(recentHeader_, nullptr)->remove();
    }
}

bool AudioMixerMenuRows::showsInOrder(const std::vector<AudioMixerRow>& rows) const {
    return std::ranges::equal(rows, order_, [this](const AudioMixerRow& row, const AudioAppID& shown) {
        return row.appID == shown && apps_.at(shown).row.section == row.section;
    });
}

std::optional<QAction*> AudioMixerMenuRows::placeFor(AudioMixerRow::Section section) const {
    QAction* before = section == AudioMixerRow::Section::currentlyPlaying && recentHeader_ != nullptr
                          ? &recentHeader_->menuItem()
                          : &end_;
    if (menu_.isVisible()) {
        // Every row from here down moves, and the rows above stay.
        const QPoint pointer = menu_.mapFromGlobal(QCursor::pos());
        if (menu_.rect().contains(pointer) && pointer.y() >= menu_.actionGeometry(before).top()) {
            return std::nullopt;
        }
    }
    return before;
}

void AudioMixerMenuRows::insert(const AudioMixerRow& row, QAction& before) {
    QAction* place = &before;
    if (row.section == AudioMixerRow::Section::recentlyControlled && recentHeader_ == nullptr) {
        recentHeader_ = new ui::MenuTextItemView(localized("Recently Controlled"), ui::MenuTextItemView::Style::detail);
        recentHeader_->insertInto(menu_, place);
    }
    const auto [name, icon] = presentationOf(row, workspace_);
    auto* view = new ui::MenuLabeledItemView(ui::qt(name), volumeRange, ui::percentText,
                                             [this, row](double volume) { controller_.setVolume(row, volume); });
    view->setIcon(icon);
    auto* muteButton = view->addButton({}, "speaker.wave.2", [this, appID = row.appID] { toggleMute(appID); });
    view->setEnabled(isEnabled_);
    view->insertInto(menu_, place);
    apps_.emplace(row.appID, AppRow{row, view, muteButton});
    order_.clear();
    for (QAction* action : menu_.actions()) {
        for (const auto& [appID, app] : apps_) {
            if (&app.view->menuItem() == action) {
                order_.push_back(appID);
            }
        }
    }
}

void AudioMixerMenuRows::toggleMute(const AudioAppID& appID) {
    if (const auto shown = apps_.find(appID); shown != apps_.end()) {
        controller_.setMuted(shown->second.row, !shown->second.row.muted);
        refresh();
    }
}

} // namespace parvex::audio
