#include "tests/support/ui/Widgets.h"

#include "ParvexPro/ui-kit/Strings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QtTest/qtestkeyboard.h>

#include <fmt/ranges.h>

void PrintTo(const QString& text, std::ostream* stream) {
    *stream << '"' << text.toStdString() << '"';
}

namespace parvex::test {
namespace {

using ui::plain;
using ui::qt;

std::string shownTitle(QString title) {
    // As on screen: "&&" is an ampersand, and a single one is not shown.
    for (qsizetype index = 0; index < title.size(); ++index) {
        if (title[index] == '&') {
            title.remove(index, 1);
        }
    }
    return plain(title);
}

std::string shownText(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return shownTitle(button->text());
    }
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label != nullptr ? plain(label->text()) : "";
}

bool isNamed(const QWidget& widget, std::string_view text) {
    const auto* field = qobject_cast<const QLineEdit*>(&widget);
    return shownText(widget) == text || widget.accessibleName() == qt(text) ||
           (field != nullptr && field->placeholderText() == qt(text));
}

[[noreturn]] void failToFind(std::string_view text, const std::vector<std::string>& present) {
    throw std::runtime_error(fmt::format("\"{}\" is not among {}", text, present));
}

void requireUsable(bool isUsable, std::string_view name) {
    if (!isUsable) {
        throw std::runtime_error(fmt::format("\"{}\" is hidden or disabled", name));
    }
}

QAction* findAction(const QMenu& menu, std::string_view title) {
    for (QAction* action : menu.actions()) {
        if (shownTitle(action->text()) == title) {
            return action;
        }
        if (QAction* inner = action->menu() != nullptr ? findAction(*action->menu(), title) : nullptr) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

std::unique_ptr<QMenu> buildMenu(ui::Feature& feature) {
    auto menu = std::make_unique<QMenu>();
    for (int section = 0; section <= static_cast<int>(ui::MenuSection::help); ++section) {
        feature.buildMenu(static_cast<ui::MenuSection>(section), *menu);
    }
    feature.refreshMenu();
    return menu;
}

std::vector<std::string> menuTitles(const QMenu& menu) {
    std::vector<std::string> titles;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible()) {
            titles.push_back(action->isSeparator() ? "-" : shownTitle(action->text()));
        }
    }
    return titles;
}

QAction& menuAction(const QMenu& menu, std::string_view title) {
    QAction* action = findAction(menu, title);
    if (action == nullptr) {
        failToFind(title, menuTitles(menu));
    }
    return *action;
}

QMenu& submenu(const QMenu& menu, std::string_view title) {
    QMenu* found = menuAction(menu, title).menu();
    if (found == nullptr) {
        throw std::runtime_error(fmt::format("\"{}\" has no submenu", title));
    }
    return *found;
}

void trigger(const QMenu& menu, std::string_view title) {
    QAction& action = menuAction(menu, title);
    requireUsable(action.isVisible() && action.isEnabled(), title);
    action.trigger();
}

QWidget& findWidget(const QWidget& root, std::string_view text, const WidgetFilter& filter) {
    QWidget* hidden = nullptr;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (filter(widget) && isNamed(*widget, text)) {
            if (widget->isVisibleTo(&root)) {
                return *widget;
            }
            hidden = widget;
        }
    }
    if (hidden == nullptr) {
        failToFind(text, visibleTexts(root));
    }
    return *hidden;
}

std::vector<std::string> visibleTexts(const QWidget& root) {
    std::vector<std::string> texts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (std::string text = shownText(*widget); !text.empty() && widget->isVisibleTo(&root)) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

QWidget* visibleWindow(std::string_view title) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == qt(title)) {
            return window;
        }
    }
    return nullptr;
}

void click(const QWidget& root, std::string_view title) {
    auto& button = find<QAbstractButton>(root, title);
    requireUsable(button.isVisibleTo(&root) && button.isEnabled(), title);
    button.click();
}

