#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Defaults.h"
#include "platform/api/Processes.h"
#include "platform/updater/UserDriver.h"

namespace parvex::platform {

class StagedUpdate;

class UpdaterDelegate : public Interface {
public:
    /// Called before the driver hears of it.
    virtual void didFindValidUpdate() = 0;
    virtual void didFinishUpdateCycle() = 0;
    /// The new bundle is in place: start it and quit. May throw `LaunchError`.
    virtual void relaunch() = 0;
};

/// Looks for a newer build once a day and on request, and installs it when the user agrees. One session runs at a
/// time, from the check to the relaunch. Main thread only; transfers and the installation run in the background.
class Updater {
public:
    struct Services {
        const Bundle& bundle;
        const FileSystem& files;
        Scheduler& scheduler;
        Defaults& defaults;
        Processes& processes;
        Http& http;
    };

    Updater(const Services& services, UserDriver& driver, UpdaterDelegate& delegate);

    /// The staging beside the installed bundle that an installation which a crash cut short left, with a replacement
    /// undone where the volume could not make it one step: for a start. Returns what it removed.
    static std::vector<Path> removeLeftovers(const FileSystem& files, const Bundle& installed) noexcept;
    /// Cancels a transfer.
    ~Updater();

    /// Throws `UpdateError` when the bundle is not set up for updates.
    void start();

    [[nodiscard]] const Published<bool>& canCheckForUpdates() const { return canCheckForUpdates_; }
    /// Takes the place of a scheduled check. A session that the user is in is brought forward instead.
    void checkForUpdates();

private:
    void checkIfDue();
    void beginCheck(UpdateCheck check);
    void didFetch(const UpdateItem& newest);
    void download(const UpdateItem& update);
    void install(const std::shared_ptr<StagedUpdate>& update);
    void relaunch();
    void fail(const std::string& description);
    void finishSession();

    /// Cancels the work of the step before, and disarms its handlers.
    void beginStep();
    [[nodiscard]] Task sessionFinisher();
    /// Hands the job's result to `next` on the main thread, or its error to `fail`, unless the step is over by then.
    template <class Job, class Next>
    void runInBackground(Job job, Next next);

    Services services_;
    UserDriver& driver_;
    UpdaterDelegate& delegate_;
    UpdateFeed feed_;
    std::optional<UpdateCheck> session_;
    Published<bool> canCheckForUpdates_;
    Timer schedule_;
    std::stop_source transfer_;
    Lifetime step_;
};

} // namespace parvex::platform
