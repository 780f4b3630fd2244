#include "ParvexPro/ui-kit/AlertDialog.h"

#include "ParvexPro/ui-kit/Controls.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Layouts.h"
#include "ParvexPro/ui-kit/Placement.h"
#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

namespace parvex::ui {
namespace {

using platform::Alert;

constexpr int margin = 20;
constexpr int iconSize = 48;
constexpr int iconSpacing = 16;
constexpr int bodySpacing = 12;
constexpr int narrowestText = 360;
constexpr int widestText = 640;
/// Left free of the screen's height, for the window's frame and some air.
constexpr int screenAllowance = 120;
constexpr int screenMargin = 8;
/// How far below its top edge the pointer finds an alert that is placed near it.
constexpr int pointerDepth = 24;

QIcon alertIcon(Alert::Style style) {
    switch (style) {
    case Alert::Style::informational: break;
    case Alert::Style::warning: return symbolIcon("exclamationmark.triangle.fill", Tone::warning);
    case Alert::Style::critical: return symbolIcon("exclamationmark.octagon.fill", Tone::error);
    }
    return appIcon();
}

void showText(Label& label, const QString& text) {
    label.setText(text);
    label.setVisible(!text.isEmpty());
}

} // namespace

AlertDialog::AlertDialog(const platform::Screens& screens, const Alert& alert, QWidget* accessory)
    : screens_(screens), placement_(alert.placement) {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setAccessibleName(qt(alert.title));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, placement_ == Alert::Placement::floating);
    setModal(true);

    auto* icon = new IconView(alertIcon(alert.style), iconSize);
    QHBoxLayout* top = row({icon, makeBody(alert, accessory)}, iconSpacing);
    top->setAlignment(icon, Qt::AlignTop);
    setLayout(column({top, makeButtons(alert.buttons)}, margin));
    layout()->setContentsMargins(margin, margin, margin, margin);
    layout()->setSizeConstraint(QLayout::SetNoConstraint);

    assignEscapeToLastAlertButton();
    buttons_.front()->setDefault(true);
    if (!fields_.empty()) {
        fields_.front()->setFocus();
        fields_.front()->selectAll();
    } else if (accessory == nullptr) {
        buttons_.front()->setFocus();
    }
    showText(*message_, qt(alert.message));
    setErrorText(qt(alert.errorText));

    // An alert about a new resolution is placed before Qt has heard of it, perhaps beyond the screen's new edge.
    for (const QScreen* screen : QGuiApplication::screens()) {
        connect(screen, &QScreen::geometryChanged, this, [this] { centerOnScreen(screens_, *this); });
    }
}

QLayout* AlertDialog::makeBody(const Alert& alert, QWidget* accessory) {
    message_ = wrappingLabel();
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setFocusPolicy(Qt::NoFocus);
    texts_ = scrollArea(column({wrappingLabel(qt(alert.title), {.size = 14, .weight = QFont::DemiBold}), message_}));
    texts_->setFocusPolicy(Qt::NoFocus);

    QVBoxLayout* body = column({texts_}, bodySpacing);
    if (accessory != nullptr) {
        accessory->setMinimumWidth(std::max(accessory->minimumWidth(), accessory->sizeHint().width()));
        append(*body, accessory);
    }
    for (const platform::AlertField& field : alert.fields) {
        append(*body, makeField(field));
    }
    if (!alert.note.empty()) {
        append(*body, note(qt(alert.note)));
    }
    errorText_ = wrappingLabel({}, {.size = 12, .tone = Tone::error});
    append(*body, errorText_);
    append(*body, Stretch{});
    return body;
}

QLayout* AlertDialog::makeField(const platform::AlertField& description) {
    const QString placeholder = qt(description.placeholder);
    QLineEdit* field = fields_.emplace_back(description.isSecure ? secureField(placeholder) : textField(placeholder));
    field->setText(qt(description.text));
    field->setMinimumWidth(description.width);
    if (description.label.empty()) {
        return column({field});
    }
    field->setAccessibleName(qt(description.label));
    if (description.labelWidth) {
        QLabel* caption = label(qt(description.label), {.tone = Tone::secondary});
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setMinimumWidth(*description.labelWidth);
        return row({caption, field}, 8);
    }
    return column({label(qt(description.label), {.size = 12, .tone = Tone::secondary}), field}, 4);
}

