#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Url.h"

/// The checks of what goes to a Tresk server and comes from it. They accept or refuse, and never repair. Those that
/// do not answer with a truth value or an optional throw `invalidResponse`. Any thread.
namespace parvex::pocket {

inline constexpr std::size_t pocketTextByteLimit = 8192;
inline constexpr std::size_t maximumListCount = 1000;
inline constexpr std::int64_t maximumCiphertextBytes = 67'108'864;
inline constexpr std::string_view bearerPrefix = "Bearer ";

void require(bool condition);
/// Exactly equal, but for how accents are composed.
void requireSameText(std::string_view left, std::string_view right);

/// Not blank, without control or format characters, and at most that many bytes.
[[nodiscard]] bool isValidPocketText(std::string_view text, std::size_t byteLimit = pocketTextByteLimit);
[[nodiscard]] bool isValidPocketErrorFields(std::string_view code, std::string_view message);
/// In any case.
[[nodiscard]] bool hasBearerPrefix(std::string_view text);
[[nodiscard]] bool isValidAuthorizationHeaderValue(std::string_view value);

/// An identifier as exactly one segment of a path.
[[nodiscard]] std::string encodePathSegment(std::string_view identifier);
[[nodiscard]] std::vector<QueryItem> makeListQueryItems(const std::optional<std::string>& cursor,
                                                        std::optional<std::int64_t> limit);
void validatePublicAccess(std::string_view identifier, std::string_view accessToken);

/// http or https with a host, and without credentials, query or fragment.
[[nodiscard]] bool isValidServerURL(const Url& url);
/// The client's own base URL follows the rule of the links its server returns.
[[nodiscard]] inline bool isValidBaseURL(const Url& url) {
    return isValidServerURL(url);
}
/// Whether it is a link to just that drop, with no key.
[[nodiscard]] bool dropLinkMatches(const Url& url, std::string_view dropId, std::string_view accessToken);

/// Strict Base64 of 1 to `maximumCiphertextBytes` bytes, and of exactly as many as expected.
[[nodiscard]] std::optional<Bytes> decodeCiphertext(std::string_view text, std::optional<std::int64_t> expectedCount);
Bytes decodeValidatedBase64(std::string_view text, std::optional<std::int64_t> expectedCount = std::nullopt);

enum class Absence { allowed, refused };
/// The received digest may be in capitals and have white space around it.
void validateCiphertextDigest(const std::optional<std::string>& received, std::string_view expected, Absence absence);

} // namespace parvex::pocket
