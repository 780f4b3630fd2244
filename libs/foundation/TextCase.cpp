#include "libs/foundation/Text.h"
#include "libs/foundation/TextIcu.h"

#include <unicode/casemap.h>

namespace parvex::text {
namespace {

constexpr const char* rootLocale = "";

/// Moves the 26 letters that begin at `from` to those that begin at `to`.
std::string withAsciiLettersMoved(std::string_view text, char from, char to) {
    constexpr int letterCount = 26;
    std::string result(text);
    for (char& letter : result) {
        letter = letter >= from && letter < from + letterCount ? static_cast<char>(letter - from + to) : letter;
    }
    return result;
}

} // namespace

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        return withAsciiLettersMoved(text, 'A', 'a');
    }
    return detail::transformed(text, [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToLower(rootLocale, 0, source, sink, nullptr, status);
    });
}

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        return withAsciiLettersMoved(text, 'a', 'A');
    }
    return detail::transformed(text, [](icu::StringPiece source, icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToUpper(rootLocale, 0, source, sink, nullptr, status);
    });
}

} // namespace parvex::text