void type(QLineEdit& field, std::string_view text) {
    requireUsable(field.isEnabled(), plain(field.accessibleName()));
    field.selectAll();
    field.insert(qt(text));
}

void choose(QComboBox& popUp, std::string_view title) {
    const int index = popUp.findText(qt(title));
    requireUsable(popUp.isEnabled() && index >= 0, title);
    popUp.setCurrentIndex(index);
    Q_EMIT popUp.activated(index);
}

void drag(ui::Slider& slider, double value) {
    requireUsable(slider.isEnabled(), plain(slider.accessibleName()));
    slider.setSliderDown(true);
    slider.setSliderPosition(slider.positionOf(value));
    slider.setSliderDown(false);
}

void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* receiver = widget.isAncestorOf(widget.focusWidget()) ? widget.focusWidget() : &widget;
    QTest::keyClick(receiver, key, modifiers);
}

class ModalAnswer::Watcher {
public:
    explicit Watcher(std::function<void(QWidget&)> script) : script_(std::move(script)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerIfAsked(); });
        timer_.start(0);
        waiting.push_back(this);
    }

    ~Watcher() {
        EXPECT_FALSE(timer_.isActive()) << "No modal dialog appeared.";
        std::erase(waiting, this);
    }

private:
    /// Dialogs are answered in the order in which the answers were made, whichever timer happens to fire first.
    static inline std::vector<const Watcher*> waiting;

    void answerIfAsked() {
        // A script may open a further dialog, and the watcher of that one must leave this one alone.
        constexpr const char* claim = "isBeingAnswered";
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property(claim).toBool() || waiting.front() != this) {
            return;
        }
        timer_.stop();
        std::erase(waiting, this);
        dialog->setProperty(claim, true);
        EXPECT_NO_THROW(script_(*dialog));
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "The dialog is still open.";
            dialog->done(QDialog::Rejected);
        }
        if (dialog) {
            dialog->setProperty(claim, false);
        }
    }

    std::function<void(QWidget&)> script_;
    QTimer timer_;
};

ModalAnswer::ModalAnswer(std::function<void(QWidget&)> script)
    : watcher_(std::make_shared<Watcher>(std::move(script))) {}

ModalAnswer::ModalAnswer(std::string_view buttonTitle)
    : ModalAnswer([title = std::string(buttonTitle)](QWidget& dialog) { click(dialog, title); }) {}

void snapshot(QWidget& widget, std::string_view name) {
    const QString folder = qEnvironmentVariable("PARVEX_SNAPSHOTS");
    const QPalette former = QApplication::palette();
    for (const auto& [appearance, suffix] : {std::pair(Appearance::light, "-light"), {Appearance::dark, "-dark"}}) {
        QApplication::setPalette(palette(appearance));
        QApplication::sendPostedEvents();
        const QPixmap picture = widget.grab();
        if (!folder.isEmpty()) {
            EXPECT_TRUE(QDir().mkpath(folder) && picture.save(QDir(folder).filePath(qt(name) + suffix + ".png")));
        }
    }
    QApplication::setPalette(former);
    QApplication::sendPostedEvents();
}

QPalette palette(Appearance appearance) {
    const bool isDark = appearance == Appearance::dark;
    const QColor text(isDark ? 0xececee : 0x1c1c1e);
    QPalette result(QColor(isDark ? 0x45454a : 0xefefef), QColor(isDark ? 0x2c2c2f : 0xefefef));
    result.setColor(QPalette::Base, QColor(isDark ? 0x1f1f22 : 0xffffff));
    result.setColor(QPalette::Highlight, QColor(isDark ? 0x3d8fe0 : 0x308cc6));
    result.setColor(QPalette::HighlightedText, Qt::white);
    result.setColor(QPalette::PlaceholderText, Qt::gray);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(role, text);
        result.setColor(QPalette::Disabled, role, Qt::gray);
    }
    return result;
}

} // namespace parvex::test
