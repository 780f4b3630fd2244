#pragma once

#include "platform/updater/UserDriver.h"

namespace parvex::platform {

/// How versions are written in the updater's texts.
class VersionDisplayer : public Interface {
public:
    /// Gives the update's version, and rewrites the application's `displayVersion` to stand beside it.
    [[nodiscard]] virtual std::string formatUpdateVersion(const UpdateItem& update, std::string& displayVersion,
                                                          std::string_view build) const = 0;
    /// The application's version where it stands alone.
    [[nodiscard]] virtual std::string formatBundleVersion(std::string_view displayVersion,
                                                          std::string_view build) const = 0;
};

/// The application's say in what the standard driver shows.
class UserDriverDelegate : public Interface {
public:
    enum class Presentation { shownByDriver, leftToDelegate };

    /// Whether it has a way of its own to remind the user. Without one, every update is shown.
    [[nodiscard]] virtual bool supportsGentleReminders() const = 0;
    [[nodiscard]] virtual bool shouldShowScheduledUpdate() const = 0;
    virtual void willHandleUpdate(const UpdateItem& update, Presentation presentation) = 0;
    virtual void willFinishUpdateSession() = 0;
    [[nodiscard]] virtual const VersionDisplayer& versionDisplayer() const = 0;
};

/// The one window of the standard driver.
class UpdatePanel : public Interface {
public:
    struct Button {
        std::string title;
        Task action;
    };

    struct Contents {
        std::string heading;
        std::string message;
        bool isBusy = false;                ///< shows a bar, which is indeterminate until `setProgress`
        std::optional<Button> confirmation; ///< also Return
        std::optional<Button> dismissal;    ///< also Escape and the close box
    };

    virtual void showContents(const Contents& contents) = 0;
    virtual void setProgress(double fraction) = 0;
    virtual void bringToFront() = 0;
    /// Runs no button's action.
    virtual void dismiss() = 0;
};

/// Shows every step in one panel. A subclass replaces the steps that it wants otherwise.
class StandardUserDriver : public UserDriver {
public:
    StandardUserDriver(const Bundle& bundle, UserDriverDelegate& delegate, std::unique_ptr<UpdatePanel> panel);

    void showUserInitiatedUpdateCheck(Task cancellation) override;
    void showUpdateFound(const UpdateItem& update, UpdateCheck check, Reply reply) override;
    void showUpdateNotFound(Task acknowledgement) override;
    void showUpdaterError(const std::string& description, Task acknowledgement) override;
    void showDownloadInitiated(Task cancellation) override;
    void showDownloadProgress(double fraction) override { panel_->setProgress(fraction); }
    void showInstallingUpdate() override;
    void dismissUpdateInstallation() override;
    void showUpdateInFocus() override;

private:
    void show(const UpdatePanel::Contents& contents);
    void showCancellable(std::string heading, Task cancellation);
    void showOutcome(std::string heading, std::string message, Task acknowledgement);

    std::string name_;
    std::string displayVersion_;
    std::string build_;
    UserDriverDelegate& delegate_;
    std::unique_ptr<UpdatePanel> panel_;
    bool isPanelInUse_ = false;
};

} // namespace parvex::platform
