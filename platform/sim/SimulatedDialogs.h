#pragma once

#include "platform/api/Dialogs.h"

#include <deque>

namespace parvex::platform {

/// An alert on screen, as a scripted user sees it. Whatever closes it first counts.
class ShownAlert final : public RunningAlert {
public:
    explicit ShownAlert(Alert contents) : alert(std::move(contents)) {}

    /// Throws `std::logic_error` when the alert has no such button.
    void press(std::string_view buttonTitle);
    void pressReturn();
    void pressEscape();
    /// Types over the first fields.
    void fill(const std::vector<std::string>& texts);

    [[nodiscard]] bool isOpen() const { return !answer_; }
    [[nodiscard]] bool wasDismissed() const { return answer_ && !answer_->button; }
    [[nodiscard]] const AlertAnswer& answer() const { return answer_.value(); }

    void setMessage(std::string_view message) override { alert.message = message; }
    void dismiss() override { close(std::nullopt); }

    Alert alert; ///< as it reads now

private:
    void close(std::optional<std::size_t> button);

    std::optional<AlertAnswer> answer_;
};

/// A user who follows a script: each `will...` answers one more dialog. Beyond it alerts get Escape, panels Cancel.
class SimulatedDialogs final : public Dialogs {
public:
    using User = std::function<void(ShownAlert&)>;

    void willPress(std::string buttonTitle, std::vector<std::string> fieldTexts = {});
    void willPressReturn(std::vector<std::string> fieldTexts = {});
    void willPressEscape();
    /// `user` runs while the alert is up and may let time pass. An alert that it leaves open gets Escape.
    void willAnswer(User user);

    /// No paths cancel the panel.
    void willOpen(std::vector<Path> paths);
    void willSave(std::optional<Path> path);

    [[nodiscard]] std::vector<std::string> alertTitles() const;
    /// Throws `std::logic_error` when none was shown.
    [[nodiscard]] const Alert& lastAlert() const;
    [[nodiscard]] std::size_t unusedAnswerCount() const;

    using Dialogs::run;
    AlertAnswer run(const Alert& alert, const WhileShown& whileShown) override;
    [[nodiscard]] std::vector<Path> chooseToOpen(const FilePanel& panel) override;
    [[nodiscard]] std::optional<Path> chooseToSave(const FilePanel& panel) override;

    std::vector<Alert> alerts; ///< as they first appeared
    std::vector<FilePanel> openPanels;
    std::vector<FilePanel> savePanels;
    /// Called while an open or save panel is up.
    std::function<void(const FilePanel&)> whilePanelIsShown;

private:
    std::deque<User> users_;
    std::deque<std::vector<Path>> pathsToOpen_;
    std::deque<std::optional<Path>> pathsToSave_;
};

} // namespace parvex::platform
