#include "platform/linux/core/ShellVariables.h"

#include "libs/foundation/Text.h"

namespace parvex::platform {

namespace {

std::string unquoted(std::string_view word) {
    const bool isQuoted =
        word.size() >= 2 && (word.front() == '"' || word.front() == '\'') && word.back() == word.front();
    if (isQuoted) {
        word = word.substr(1, word.size() - 2);
    }
    std::string value;
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (word[index] == '\\' && index + 1 < word.size()) {
            ++index;
        }
        value += word[index];
    }
    return value;
}

} // namespace

std::optional<std::string> readShellVariable(const FileSystem& files, const Path& file, std::string_view name) {
    constexpr std::uint64_t largestFile = 64 << 10;
    const Bytes contents = files.tryRead(file, largestFile, Links::follow).value_or(Bytes());
    const std::string start = std::string(name) + '=';
    std::optional<std::string> value;
    for (const std::string_view line : text::split(asText(contents), '\n', text::EmptyPieces::drop)) {
        if (const auto assignment = text::trimmed(line); assignment.starts_with(start)) {
            value = unquoted(assignment.substr(start.size()));
        }
    }
    return value;
}

} // namespace parvex::platform
