#include "platform/updater/Updater.h"

#include "platform/updater/StagedUpdate.h"

namespace parvex::platform {
namespace {

constexpr std::string_view lastCheckKey = "UpdateLastCheckDate";
constexpr Seconds checkInterval = 24h;
/// At login the network is often not up yet.
constexpr Seconds firstLookDelay = 1min;
/// Timers stand still while the machine sleeps, so the calendar is looked at more often than a check falls due.
constexpr Seconds lookInterval = 1h;

} // namespace

std::vector<Path> Updater::removeLeftovers(const FileSystem& files, const Bundle& installed) noexcept {
    return StagedUpdate::removeLeftovers(files, installed);
}

Updater::Updater(const Services& services, UserDriver& driver, UpdaterDelegate& delegate)
    : services_(services), driver_(driver), delegate_(delegate) {}

Updater::~Updater() {
    transfer_.request_stop();
}

template <class Job, class Next>
void Updater::runInBackground(Job job, Next next) {
    Scheduler& scheduler = services_.scheduler;
    const auto didFail = step_.guard([this](const std::string& description) { fail(description); });
    scheduler.background([&scheduler, job, didSucceed = step_.guard(next), didFail] {
        try {
            scheduler.post(std::bind_front(didSucceed, job()));
        } catch (const Error& error) {
            scheduler.post(std::bind_front(didFail, std::string(error.what())));
        }
    });
}

void Updater::start() {
    feed_ = UpdateFeed::of(services_.bundle);
    canCheckForUpdates_.set(true);
    schedule_ = services_.scheduler.after(firstLookDelay, [this] { checkIfDue(); });
}

void Updater::checkForUpdates() {
    if (session_ == UpdateCheck::userInitiated) {
        driver_.showUpdateInFocus();
    } else {
        beginCheck(UpdateCheck::userInitiated);
    }
}

void Updater::checkIfDue() {
    const auto lastCheck = services_.defaults.get<Date>(lastCheckKey);
    // A check in the future was made under a clock that was wrong.
    if (!session_ && (!lastCheck || std::chrono::abs(services_.scheduler.now() - *lastCheck) >= checkInterval)) {
        beginCheck(UpdateCheck::scheduled);
    }
    schedule_ = services_.scheduler.after(lookInterval, [this] { checkIfDue(); });
}

void Updater::beginCheck(UpdateCheck check) {
    beginStep();
    session_ = check;
    canCheckForUpdates_.set(false);
    if (check == UpdateCheck::userInitiated) {
        driver_.showUserInitiatedUpdateCheck(sessionFinisher());
    }
    if (!session_) {
        return;
    }
    runInBackground(
        [feed = feed_, &http = services_.http, token = transfer_.get_token()] { return feed.fetch(http, token); },
        [this](const UpdateItem& newest) { didFetch(newest); });
}

void Updater::didFetch(const UpdateItem& newest) {
    beginStep();
    services_.defaults.set(lastCheckKey, services_.scheduler.now());
    const UpdateCheck check = session_.value();
    if (isNewerBuild(newest.version, services_.bundle.text("CFBundleVersion").value_or(""))) {
        delegate_.didFindValidUpdate();
        canCheckForUpdates_.set(check == UpdateCheck::scheduled);
        driver_.showUpdateFound(newest, check, step_.guard([this, newest](UserDriver::Choice choice) {
            choice == UserDriver::Choice::install ? download(newest) : finishSession();
        }));
    } else if (check == UpdateCheck::userInitiated) {
        driver_.showUpdateNotFound(sessionFinisher());
    } else {
        finishSession();
    }
}

void Updater::download(const UpdateItem& update) {
    beginStep();
    session_ = UpdateCheck::userInitiated;
    canCheckForUpdates_.set(false);
    const auto showProgress = step_.guard([this](double fraction) { driver_.showDownloadProgress(fraction); });
    const auto job = [services = services_, key = feed_.publicKey, token = transfer_.get_token(), update,
                      showProgress] {
        const auto report = [&](double fraction) { services.scheduler.post(std::bind_front(showProgress, fraction)); };
        return std::make_shared<StagedUpdate>(services.files, services.bundle, update,
                                              StagedUpdate::Download{services.http, key, token, report});
    };
    runInBackground(job, [this](const std::shared_ptr<StagedUpdate>& staged) { install(staged); });
    driver_.showDownloadInitiated(sessionFinisher());
}

void Updater::install(const std::shared_ptr<StagedUpdate>& update) {
    beginStep();
    driver_.showInstallingUpdate();
    const auto job = [update, &processes = services_.processes] {
        update->install(processes);
        return std::monostate();
    };
    runInBackground(job, [this](std::monostate) { relaunch(); });
}

void Updater::relaunch() {
    try {
        delegate_.relaunch();
    } catch (const LaunchError&) {
        fail(UpdateError(UpdateError::Case::cannotRelaunch).what());
    }
}

void Updater::fail(const std::string& description) {
    beginStep();
    if (session_ == UpdateCheck::userInitiated) {
        driver_.showUpdaterError(description, sessionFinisher());
    } else {
        finishSession();
    }
}

void Updater::finishSession() {
    beginStep();
    session_.reset();
    driver_.dismissUpdateInstallation();
    delegate_.didFinishUpdateCycle();
    canCheckForUpdates_.set(true);
}

void Updater::beginStep() {
    std::exchange(transfer_, {}).request_stop();
    step_.invalidate();
}

Task Updater::sessionFinisher() {
    return step_.guard([this] { finishSession(); });
}

} // namespace parvex::platform
