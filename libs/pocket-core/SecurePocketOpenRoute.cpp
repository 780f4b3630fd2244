#include "libs/pocket-core/SecurePocketOpenRoute.h"

#include "libs/foundation/Text.h"
#include "libs/pocket-core/LinkRules.h"
#include "libs/pocket-core/SecurePocketPackage.h"

namespace parvex::pocket {
namespace {

using Route = std::optional<SecurePocketOpenRoute>;
using Segments = std::span<const std::string>;

constexpr std::string_view customScheme = "tollickpro";
constexpr std::string_view customHost = "secure-pocket";

/// The fragment is decoded before it is split, and its items once more: an escaped "&" separates here.
std::optional<QueryItems> fragmentQueryItems(const Url& url) {
    const auto decoded = percentDecoded(url.fragment.value_or(""));
    return decoded ? fragmentItems(*decoded) : std::nullopt;
}

std::optional<std::string> singleFragmentValue(std::string_view name, const QueryItems& fragment) {
    const QueryItems named = itemsNamed({name}, fragment);
    return named.size() == 1 ? named[0].value : std::nullopt;
}

std::optional<crypto::SecretBytes> fragmentDecryptionKey(const QueryItems& fragment) {
    const auto key = base64URLDecode(singleFragmentValue(keyItemName, fragment).value_or(""));
    return key && key->size() == decryptionKeyByteCount ? std::optional(crypto::SecretBytes(*key)) : std::nullopt;
}

std::optional<Uuid> fragmentItemID(const QueryItems& fragment) {
    return Uuid::parse(singleFragmentValue(itemIDItemName, fragment).value_or(""));
}

bool hasMalformedFragmentKey(const QueryItems& fragment) {
    return !itemsNamed({keyItemName}, fragment).empty() && !fragmentDecryptionKey(fragment);
}

bool hasMalformedFragmentItemID(const QueryItems& fragment) {
    return !itemsNamed({itemIDItemName}, fragment).empty() && !fragmentItemID(fragment);
}

/// Given exactly once: as the one remaining segment, or in the query under one of its names.
std::optional<std::string> linkIdentifier(ItemNames names, Segments remaining, const QueryItems& query) {
    const QueryItems named = itemsNamed(names, query);
    if (named.size() + remaining.size() != 1) {
        return std::nullopt;
    }
    const std::string identifier = named.empty() ? remaining[0] : named[0].value.value_or("");
    return isValidLinkComponent(identifier, linkIdentifierByteLimit) ? std::optional(identifier) : std::nullopt;
}

Route makeDropLink(const Url& url, const std::optional<std::string>& dropId, const QueryItems& query) {
    const auto token = singleQueryValue(tokenItemName, query);
    const auto fragment = fragmentQueryItems(url);
    if (!dropId || !token || !fragment || !hasOnlyItemsNamed({keyItemName}, *fragment) ||
        hasMalformedFragmentKey(*fragment)) {
        return std::nullopt;
    }
    return SecurePocketDropLink{url, *dropId, *token, fragmentDecryptionKey(*fragment)};
}

Route makeCustomShareLink(const Url& url, const std::optional<std::string>& shareID, const QueryItems& query) {
    const auto token = singleQueryValue(tokenItemName, query);
    const QueryItems fragment = fragmentQueryItems(url).value_or(QueryItems());
    const auto key = fragmentDecryptionKey(fragment);
    if (!shareID || !token || !key || !hasOnlyItemsNamed({keyItemName, itemIDItemName}, fragment) ||
        hasMalformedFragmentItemID(fragment)) {
        return std::nullopt;
    }
    return SecurePocketShareLink{url, *shareID, *token, *key, fragmentItemID(fragment)};
}

std::vector<std::string> pathSegments(const Url& url) {
    std::vector<std::string> segments;
    for (const std::string& component : url.pathComponents()) {
        const std::string_view segment = text::trimmed(component, [](char32_t scalar) { return scalar == U'/'; });
        if (!segment.empty()) {
            segments.emplace_back(segment);
        }
    }
    return segments;
}

Route parseCustomSchemeLink(const Url& url) {
    const std::vector<std::string> segments = pathSegments(url);
    if (!url.hasScheme(customScheme) || text::lowercased(url.host.value_or("")) != customHost || url.user ||
        url.password || url.port || segments.empty()) {
        return std::nullopt;
    }
    const std::string form = text::lowercased(segments.front());
    const Segments remaining = Segments(segments).subspan(1);
    const QueryItems query = linkQueryItems(url);
    if (form == "share" && hasOnlyItemsNamed({"shareId", "shareID", tokenItemName}, query)) {
        return makeCustomShareLink(url, linkIdentifier({"shareId", "shareID"}, remaining, query), query);
    }
    if (form == "drop" && hasOnlyItemsNamed({"dropId", "dropID", tokenItemName}, query)) {
        return makeDropLink(url, linkIdentifier({"dropId", "dropID"}, remaining, query), query);
    }
    return std::nullopt;
}

Route parseWebDropLink(const Url& url) {
    const QueryItems query = linkQueryItems(url);
    const auto dropId = publicPathID("drops", url);
    if (!isWebLinkURL(url) || !hasOnlyItemsNamed({tokenItemName}, query) ||
        !isValidLinkComponent(dropId.value_or(""), linkIdentifierByteLimit)) {
        return std::nullopt;
    }
    return makeDropLink(url, dropId, query);
}

} // namespace

Route SecurePocketOpenRouteParser::route(const Url& url) {
    if (const auto file = url.filePath();
        file && text::lowercased(pathExtension(*file)) == SecurePocketPackageCodec::fileExtension) {
        return SecurePocketPackageFile{standardized(*file)};
    }
    if (!isValidLinkText(url.text())) {
        return std::nullopt;
    }
    if (Route custom = parseCustomSchemeLink(url)) {
        return custom;
    }
    try {
        return SecurePocketShareLinkBuilder::parseShareLink(url);
    } catch (const SecurePocketShareLinkError&) {
        return parseWebDropLink(url);
    }
}

Route SecurePocketOpenRouteParser::routeFromText(std::string_view text) {
    const std::string_view link = text::trimmed(text);
    const auto url = isValidLinkText(link) ? Url::parse(link) : std::nullopt;
    return url ? route(*url) : std::nullopt;
}

} // namespace parvex::pocket
