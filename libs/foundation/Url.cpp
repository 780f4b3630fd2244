#include "libs/foundation/Url.h"

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

namespace parvex {
namespace {

constexpr auto notFound = std::string_view::npos;
constexpr std::string_view urlPunctuation = ":/?#[]@!$&'()*+,;=%";
constexpr std::string_view pathPunctuation = "/:@!$&'()*+,=";
constexpr std::string_view queryItemPunctuation = "/?:@!$'()*,;";

bool isAllowed(char character, std::string_view punctuation) {
    constexpr std::string_view unreservedMarks = "-._~";
    return text::isAsciiAlphanumeric(character) || unreservedMarks.find(character) != notFound ||
           punctuation.find(character) != notFound;
}

bool holdsOnly(std::string_view text, std::string_view punctuation) {
    return std::ranges::all_of(text, [&](char character) { return isAllowed(character, punctuation); });
}

/// The bytes that the escapes stand for, whether or not they are UTF-8.
std::optional<std::string> unescaped(std::string_view text) {
    std::string result;
    for (auto mark = text.find('%'); mark != notFound; mark = text.find('%')) {
        const auto byte = hexDecoded(text.substr(mark + 1, 2));
        if (!byte || byte->empty()) {
            return std::nullopt;
        }
        result.append(text.substr(0, mark)).append(asText(*byte));
        text.remove_prefix(mark + 3);
    }
    result += text;
    return result;
}

/// Cuts the text at the first such mark and gives what followed it.
std::optional<std::string> cutAfter(std::string_view& text, char mark) {
    const std::size_t place = text.find(mark);
    if (place == notFound) {
        return std::nullopt;
    }
    return std::string(std::exchange(text, text.substr(0, place)).substr(place + 1));
}

bool isScheme(std::string_view text) {
    return !text.empty() && text::isAsciiLetter(text.front()) && std::ranges::all_of(text, [](char character) {
        return text::isAsciiAlphanumeric(character) || character == '+' || character == '-' || character == '.';
    });
}

bool isHost(std::string_view text) {
    if (text.size() > 2 && text.starts_with('[') && text.ends_with(']')) {
        return holdsOnly(text.substr(1, text.size() - 2), ":%");
    }
    // A second "@" is refused because programs disagree about which one ends the user's name.
    return text.find_first_of(":@[]") == notFound;
}

bool readAuthority(std::string_view authority, Url& url) {
    if (const std::size_t at = authority.find('@'); at != notFound) {
        std::string_view user = authority.substr(0, at);
        url.password = cutAfter(user, ':');
        url.user = user;
        authority.remove_prefix(at + 1);
    }
    if (const std::size_t colon = authority.rfind(':'); colon != notFound && !authority.ends_with(']')) {
        if (const std::string_view digits = authority.substr(colon + 1); !digits.empty()) {
            const auto port = text::parseInteger(digits);
            if (!text::isAsciiDigit(digits.front()) || !port || !std::in_range<std::uint16_t>(*port)) {
                return false;
            }
            url.port = static_cast<std::uint16_t>(*port);
        }
        authority = authority.substr(0, colon);
    }
    url.host = authority;
    return isHost(authority);
}

std::string prefixed(std::string_view mark, const std::optional<std::string>& part) {
    return part ? std::string(mark) + *part : std::string();
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty() || !holdsOnly(text, urlPunctuation) || !unescaped(text)) {
        return std::nullopt;
    }
    Url url;
    url.fragment = cutAfter(text, '#');
    url.query = cutAfter(text, '?');
    if (const std::size_t colon = text.find(':'); colon < text.find('/')) {
        url.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
        if (!isScheme(url.scheme)) {
            return std::nullopt;
        }
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::string_view authority = text.substr(0, text.find('/'));
        text.remove_prefix(authority.size());
        if (!readAuthority(authority, url)) {
            return std::nullopt;
        }
    }
    url.path = text;
    return url;
}

Url Url::fromPath(const Path& path, Kind kind) {
    Url url{.scheme = "file", .path = percentEncoded(path.native(), pathPunctuation)};
    // After "//" the first component of a relative path would read as a host.
    if (path.is_absolute()) {
        url.host = "";
    }
    if (kind == Kind::folder && !url.path.ends_with('/')) {
        url.path += '/';
    }
    return url;
}

std::string Url::text() const {
    std::string result = scheme.empty() ? "" : scheme + ':';
    if (host) {
        result += "//";
        if (user || password) {
            result += user.value_or("") + prefixed(":", password) + '@';
        }
        result += port ? fmt::format("{}:{}", *host, *port) : *host;
    }
    return result + path + prefixed("?", query) + prefixed("#", fragment);
}

bool Url::hasScheme(std::string_view name) const {
    return text::lowercased(scheme) == name;
}

std::optional<Path> Url::filePath() const {
    const bool isLocal = !host || host->empty() || text::lowercased(*host) == "localhost";
    auto decoded = isFile() && isLocal ? unescaped(path) : std::nullopt;
    if (!decoded || decoded->empty() || decoded->find('\0') != notFound) {
        return std::nullopt;
    }
    while (decoded->size() > 1 && decoded->ends_with('/')) {
        decoded->pop_back();
    }
    return Path(std::move(*decoded));
}

std::vector<std::string> Url::pathComponents() const {
    std::vector<std::string> components;
    for (const std::string_view component : text::split(path, '/', text::EmptyPieces::drop)) {
        components.push_back(unescaped(component).value_or(std::string(component)));
    }
    return components;
}

std::string percentEncoded(std::string_view text, std::string_view alsoAllowed) {
    std::string result;
    result.reserve(text.size());
    for (const char character : text) {
        if (isAllowed(character, alsoAllowed)) {
            result += character;
        } else {
            result += fmt::format("%{:02X}", static_cast<std::uint8_t>(character));
        }
    }
    return result;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    auto decoded = unescaped(text);
    return decoded && text::isValidUtf8(*decoded) ? std::move(decoded) : std::nullopt;
}

std::vector<QueryItem> parseQuery(std::string_view query) {
    std::vector<QueryItem> items;
    for (std::string_view item : text::split(query, '&', text::EmptyPieces::drop)) {
        const auto rawValue = cutAfter(item, '=');
        auto name = percentDecoded(item);
        auto value = rawValue ? percentDecoded(*rawValue) : std::nullopt;
        if (name && (value || !rawValue)) {
            items.push_back({std::move(*name), std::move(value)});
        }
    }
    return items;
}

std::string makeQuery(std::span<const QueryItem> items) {
    std::vector<std::string> pieces;
    for (const auto& [name, value] : items) {
        pieces.push_back(percentEncoded(name, queryItemPunctuation));
        if (value) {
            pieces.back() += '=' + percentEncoded(*value, queryItemPunctuation);
        }
    }
    return text::joined(pieces, "&");
}

std::optional<std::string> queryValue(std::span<const QueryItem> items, std::string_view name) {
    const auto item = std::ranges::find(items, name, &QueryItem::name);
    return item != items.end() ? item->value : std::nullopt;
}

} // namespace parvex
