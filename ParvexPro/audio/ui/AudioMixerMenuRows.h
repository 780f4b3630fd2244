#pragma once

#include "ParvexPro/audio/AudioMixerFeatureController.h"
#include "ParvexPro/ui-kit/Menus.h"

namespace parvex::audio {

/// The rows of the apps in the mixer's submenu. They are changed in place while the same apps are listed, and never
/// replaced under a drag.
class AudioMixerMenuRows {
public:
    /// The rows go in front of `end`.
    AudioMixerMenuRows(QMenu& menu, QAction& end, AudioMixerFeatureController& controller,
                       const platform::Workspace& workspace)
        : menu_(menu), end_(end), controller_(controller), workspace_(workspace) {}

    void refresh();
    /// The next refresh puts the rows in order again.
    void clear();
    [[nodiscard]] bool isEmpty() const { return apps_.empty(); }
    /// Of the rows now listed and of those to come.
    void setEnabled(bool isEnabled);

private:
    struct AppRow {
        AudioMixerRow row;
        ui::MenuLabeledItemView* view;
        ui::MenuActionButton* muteButton;
    };

    [[nodiscard]] bool listsTheSameApps(const std::vector<AudioMixerRow>& rows) const;
    void append(const AudioMixerRow& row);
    void toggleMute(const AudioAppID& appID);

    QMenu& menu_;
    QAction& end_;
    AudioMixerFeatureController& controller_;
    const platform::Workspace& workspace_;
    std::map<AudioAppID, AppRow> apps_;
    ui::MenuTextItemView* recentHeader_ = nullptr;
    bool isEnabled_ = true;
};

} // namespace parvex::audio
