#include "ParvexPro/ui-kit/Labels.h"

#include "ParvexPro/ui-kit/Strings.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace parvex::ui {

Label::Label(const QString& text, TextStyle style) : tone_(style.tone) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(systemFont(style.size, style.weight));
    applyTone();
}

void Label::setTone(Tone tone) {
    tone_ = tone;
    applyTone();
}

void Label::setElision(Qt::TextElideMode elision) {
    elision_ = elision;
    updateGeometry();
}

QSize Label::minimumSizeHint() const {
    const QSize size = QLabel::minimumSizeHint();
    return elision_ == Qt::ElideNone ? size : QSize(0, size.height());
}

void Label::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        applyTone();
    }
    QLabel::changeEvent(event);
}

void Label::paintEvent(QPaintEvent* event) {
    if (elision_ == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QString shown = fontMetrics().elidedText(singleLine(text()), elision_, contentsRect().width());
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

void Label::applyTone() {
    // Only these roles are pinned; a change of the others tells the label that the appearance has changed.
    QPalette pinned = palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        pinned.setColor(role, color(tone_));
        pinned.setColor(QPalette::Disabled, role, color(Tone::disabled));
    }
    if (pinned != palette()) {
        setPalette(pinned);
    }
}

Label* label(const QString& text, TextStyle style) {
    return new Label(text, style);
}

Label* wrappingLabel(const QString& text, TextStyle style) {
    Label* wrapping = label(text, style);
    wrapping->setWordWrap(true);
    return wrapping;
}

Label* title(const QString& text) {
    return label(text, {.size = 20, .weight = QFont::DemiBold});
}

Label* sectionHeader(const QString& text) {
    return label(text, {.weight = QFont::DemiBold});
}

Label* note(const QString& text, double size) {
    return wrappingLabel(text, {.size = size, .tone = Tone::secondary});
}

IconView::IconView(QIcon icon, int size) : icon_(std::move(icon)) {
    setFixedSize(size, size);
}

void IconView::setIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

void IconView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    icon_.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

void setHelp(QWidget& widget, const QString& text) {
    // Qt guesses whether a tool tip is markup, and wraps it only then.
    widget.setToolTip(text.isEmpty() ? text : "<qt>" + text.toHtmlEscaped().replace('\n', "<br>") + "</qt>");
    widget.setAccessibleDescription(text);
}

} // namespace parvex::ui
