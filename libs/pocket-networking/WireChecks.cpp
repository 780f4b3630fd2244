#include "libs/pocket-networking/WireChecks.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-core/LinkRules.h"
#include "libs/pocket-core/SecurePocketOpenRoute.h"
#include "libs/pocket-networking/TreskSecurePocketClientError.h"

namespace parvex::pocket {
namespace {

/// Besides letters, digits and "-._~".
constexpr std::string_view pocketPathSegmentAllowedCharacters = "!$&'()*+,:;=";
constexpr std::size_t cursorByteLimit = 2048;
constexpr std::int64_t maximumListLimit = 500;

bool isSameText(std::string_view left, std::string_view right) {
    return left == right || text::composed(left) == text::composed(right);
}

} // namespace

void require(bool condition) {
    if (!condition) {
        throw TreskSecurePocketClientError::invalidResponse();
    }
}

void requireSameText(std::string_view left, std::string_view right) {
    require(isSameText(left, right));
}

bool isValidPocketText(std::string_view text, std::size_t byteLimit) {
    return text.size() <= byteLimit && text::isValidUtf8(text) && !text::isBlank(text) &&
           !text::containsAny(text, text::isControlOrFormat);
}

bool isValidPocketErrorFields(std::string_view code, std::string_view message) {
    return isValidPocketText(code) && isValidPocketText(message);
}

bool hasBearerPrefix(std::string_view text) {
    return text::lowercased(text::prefixBytes(text, bearerPrefix.size())) == text::lowercased(bearerPrefix);
}

bool isValidAuthorizationHeaderValue(std::string_view value) {
    if (!isValidPocketText(value) || !hasBearerPrefix(value)) {
        return false;
    }
    const std::string_view token = value.substr(bearerPrefix.size());
    return !token.empty() && !text::containsAny(token, text::isWhiteSpaceOrNewline);
}

std::string encodePathSegment(std::string_view identifier) {
    // No escape helps the dot segments: servers resolve them however they are written.
    require(isValidPocketText(identifier, linkIdentifierByteLimit) && identifier != "." && identifier != "..");
    return percentEncoded(identifier, pocketPathSegmentAllowedCharacters);
}

std::vector<QueryItem> makeListQueryItems(const std::optional<std::string>& cursor, std::optional<std::int64_t> limit) {
    std::vector<QueryItem> items;
    if (cursor) {
        require(isValidPocketText(*cursor, cursorByteLimit));
        items.push_back({"cursor", cursor});
    }
    if (limit) {
        require(*limit >= 0 && *limit <= maximumListLimit);
        items.push_back({"limit", std::to_string(*limit)});
    }
    return items;
}

void validatePublicAccess(std::string_view identifier, std::string_view accessToken) {
    require(isValidPocketText(identifier, linkIdentifierByteLimit) &&
            isValidPocketText(accessToken, linkTokenByteLimit));
}

bool isValidServerURL(const Url& url) {
    return isWebLinkURL(url) && isValidPocketText(url.text()) && !url.query && !url.fragment;
}

bool dropLinkMatches(const Url& url, std::string_view dropId, std::string_view accessToken) {
    const auto route = url.fragment ? std::nullopt : SecurePocketOpenRouteParser::route(url);
    const auto* drop = route ? std::get_if<SecurePocketDropLink>(&*route) : nullptr;
    return drop != nullptr && !drop->decryptionKey && isSameText(drop->dropId, dropId) &&
           isSameText(drop->serverAccessToken, accessToken);
}

std::optional<Bytes> decodeCiphertext(std::string_view text, std::optional<std::int64_t> expectedCount) {
    const std::int64_t limit = expectedCount.value_or(maximumCiphertextBytes);
    if (text.empty() || limit < 0 || limit > maximumCiphertextBytes || text.size() > base64::encodedSize(limit)) {
        return std::nullopt;
    }
    auto bytes = base64::decode(text);
    if (bytes && (expectedCount ? std::ssize(*bytes) != limit : std::ssize(*bytes) > limit)) {
        bytes.reset();
    }
    return bytes;
}

Bytes decodeValidatedBase64(std::string_view text, std::optional<std::int64_t> expectedCount) {
    auto bytes = decodeCiphertext(text, expectedCount);
    require(bytes.has_value());
    return std::move(*bytes);
}

void validateCiphertextDigest(const std::optional<std::string>& received, std::string_view expected, Absence absence) {
    require(received ? isValidPocketText(*received) && text::lowercased(text::trimmed(*received)) == expected
                     : absence == Absence::allowed);
}

} // namespace parvex::pocket
