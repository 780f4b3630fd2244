#pragma once

#include "platform/api/DesktopAppearance.h"
#include "platform/linux/SystemBus.h"

#include <memory>

namespace parvex::platform {

class X11Connection;
class XSettingsWatcher;

/// The desktop's colour preference: the settings portal's colour scheme when it states one, else the GTK theme that
/// the X settings manager announces, dark when its name ends in "-dark". Nothing is asked before the first observer
/// comes, and nothing waits for an answer. Main thread only.
///
/// The X settings are read through the connection that the desktop's other services share, when there is one.
class LinuxDesktopAppearance final : public DesktopAppearance {
public:
    LinuxDesktopAppearance(Scheduler& scheduler, X11Connection* connection);
    ~LinuxDesktopAppearance() override;

    [[nodiscard]] ColorScheme colorScheme() const override { return scheme_; }
    Subscription observe(std::function<void()> handler) override;

    /// The theme's word, when the portal has none.
    [[nodiscard]] static ColorScheme schemeOfTheme(std::string_view themeName);

private:
    void start();
    void askPortal();
    void watchXSettings();
    void update();

    Scheduler& scheduler_;
    X11Connection* connection_;
    SystemBus bus_;
    bool isStarted_ = false;
    ColorScheme portalScheme_ = ColorScheme::noPreference;
    std::unique_ptr<XSettingsWatcher> xsettings_;
    Subscription xsettingsChange_;
    ColorScheme scheme_ = ColorScheme::noPreference;
    Signal<> changed_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
