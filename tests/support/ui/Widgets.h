#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "ParvexPro/ui-kit/Slider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include <gmock/gmock.h>

/// Lets a failed expectation show the text.
void PrintTo(const QString& text, std::ostream* stream);

// These act as the user would, and name things by the text that the user sees. What is not there throws, which
// fails the test with a list of what is.

namespace parvex::test {

/// Delivers Qt's pending events and deferred deletions. It does not run the simulated scheduler.
void settle();

/// Every section of the feature in one menu, refreshed once.
[[nodiscard]] std::unique_ptr<QMenu> buildMenu(ui::Feature& feature);
/// The visible rows, without those of submenus; a separator is "-".
[[nodiscard]] std::vector<std::string> menuTitles(const QMenu& menu);
/// The first row with that title, shown or hidden, here or in a submenu.
[[nodiscard]] QAction& menuAction(const QMenu& menu, std::string_view title);
[[nodiscard]] QMenu& submenu(const QMenu& menu, std::string_view title);
/// Throws when the row is hidden or disabled.
void trigger(const QMenu& menu, std::string_view title);

using WidgetFilter = std::function<bool(QWidget*)>;

[[nodiscard]] QWidget& findWidget(const QWidget& root, std::string_view text, const WidgetFilter& filter);

/// The widget of that type whose text, accessible name or placeholder is `text`; a shown one before a hidden one.
/// Custom menu rows are found too: `find<ui::MenuLabeledItemView>(menu, "Brightness")`.
template <class Widget>
[[nodiscard]] Widget& find(const QWidget& root, std::string_view text) {
    const auto hasType = [](QWidget* widget) { return dynamic_cast<Widget*>(widget) != nullptr; };
    return dynamic_cast<Widget&>(findWidget(root, text, hasType));
}

/// The texts of the labels and buttons that show when the root does.
[[nodiscard]] std::vector<std::string> visibleTexts(const QWidget& root);
/// The window on screen with that title, or null.
[[nodiscard]] QWidget* visibleWindow(std::string_view title);

/// Presses the button, check box or radio button. Throws when it is hidden or disabled.
void click(const QWidget& root, std::string_view title);
/// Replaces the field's text.
void type(QLineEdit& field, std::string_view text);
void choose(QComboBox& popUp, std::string_view title);
void drag(ui::Slider& slider, double value);
/// Sends the key to the widget that has the focus inside `widget`, else to that itself.
void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

/// Answers the next real modal dialog; make it before the call that blocks. The test fails when no dialog comes, and
/// when the script leaves the dialog open, which is then closed.
class [[nodiscard]] ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget& dialog)> script);
    /// Presses the button with that title.
    explicit ModalAnswer(std::string_view buttonTitle);

private:
    class Watcher;
    std::shared_ptr<Watcher> watcher_;
};

/// Saves NAME-light.png and NAME-dark.png in the folder that PARVEX_SNAPSHOTS names. Without it the widget is still
/// painted in both appearances.
void snapshot(QWidget& widget, std::string_view name);

enum class Appearance { light, dark };
[[nodiscard]] QPalette palette(Appearance appearance);

} // namespace parvex::test
