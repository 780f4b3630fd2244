#include "libs/shared-core/StringTable.h"

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Text.h"

#include <algorithm>

#include <unicode/utf16.h>

namespace parvex {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t codeUnitDigits = 4;

class Parser {
public:
    explicit Parser(std::string_view contents) : rest_(contents) {}

    std::optional<StringTable> table() {
        take(byteOrderMark);
        StringTable entries;
        for (skipFiller(); !rest_.empty(); skipFiller()) {
            const auto key = quoted();
            const auto value = takeToken("=") ? quoted() : key;
            if (!key || !value || !takeToken(";")) {
                return std::nullopt;
            }
            entries.insert_or_assign(*key, *value);
        }
        return entries;
    }

private:
    void skip(std::size_t count) { rest_.remove_prefix(std::min(count, rest_.size())); }

    char next() {
        const char character = rest_.front();
        skip(1);
        return character;
    }

    bool take(std::string_view piece) {
        const bool isNext = rest_.starts_with(piece);
        skip(isNext ? piece.size() : 0);
        return isNext;
    }

    bool takeToken(std::string_view token) {
        skipFiller();
        return take(token);
    }

    /// A comment that never ends stays, and so fails as the next token.
    void skipFiller() {
        while (true) {
            skip(rest_.find_first_not_of(" \t\r\n"));
            if (take("//")) {
                skip(rest_.find('\n'));
            } else if (const auto end = rest_.starts_with("/*") ? rest_.find("*/", 2) : rest_.npos; end != rest_.npos) {
                skip(end + 2);
            } else {
                return;
            }
        }
    }

    std::optional<std::string> quoted() {
        if (!takeToken("\"")) {
            return std::nullopt;
        }
        std::string content;
        while (!take("\"")) {
            const bool isEscaped = take("\\");
            if (rest_.empty()) {
                return std::nullopt;
            }
            const auto piece = isEscaped ? escape() : std::string(1, next());
            if (!piece) {
                return std::nullopt;
            }
            content += *piece;
        }
        return content;
    }

    std::optional<std::string> escape() {
        switch (const char character = next()) {
        case 'n': return "\n";
        case 'r': return "\r";
        case 't': return "\t";
        case 'U':
        case 'u': return escapedScalar();
        default: return std::string(1, character);
        }
    }

    std::optional<std::string> escapedScalar() {
        auto scalar = codeUnit();
        if (scalar && U16_IS_LEAD(*scalar) && (take("\\U") || take("\\u"))) {
            if (const auto trail = codeUnit(); trail && U16_IS_TRAIL(*trail)) {
                scalar = U16_GET_SUPPLEMENTARY(*scalar, *trail);
            }
        }
        if (!scalar || U_IS_SURROGATE(*scalar)) {
            return std::nullopt;
        }
        return text::fromScalars(std::u32string(1, *scalar));
    }

    std::optional<char32_t> codeUnit() {
        const auto bytes = rest_.size() >= codeUnitDigits ? hexDecoded(rest_.substr(0, codeUnitDigits)) : std::nullopt;
        skip(codeUnitDigits);
        return bytes ? std::optional<char32_t>(readBigEndian<std::uint16_t>(*bytes)) : std::nullopt;
    }

    std::string_view rest_;
};

} // namespace

std::optional<StringTable> parseStringTable(std::string_view contents) {
    return text::isValidUtf8(contents) ? Parser(contents).table() : std::nullopt;
}

} // namespace parvex
