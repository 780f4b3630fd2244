#include "platform/sim/SimulatedDialogs.h"

#include "libs/foundation/Text.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace parvex::platform {

namespace {

template <class Answer>
Answer takeNext(std::deque<Answer>& script) {
    if (script.empty()) {
        return {};
    }
    Answer answer = std::move(script.front());
    script.pop_front();
    return answer;
}

std::vector<std::string> buttonsOf(const Alert& alert) {
    return alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
}

bool allowsExtensionOf(const FilePanel& panel, const Path& path) {
    const auto matches = [&](const std::string& extension) {
        return text::lowercased(extension) == text::lowercased(pathExtension(path));
    };
    return panel.allowedExtensions.empty() || std::ranges::any_of(panel.allowedExtensions, matches);
}

} // namespace

void ShownAlert::press(std::string_view buttonTitle) {
    const auto buttons = buttonsOf(alert);
    const auto button = std::ranges::find(buttons, buttonTitle);
    if (button == buttons.end()) {
        throw std::logic_error(fmt::format("The alert “{}” has no button “{}”, only: {}", alert.title, buttonTitle,
                                           fmt::join(buttons, ", ")));
    }
    close(button - buttons.begin());
}

void ShownAlert::pressReturn() {
    close(0);
}

void ShownAlert::pressEscape() {
    close(buttonsOf(alert).size() - 1);
}

void ShownAlert::fill(const std::vector<std::string>& texts) {
    if (texts.size() > alert.fields.size()) {
        throw std::logic_error(fmt::format("The alert “{}” has only {} fields.", alert.title, alert.fields.size()));
    }
    for (std::size_t index = 0; index < texts.size(); ++index) {
        alert.fields[index].text = texts[index];
    }
}

void ShownAlert::close(std::optional<std::size_t> button) {
    if (!isOpen()) {
        return;
    }
    answer_ = AlertAnswer{button};
    for (const AlertField& field : alert.fields) {
        answer_->fields.push_back(field.text);
    }
}

void SimulatedDialogs::willPress(std::string buttonTitle, std::vector<std::string> fieldTexts) {
    willAnswer([title = std::move(buttonTitle), texts = std::move(fieldTexts)](ShownAlert& shown) {
        shown.fill(texts);
        shown.press(title);
    });
}

void SimulatedDialogs::willPressReturn(std::vector<std::string> fieldTexts) {
    willAnswer([texts = std::move(fieldTexts)](ShownAlert& shown) {
        shown.fill(texts);
        shown.pressReturn();
    });
}

void SimulatedDialogs::willPressEscape() {
    willAnswer(&ShownAlert::pressEscape);
}

void SimulatedDialogs::willAnswer(User user) {
    users_.push_back(std::move(user));
}

void SimulatedDialogs::willOpen(std::vector<Path> paths) {
    pathsToOpen_.push_back(std::move(paths));
}

void SimulatedDialogs::willSave(std::optional<Path> path) {
    pathsToSave_.push_back(std::move(path));
}

std::vector<std::string> SimulatedDialogs::alertTitles() const {
    std::vector<std::string> titles;
    for (const Alert& alert : alerts) {
        titles.push_back(alert.title);
    }
    return titles;
}

const Alert& SimulatedDialogs::lastAlert() const {
    if (alerts.empty()) {
        throw std::logic_error("No alert was shown.");
    }
    return alerts.back();
}

std::size_t SimulatedDialogs::unusedAnswerCount() const {
    return users_.size() + pathsToOpen_.size() + pathsToSave_.size();
}

AlertAnswer SimulatedDialogs::run(const Alert& alert, const WhileShown& whileShown) {
    alerts.push_back(alert);
    const User user = takeNext(users_);
    ShownAlert shown(alert);
    const Subscription activity = whileShown ? whileShown(shown) : Subscription();
    if (user) {
        user(shown);
    }
    shown.pressEscape();
    return shown.answer();
}

std::vector<Path> SimulatedDialogs::chooseToOpen(const FilePanel& panel) {
    openPanels.push_back(panel);
    auto paths = takeNext(pathsToOpen_);
    if (whilePanelIsShown) {
        whilePanelIsShown(panel);
    }
    return paths;
}

std::optional<Path> SimulatedDialogs::chooseToSave(const FilePanel& panel) {
    savePanels.push_back(panel);
    auto path = takeNext(pathsToSave_);
    if (whilePanelIsShown) {
        whilePanelIsShown(panel);
    }
    if (path && !allowsExtensionOf(panel, *path)) {
        *path += "." + panel.allowedExtensions.front();
    }
    return path;
}

} // namespace parvex::platform
