#include "libs/pocket-core/LinkRules.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Text.h"

#include <algorithm>

namespace parvex::pocket {
namespace {

constexpr std::size_t linkTextByteLimit = 8192;
constexpr std::size_t fragmentByteLimit = 512;
constexpr std::size_t base64URLByteLimit = 512;
constexpr std::string_view base64URLAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

} // namespace

bool hasLinkControlCharacters(std::string_view text) {
    return text::containsAny(text,
                             [](char32_t scalar) { return text::isAsciiControl(scalar) || text::isNewline(scalar); });
}

bool hasNonBase64URLCharacters(std::string_view text) {
    return text.find_first_not_of(base64URLAlphabet) != std::string_view::npos;
}

bool isValidLinkComponent(std::string_view text, std::size_t maximumBytes) {
    return text.size() <= maximumBytes && text::isValidUtf8(text) && !text::isBlank(text) &&
           !hasLinkControlCharacters(text);
}

bool isValidLinkText(std::string_view text) {
    return isValidLinkComponent(text, linkTextByteLimit);
}

bool isWebLinkURL(const Url& url) {
    const bool hasHost = url.host && !text::isBlank(percentDecoded(*url.host).value_or(""));
    return (url.hasScheme("http") || url.hasScheme("https")) && hasHost && isValidLinkText(url.text()) && !url.user &&
           !url.password;
}

std::optional<std::string> publicPathID(std::string_view marker, const Url& url) {
    const std::array<std::string_view, 4> expected{"pocket", "public", "v1", marker};
    std::vector<std::string> components = url.pathComponents();
    std::erase(components, "/");
    if (components.size() <= expected.size() ||
        !std::equal(expected.rbegin(), expected.rend(), std::next(components.rbegin()))) {
        return std::nullopt;
    }
    return components.back();
}

QueryItems linkQueryItems(const Url& url) {
    QueryItems items;
    if (url.query && !url.query->empty()) {
        for (const std::string_view piece : text::split(*url.query, '&', text::EmptyPieces::keep)) {
            const QueryItems parsed = parseQuery(piece);
            items.push_back(parsed.empty() ? QueryItem{} : parsed.front());
        }
    }
    return items;
}

std::optional<QueryItems> fragmentItems(std::string_view fragment) {
    const auto url =
        fragment.size() <= fragmentByteLimit ? Url::parse("fragment://?" + std::string(fragment)) : std::nullopt;
    return url ? std::optional(linkQueryItems(*url)) : std::nullopt;
}

QueryItems itemsNamed(ItemNames names, const QueryItems& items) {
    QueryItems named;
    std::ranges::copy_if(items, std::back_inserter(named),
                         [names](const QueryItem& item) { return std::ranges::find(names, item.name) != names.end(); });
    return named;
}

bool hasOnlyItemsNamed(ItemNames names, const QueryItems& items) {
    return itemsNamed(names, items).size() == items.size();
}

std::optional<std::string> singleQueryValue(std::string_view name, const QueryItems& items) {
    const QueryItems named = itemsNamed({name}, items);
    const bool isUsable = named.size() == 1 && isValidLinkComponent(named[0].value.value_or(""), linkTokenByteLimit);
    return isUsable ? named[0].value : std::nullopt;
}

std::string base64URLEncode(ByteView bytes) {
    return base64::encode(bytes, base64::Alphabet::urlSafe);
}

std::optional<Bytes> base64URLDecode(std::string_view text) {
    if (text.size() > base64URLByteLimit || hasNonBase64URLCharacters(text)) {
        return std::nullopt;
    }
    return base64::decode(text, base64::Alphabet::urlSafe);
}

} // namespace parvex::pocket
