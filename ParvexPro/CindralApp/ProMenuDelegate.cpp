#include "ParvexPro/CindralApp/ProMenuDelegate.h"

#include "ParvexPro/CindralApp/LaunchSequence.h"
#include "ParvexPro/CindralApp/ShellFeature.h"
#include "ParvexPro/CindralApp/StatusMenu.h"
#include "ParvexPro/ui-kit/Guard.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Path.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Localization.h"
#include "platform/api/Dialogs.h"
#include "platform/api/Notifications.h"
#include "platform/api/OpenedUrls.h"

namespace parvex::app {
namespace {

/// A session may start its tray a little after the programs that it starts at login.
constexpr Seconds trayPatience = 10s;
/// How often the note that there is no tray asks the toolkit for one, since Qt tells of no tray that appears.
constexpr Seconds trayLookout = 250ms;

/// A file that cannot be looked at, in a folder that may not be read, may still be there.
bool isKnownToBeAbsent(const FileSystem& files, const Path& file) {
    try {
        return !files.status(file, Links::follow);
    } catch (const FileError&) {
        return false;
    }
}

} // namespace

ProMenuDelegate::ProMenuDelegate(const platform::Machine& machine, const FeatureFactory& makeFeatures,
                                 std::function<void()> endEventLoop)
    : machine_(machine),
      endEventLoop_(std::move(endEventLoop)),
      log_(diagnosticsLogger(machine.systemLog, machine.bundle)),
      diagnosticLog_(machine.scheduler, machine.files, machine.folders,
                     LocalDiagnosticLog::Configuration::forApplication(machine.bundle)),
      permissionRequests_(machine.screens, machine.permissions, machine.defaults.standard(), machine.workspace,
                          appDisplayName(machine.bundle)),
      menuHoverTooltip_(machine.screens, machine.scheduler, machine.defaults.standard()),
      statusItem_(machine.screens, machine.scheduler, menu_, appDisplayName(machine.bundle), machine.systemTray,
                  menuHoverTooltip_),
      refresh_(machine.scheduler, [this](const auto& request) { performRefresh(request); }),
      makeFeatures_(makeFeatures) {}

ProMenuDelegate::~ProMenuDelegate() {
    applicationWillTerminate();
}

void ProMenuDelegate::applicationDidFinishLaunching() {
    // The icon goes to the tray first, which takes it in while the menu is built; no click is taken before the loop.
    statusItem_.install();
    // Then the features, which the tray need not wait for.
    features_.emplace(makeFeatures_(machine_, *this));
    features_->add<ShellFeature>(QuitStep::other, machine_, *this, [this] { return permissionEntries(); });
    buildStatusMenu(menu_, features_->all(), [this] { quit("quit"); });
    running_ = features_->all();
    QObject::connect(&menu_, &QMenu::aboutToShow, [this] {
        forEachFeature(&ui::Feature::menuWillOpen);
        refreshMenuState();
    });
    QObject::connect(&menu_, &QMenu::aboutToHide, [this] { forEachFeature(&ui::Feature::menuDidClose); });
    subscriptions_.push_back(machine_.distributedNotifications.observe(statusMenuRequestName(machine_.bundle),
                                                                       [this] { statusItem_.reinstallAndShowMenu(); }));

    features_->start(log_);
    subscriptions_.push_back(machine_.openedUrls.receive([this](const auto& urls) { openUrls(urls); }));
    refreshMenuState();
    redrawStatusIcon();
    subscriptions_.push_back(machine_.scheduler.after(trayPatience, [this] { sayWhenThereIsNoTray(); }));
    log_.notice("application did launch version={}", platform::Public(currentAppVersion(machine_.bundle)));
}

void ProMenuDelegate::applicationWillTerminate() {
    if (running_.empty()) {
        return;
    }
    closeMenu();
    running_.clear();
    subscriptions_.clear();
    refresh_.cancel();
    statusItem_.remove();
    features_->stop(log_);
    machine_.defaults.standard().synchronize();
    log_.notice("quit clean-up finished");
}

void ProMenuDelegate::openUrls(const std::vector<Url>& urls) {
    for (const Url& url : urls) {
        ui::runGuarded([&] {
            if (std::ranges::none_of(running_, [&](ui::Feature* feature) { return feature->open(url); })) {
                log_.notice("no feature opens url={}", platform::Private{url.text()});
                sayWhatOpens(url);
            }
        });
    }
}

void ProMenuDelegate::sayWhatOpens(const Url& url) {
    // A link may carry a key, so only its scheme is shown.
    const auto file = url.filePath();
    const std::string name = file ? lastComponent(*file) : url.scheme + ":";
    const std::string appName = appDisplayName(machine_.bundle);
    // Told what opens, a user who mistyped a name would look for another program rather than at the name.
    if (file && isKnownToBeAbsent(machine_.files, *file)) {
        machine_.dialogs.run({
            .title = localizedFormat("“%@” does not exist", name),
            .message = localizedFormat("There is no such file in “%@”.", file->parent_path().string()),
            .style = platform::Alert::Style::warning,
            .placement = platform::Alert::Placement::floating,
        });
        return;
    }
    machine_.dialogs.run({
        .title = localizedFormat("%1$@ cannot open “%2$@”", appName, name),
        .message = localizedFormat("%@ opens Safes (.safe files), Secure Pocket packages (.qnpocket files) and Secure "
                                   "Links. A 7z or ZIP file opens with Decrypt… or Extract… in its menu in "
                                   "the file manager.",
                                   appName),
        .style = platform::Alert::Style::warning,
        .placement = platform::Alert::Placement::floating,
    });
}

bool ProMenuDelegate::hasTray() const {
    return machine_.systemTray.isPresent() || StatusItem::hasTray();
}

void ProMenuDelegate::sayWhenThereIsNoTray() {
    if (hasTray()) {
        return;
    }
    log_.notice("status item waits for a tray");
    const std::string name = appDisplayName(machine_.bundle);
    // Once a tray has come, the note is no longer true, and would take the first click meant for the icon.
    machine_.dialogs.run(
        {
            .title = localizedString("There is no tray on this desktop"),
            .message = localizedFormat(
                "The icon of %1$@ appears once a tray starts. Until then, start %1$@ again to open its menu.", name),
            .placement = platform::Alert::Placement::floating,
        },
        [this](platform::RunningAlert& alert) {
            // It goes as the icon comes into a tray that takes in windows, before a click on the icon could only bring
            // it forward; a tray that only the toolkit sees is asked for now and then.
            const auto dismissOnceThere = [this, &alert] {
                if (hasTray()) {
                    alert.dismiss();
                }
            };
            const auto watches = std::make_shared<std::array<Subscription, 2>>(
                std::array{machine_.systemTray.observe(dismissOnceThere),
                           machine_.scheduler.every(trayLookout, dismissOnceThere)});
            return Subscription([watches] { std::ranges::for_each(*watches, &Subscription::reset); });
        });
}

void ProMenuDelegate::requestMenuRefresh(std::string_view reason, StatusIcon icon) {
    if (!running_.empty()) {
        refresh_.request(reason, icon);
    }
}

void ProMenuDelegate::refreshMenuState() {
    forEachFeature(&ui::Feature::refreshMenu);
}

void ProMenuDelegate::closeMenu() {
    // Closing a menu closes the submenus that hang from it.
    menu_.close();
}

void ProMenuDelegate::quit(std::string reason) {
    quitReason_ = std::move(reason);
    closeMenu();
    endEventLoop_();
}

void ProMenuDelegate::forEachFeature(void (ui::Feature::*step)()) {
    for (ui::Feature* feature : running_) {
        ui::runGuarded([=] { (feature->*step)(); });
    }
}

void ProMenuDelegate::performRefresh(const CoalescedRefresh::Request& request) {
    log_.debug("menu refresh reason={}", request.reason);
    refreshMenuState();
    if (request.icon == StatusIcon::redraw) {
        redrawStatusIcon();
    }
}

void ProMenuDelegate::redrawStatusIcon() {
    std::optional<std::string> symbol;
    for (auto feature = running_.begin(); !symbol && feature != running_.end(); ++feature) {
        symbol = (*feature)->statusSymbol();
    }
    statusItem_.setSymbol(symbol);
}

std::vector<ui::PermissionEntry> ProMenuDelegate::permissionEntries() {
    auto entries = permissionRequests_.entries();
    for (ui::Feature* feature : running_) {
        std::ranges::move(feature->permissionEntries(), std::back_inserter(entries));
    }
    return entries;
}

} // namespace parvex::app