QLayout* AlertDialog::makeButtons(std::vector<std::string> titles) {
    if (titles.empty()) {
        titles.push_back(localizedString("OK"));
    }
    for (std::size_t index = 0; index < titles.size(); ++index) {
        const auto make = index == 0 ? defaultButton : ui::button;
        buttons_.push_back(make(qt(titles[index]), [this, index] { answer(index); }));
    }
    // The first button is the one at the trailing edge.
    return buttonRow({}, LayoutItems(buttons_.rbegin(), buttons_.rend()));
}

void AlertDialog::assignEscapeToLastAlertButton() {
    escapeButton_ = buttons_.back();
}

platform::AlertAnswer AlertDialog::run(const platform::Dialogs::WhileShown& whileShown) {
    answer_.reset();
    hasEnded_ = false;
    fitToContent();
    place();
    bringForward(*this);
    if (whileShown) {
        whileShown_ = whileShown(*this);
    }
    if (!hasEnded_) {
        exec();
    }
    dismiss();

    platform::AlertAnswer result{.button = answer_};
    for (const QLineEdit* field : fields_) {
        result.fields.push_back(plain(field->text()));
    }
    return result;
}

void AlertDialog::setMessage(std::string_view message) {
    showText(*message_, qt(message));
    fitToContent();
}

void AlertDialog::setErrorText(const QString& text) {
    showText(*errorText_, text);
    fitToContent();
}

void AlertDialog::dismiss() {
    hasEnded_ = true;
    whileShown_.reset();
    done(answer_ ? Accepted : Rejected);
}

void AlertDialog::answer(std::size_t button) {
    if (!hasEnded_ && (!shouldAnswer || shouldAnswer(button))) {
        answer_ = button;
        dismiss();
    }
}

void AlertDialog::keyPressEvent(QKeyEvent* event) {
    if (isCancelKey(*event)) {
        reject();
    } else {
        QDialog::keyPressEvent(event);
    }
}

void AlertDialog::reject() {
    escapeButton_->click();
}

void AlertDialog::fitToContent() {
    QLayout& texts = *texts_->widget()->layout();
    texts.activate();
    const int unbreakableWidth = texts.minimumSize().width();
    texts_->setMinimumWidth(std::clamp(unbreakableWidth, narrowestText, widestText));

    const auto heightFor = [this](int width, int textsHeight) {
        texts_->setFixedHeight(textsHeight);
        layout()->activate();
        return layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
    };
    layout()->activate();
    const int width = layout()->minimumSize().width();
    const int textsWidth = width - 2 * margin - iconSize - iconSpacing;
    const int scrollBar = unbreakableWidth > textsWidth ? texts_->horizontalScrollBar()->sizeHint().height() : 0;
    const int wanted = texts.heightForWidth(textsWidth) + scrollBar;
    const int room = availableArea(screens_).height() - screenAllowance - heightFor(width, 0);
    setFixedSize(width, heightFor(width, std::min(wanted, std::max(room, iconSize))));
}

void AlertDialog::place() {
    const QWidget* active = QApplication::activeWindow();
    if (placement_ == Alert::Placement::nearPointer) {
        const QPoint pointer = QCursor::pos();
        QRect frame(pointer - QPoint(width() / 2, pointerDepth), size());
        const QMargins edges(screenMargin, screenMargin, screenMargin, screenMargin);
        const QRect area = availableArea(screens_) - edges;
        // Of each pair of bounds the second wins, so that an alert too large for the screen keeps its buttons and
        // its title on it.
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveTop(std::max(frame.top(), area.top()));
        move(frame.topLeft());
        // The frame that the window manager adds takes room of its own, which is known only once it is there.
        keepInsideOnceFramed(screens_, *this, edges);
    } else if (placement_ == Alert::Placement::sheet && active != nullptr) {
        // Not as its child: that window may be destroyed while the alert runs.
        create();
        windowHandle()->setTransientParent(active->windowHandle());
        centerOn(screens_, *this, active->geometry().center());
    } else {
        centerOnScreen(screens_, *this);
    }
}

} // namespace parvex::ui
