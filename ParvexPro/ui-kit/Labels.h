#pragma once

#include "ParvexPro/ui-kit/Appearance.h"

#include <QIcon>
#include <QLabel>

namespace parvex::ui {

struct TextStyle {
    double size = bodyFontSize;
    QFont::Weight weight = QFont::Normal;
    Tone tone = Tone::primary;
};

/// Plain text, whatever it looks like, in a tone that follows the palette.
class Label : public QLabel {
public:
    explicit Label(const QString& text = {}, TextStyle style = {});

    [[nodiscard]] Tone tone() const { return tone_; }
    void setTone(Tone tone);

    /// Lets the layout narrow the label, whose text is then cut short there.
    void setElision(Qt::TextElideMode elision);

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTone();

    Tone tone_;
    Qt::TextElideMode elision_ = Qt::ElideNone;
};

[[nodiscard]] Label* label(const QString& text = {}, TextStyle style = {});
[[nodiscard]] Label* wrappingLabel(const QString& text = {}, TextStyle style = {});
/// The heading of a window.
[[nodiscard]] Label* title(const QString& text);
[[nodiscard]] Label* sectionHeader(const QString& text);
/// Wrapped secondary text.
[[nodiscard]] Label* note(const QString& text = {}, double size = 12);

/// An icon at a fixed size. Unlike a pixmap in a label, a symbol in it follows the palette.
class IconView : public QWidget {
public:
    IconView(QIcon icon, int size);

    void setIcon(const QIcon& icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
};

/// Gives the widget a tool tip of plain, wrapped text, which is also its accessible description.
void setHelp(QWidget& widget, const QString& text);

template <class Widget>
Widget* withHelp(Widget* widget, const QString& text) {
    setHelp(*widget, text);
    return widget;
}

} // namespace parvex::ui
