#pragma once

#include "ParvexPro/audio/AudioMixerFeatureController.h"
#include "ParvexPro/ui-kit/Menus.h"

namespace parvex::audio {

/// The rows of the apps in the mixer's submenu. While the submenu is shown its rows keep their places, so that a click
/// goes to the app that the user aimed at: values change in place, an app that is gone keeps its row, and a new app is
/// added at the end of its section only while the pointer is not on a row that this would move. The next opening puts
/// the rows in order.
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

    [[nodiscard]] bool showsInOrder(const std::vector<AudioMixerRow>& rows) const;
    /// Where a new row of that section goes; in a shown menu, none while the pointer is on a row that it would move.
    [[nodiscard]] std::optional<QAction*> placeFor(AudioMixerRow::Section section) const;
    void insert(const AudioMixerRow& row, QAction& before);
    void toggleMute(const AudioAppID& appID);

    QMenu& menu_;
    QAction& end_;
    AudioMixerFeatureController& controller_;
    const platform::Workspace& workspace_;
    std::map<AudioAppID, AppRow> apps_;
    std::vector<AudioAppID> order_; ///< of the rows from the top
    ui::MenuTextItemView* recentHeader_ = nullptr;
    bool isEnabled_ = true;
};

} // namespace parvex::audio
