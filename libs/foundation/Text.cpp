#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::text {

std::vector<std::string_view> split(std::string_view text, char separator, EmptyPieces emptyPieces) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start || emptyPieces == EmptyPieces::keep) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::string joined(std::span<const std::string> pieces, std::string_view separator) {
    std::string result;
    for (const std::string& piece : pieces) {
        if (&piece != pieces.data()) {
            result += separator;
        }
        result += piece;
    }
    return result;
}

bool contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

std::string replacingAll(std::string_view text, std::string_view piece, std::string_view replacement) {
    std::string result;
    for (auto found = text.find(piece); !piece.empty() && found != std::string_view::npos; found = text.find(piece)) {
        result.append(text.substr(0, found)).append(replacement);
        text.remove_prefix(found + piece.size());
    }
    result += text;
    return result;
}

std::string shellQuoted(std::string_view text) {
    return "'" + replacingAll(text, "'", R"('\'')") + "'";
}

} // namespace parvex::text
