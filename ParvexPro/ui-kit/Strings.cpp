#include "ParvexPro/ui-kit/Strings.h"

#include "libs/foundation/Numbers.h"

namespace parvex::ui {

QString singleLine(QString text) {
    for (const char16_t breaking : {u'\t', u'\n', u'\r', u'\u2028', u'\u2029'}) {
        text.replace(breaking, u' ');
    }
    return text;
}

QString escapedTitle(const QString& title) {
    return singleLine(title).replace("&", "&&");
}

QString percentText(double fraction) {
    return QString::number(rounded(fraction * 100)) + '%';
}

} // namespace parvex::ui
