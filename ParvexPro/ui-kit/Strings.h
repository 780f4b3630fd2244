#pragma once

#include "libs/shared-core/Localization.h"

#include <QString>

namespace parvex::ui {

[[nodiscard]] inline QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] inline std::string plain(const QString& text) {
    return text.toStdString();
}

/// `localizedString` for a widget. The kit shows the texts that it is given as they are, so keys pass through here.
[[nodiscard]] inline QString localized(std::string_view key) {
    return qt(localizedString(key));
}

/// `localizedFormat` for a widget.
template <class First, class... Others>
[[nodiscard]] QString localized(std::string_view key, const First& first, const Others&... others) {
    return qt(localizedFormat(key, first, others...));
}

/// With tabs and line breaks as spaces.
[[nodiscard]] QString singleLine(QString text);

/// What an action or a button must be given to show exactly that title: to Qt "&" marks a mnemonic and a tab starts
/// the shortcut column. The kit's own helpers do this themselves.
[[nodiscard]] QString escapedTitle(const QString& title);

/// "93%" for 0.925.
[[nodiscard]] QString percentText(double fraction);

} // namespace parvex::ui
