#include "platform/linux/LinuxDesktopAppearance.h"

#include "platform/linux/x11/XSettingsWatcher.h"

#include <QDBusVariant>

namespace parvex::platform {
namespace {

const BusObject portal{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                       "org.freedesktop.portal.Settings", BusObject::Start::onDemand, BusObject::Bus::session};
const QString appearanceNamespace = "org.freedesktop.appearance";
const QString colorSchemeKey = "color-scheme";

/// The portal's numbers: 0 no preference, 1 dark, 2 light.
ColorScheme schemeOfPortal(const BusObject::Answer& answer) {
    QVariant value = answer.value;
    // `Read` wraps the value in one variant more than its signature says.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    if (!answer || !isNumber) {
        return ColorScheme::noPreference;
    }
    return number == 1 ? ColorScheme::dark : number == 2 ? ColorScheme::light : ColorScheme::noPreference;
}

} // namespace

LinuxDesktopAppearance::LinuxDesktopAppearance(Scheduler& scheduler, X11Connection* connection)
    : scheduler_(scheduler), connection_(connection), bus_(scheduler) {}

LinuxDesktopAppearance::~LinuxDesktopAppearance() = default;

Subscription LinuxDesktopAppearance::observe(std::function<void()> handler) {
    if (!std::exchange(isStarted_, true)) {
        scheduler_.post(lifetime_.guard([this] { start(); }));
    }
    return changed_.subscribe(std::move(handler));
}

ColorScheme LinuxDesktopAppearance::schemeOfTheme(std::string_view themeName) {
    return themeName.ends_with("-dark") ? ColorScheme::dark : ColorScheme::light;
}

void LinuxDesktopAppearance::start() {
    bus_.listen(portal, "SettingChanged", [this] { askPortal(); }, {appearanceNamespace, colorSchemeKey});
    askPortal();
    watchXSettings();
}

void LinuxDesktopAppearance::askPortal() {
    bus_.ask([] { return schemeOfPortal(portal.call("Read", {appearanceNamespace, colorSchemeKey})); },
             [this](ColorScheme scheme) {
                 portalScheme_ = scheme;
                 update();
             });
}

void LinuxDesktopAppearance::watchXSettings() {
    if (connection_ == nullptr) {
        return;
    }
    xsettings_ = std::make_unique<XSettingsWatcher>(*connection_);
    xsettingsChange_ = xsettings_->observe([this] { update(); });
    update();
}

void LinuxDesktopAppearance::update() {
    ColorScheme scheme = portalScheme_;
    if (scheme == ColorScheme::noPreference && xsettings_ && xsettings_->settings()) {
        if (const auto theme = xsettings_->settings()->text("Net/ThemeName")) {
            scheme = schemeOfTheme(*theme);
        }
    }
    if (std::exchange(scheme_, scheme) != scheme) {
        changed_.emit();
    }
}

} // namespace parvex::platform
