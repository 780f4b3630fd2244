#pragma once

#include "ParvexPro/audio/ui/AudioMixerMenuRows.h"
#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/Machine.h"

namespace parvex::audio {

class AudioMixerSettingsWindowController;

/// The Audio Mixer submenu and its settings window.
class AudioMixerFeature final : public ui::Feature {
public:
    AudioMixerFeature(const platform::Machine& machine, ui::Shell& shell);
    ~AudioMixerFeature() override;

    void start() override;
    void stop() override;
    void buildMenu(ui::MenuSection section, QMenu& menu) override;
    void refreshMenu() override;
    void menuWillOpen() override;
    void menuDidClose() override { rowTimer_.reset(); }
    [[nodiscard]] std::vector<ui::PermissionEntry> permissionEntries() override;

private:
    void buildSubmenu(QMenu& menu);
    void addSettingsRow(QMenu& menu);
    void setEnabled(bool isEnabled);

    ui::Shell& shell_;
    const platform::Screens& screens_;
    platform::Scheduler& scheduler_;
    const platform::Workspace& workspace_;
    StoredSettings<AudioMixerSettings> stored_;
    AudioCapturePermission permission_;
    AudioOutputDeviceService outputDevice_;
    AudioMixerFeatureController controller_;
    std::unique_ptr<AudioMixerSettingsWindowController> settingsWindow_;

    QMenu* submenu_ = nullptr;
    QAction* enabledRow_ = nullptr;
    ui::MenuTextItemView* outputRow_ = nullptr;
    ui::MenuTextItemView* noticeRow_ = nullptr;
    std::optional<AudioMixerMenuRows> appRows_;

    Subscription settingsObserver_;
    platform::Timer rowTimer_;
    platform::Timer onboarding_;
};

} // namespace parvex::audio
