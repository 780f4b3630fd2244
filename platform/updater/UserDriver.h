#pragma once

#include "platform/api/Scheduler.h"
#include "platform/updater/UpdateFeed.h"

namespace parvex::platform {

enum class UpdateCheck { userInitiated, scheduled };

/// What the updater shows, and how the user answers. Main thread only. A handler may be called at once, and does
/// nothing when its step is over.
class UserDriver : public Interface {
public:
    enum class Choice { install, dismiss };
    using Reply = std::function<void(Choice)>;

    virtual void showUserInitiatedUpdateCheck(Task cancellation) = 0;
    virtual void showUpdateFound(const UpdateItem& update, UpdateCheck check, Reply reply) = 0;
    virtual void showUpdateNotFound(Task acknowledgement) = 0;
    virtual void showUpdaterError(const std::string& description, Task acknowledgement) = 0;
    virtual void showDownloadInitiated(Task cancellation) = 0;
    virtual void showDownloadProgress(double fraction) = 0;
    /// From here on there is no cancelling.
    virtual void showInstallingUpdate() = 0;
    /// The session is over: take everything off the screen.
    virtual void dismissUpdateInstallation() = 0;
    /// The user asked for a check while a session is under way.
    virtual void showUpdateInFocus() = 0;
};

} // namespace parvex::platform
