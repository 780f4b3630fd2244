#include "libs/foundation/Text.h"
#include "libs/foundation/TextIcu.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace parvex::text {
namespace {

using detail::check;
using detail::icuPiece;

/// Calls `visit` with each character until it answers false.
template <class Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    if (isAscii(text)) {
        while (!text.empty()) {
            const std::size_t size = text.starts_with("\r\n") ? 2 : 1;
            if (!visit(text.substr(0, size))) {
                return;
            }
            text.remove_prefix(size);
        }
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    thread_local std::unique_ptr<icu::BreakIterator> breaks;
    if (!breaks) {
        breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }
    const icu::LocalUTextPointer source(utext_openUTF8(nullptr, text.data(), icuPiece(text).size(), &status));
    check(status);
    breaks->setText(source.getAlias(), status);
    check(status);
    for (auto start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
        if (!visit(text.substr(start, end - start))) {
            return;
        }
        start = end;
    }
}

} // namespace

std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    forEachCharacter(text, [&](std::string_view character) {
        result.push_back(character);
        return true;
    });
    return result;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    forEachCharacter(text, [&](std::string_view) {
        ++count;
        return true;
    });
    return count;
}

std::string_view prefixCharacters(std::string_view text, std::size_t count) {
    if (text.size() <= count) {
        return text;
    }
    std::size_t size = 0;
    forEachCharacter(text, [&](std::string_view character) {
        if (count == 0) {
            return false;
        }
        --count;
        size += character.size();
        return true;
    });
    return text.substr(0, size);
}

std::string_view suffixCharacters(std::string_view text, std::size_t count) {
    const std::size_t total = characterCount(text);
    return total <= count ? text : text.substr(prefixCharacters(text, total - count).size());
}

} // namespace parvex::text
