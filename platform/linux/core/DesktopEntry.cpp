#include "platform/linux/core/DesktopEntry.h"

#include "libs/foundation/Text.h"

#include <algorithm>
#include <utility>

namespace parvex::platform {
namespace {

constexpr std::uint64_t sizeLimit = 1'048'576;

/// Each letter after a backslash stands for the character below it.
constexpr std::string_view escapeLetters = "\\ntrs";
constexpr std::string_view escapedCharacters = "\\\n\t\r ";

std::string unescaped(std::string_view value) {
    std::string result;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const bool isEscape = value[index] == '\\' && index + 1 < value.size();
        const auto escape = isEscape ? escapeLetters.find(value[index + 1]) : std::string_view::npos;
        if (escape != std::string_view::npos) {
            result += escapedCharacters[escape];
            ++index;
        } else {
            result += value[index];
        }
    }
    return result;
}

/// None when a quote is left open. Single quotes are not in the standard, but desktops take them and entries use them.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    bool isInWord = false;
    char openQuote = 0;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const char character = line[index];
        if (openQuote == 0 && (character == ' ' || character == '\t')) {
            isInWord = false;
            continue;
        }
        if (!std::exchange(isInWord, true)) {
            words.emplace_back();
        }
        if (character == '\\' && openQuote != '\'' && index + 1 < line.size()) {
            words.back() += line[++index];
        } else if (openQuote == 0 && (character == '"' || character == '\'')) {
            openQuote = character;
        } else if (character == openQuote) {
            openQuote = 0;
        } else {
            words.back() += character;
        }
    }
    return openQuote == 0 ? words : std::vector<std::string>();
}

bool isFieldCode(std::string_view word) {
    return word.size() == 2 && word[0] == '%' && word[1] != '%';
}

bool isUrlFieldCode(std::string_view word) {
    return isFieldCode(word) && text::contains("fFuU", word.substr(1));
}

/// A code inside a longer word is dropped, not filled in: that word may be a script for a shell.
std::string withoutFieldCodes(std::string_view word) {
    std::string result;
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (word[index] == '%') {
            ++index;
            if (index == word.size() || word[index] != '%') {
                continue;
            }
        }
        result += word[index];
    }
    return result;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::load(const FileSystem& files, const Path& path) {
    const auto contents =
        pathExtension(path) == "desktop" ? files.tryRead(path, sizeLimit, Links::follow) : std::nullopt;
    if (!contents) {
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.path_ = path;
    bool isInMainGroup = false;
    for (const std::string_view line : text::split(asText(*contents), '\n', text::EmptyPieces::drop)) {
        if (line.starts_with('[')) {
            isInMainGroup = text::trimmed(line) == "[Desktop Entry]";
        } else if (const auto equals = line.find('='); isInMainGroup && equals != std::string_view::npos) {
            // Most of a file is translations, such as "Name[de]".
            if (const auto key = text::trimmed(line.substr(0, equals)); !key.ends_with(']')) {
                entry.values_.emplace(key, unescaped(text::trimmed(line.substr(equals + 1))));
            }
        }
    }
    const bool isApplication = entry.value("Type") == "Application" && entry.value("Hidden") != "true";
    return isApplication ? std::optional(std::move(entry)) : std::nullopt;
}

std::string DesktopEntry::escaped(std::string_view value) {
    std::string result;
    for (const char character : value) {
        const auto escape = character == ' ' ? std::string_view::npos : escapedCharacters.find(character);
        result += escape != std::string_view::npos ? std::string{'\\', escapeLetters[escape]} : std::string{character};
    }
    return result;
}

std::string DesktopEntry::quotedWord(std::string_view word) {
    std::string result = "\"";
    for (const char character : word) {
        if (character == '%') {
            result += '%';
        } else if (std::string_view("\"`$\\").find(character) != std::string_view::npos) {
            result += '\\';
        }
        result += character;
    }
    return result + '"';
}

std::optional<std::string> DesktopEntry::value(std::string_view key) const {
    const auto found = values_.find(key);
    return found != values_.end() ? std::optional(found->second) : std::nullopt;
}

bool DesktopEntry::isInCategory(std::string_view category) const {
    const std::string categories = value("Categories").value_or("");
    return std::ranges::count(text::split(categories, ';', text::EmptyPieces::drop), category) > 0;
}

std::vector<DesktopEntry::CommandLine> DesktopEntry::commandLines(const std::vector<Url>& urls,
                                                                  const std::vector<std::string>& arguments) const {
    const auto words = splitWords(value("Exec").value_or(""));
    if (words.empty() || isFieldCode(words.front())) {
        return {};
    }
    const auto urlCode = std::ranges::find_if(words, isUrlFieldCode);
    const auto commandLine = [&](std::span<const Url> opened) {
        CommandLine line;
        const auto appendWords = [&](auto first, auto last) {
            for (const std::string& word : std::span(first, last)) {
                if (!isFieldCode(word)) {
                    line.push_back(withoutFieldCodes(word));
                }
            }
        };
        appendWords(words.begin(), urlCode);
        line.insert(line.end(), arguments.begin(), arguments.end());
        for (const Url& url : opened) {
            // An application that takes URLs takes paths too, and some take nothing else.
            line.push_back(url.filePath().value_or(url.text()));
        }
        appendWords(urlCode, words.end());
        return line;
    };

    const bool takesOneUrl = urlCode != words.end() && (*urlCode == "%f" || *urlCode == "%u");
    if (!takesOneUrl || urls.empty()) {
        return {commandLine(urls)};
    }
    std::vector<CommandLine> lines;
    for (const Url& url : urls) {
        lines.push_back(commandLine({&url, 1}));
    }
    return lines;
}

} // namespace parvex::platform
