#include "libs/foundation/Text.h"
#include "libs/foundation/TextIcu.h"

#include <algorithm>

#include <unicode/normalizer2.h>

namespace parvex::text {

std::string composed(std::string_view text) {
    if (isAscii(text)) {
        return std::string(text);
    }
    return detail::transformed(text, [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        if (const auto* normalizer = icu::Normalizer2::getNFCInstance(status)) {
            normalizer->normalizeUTF8(0, source, sink, nullptr, status);
        }
    });
}

std::string foldedKey(std::string_view text) {
    std::string key;
    appendFoldedKey(key, text);
    return key;
}

void appendFoldedKey(std::string& keys, std::string_view text) {
    if (!isAscii(text)) {
        keys += lowercased(composed(text));
        return;
    }
    const std::size_t start = keys.size();
    keys.resize(start + text.size());
    std::ranges::transform(text, keys.begin() + static_cast<std::ptrdiff_t>(start), [](char character) {
        return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    });
}

} // namespace parvex::text
