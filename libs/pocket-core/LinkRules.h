#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Url.h"

/// The checks and codings that all forms of a Secure Pocket link share. Nothing is trimmed or repaired.
namespace parvex::pocket {

inline constexpr std::size_t decryptionKeyByteCount = 32;
inline constexpr std::size_t linkIdentifierByteLimit = 512;
inline constexpr std::size_t linkTokenByteLimit = 2048;

inline constexpr std::string_view tokenItemName = "t";
inline constexpr std::string_view keyItemName = "k";
inline constexpr std::string_view itemIDItemName = "i";

using QueryItems = std::vector<QueryItem>;
using ItemNames = std::initializer_list<std::string_view>;

[[nodiscard]] bool hasLinkControlCharacters(std::string_view text);
[[nodiscard]] bool hasNonBase64URLCharacters(std::string_view text);
/// Not blank, without control characters or line breaks, and at most that many bytes.
[[nodiscard]] bool isValidLinkComponent(std::string_view text, std::size_t maximumBytes);
[[nodiscard]] bool isValidLinkText(std::string_view text);
/// http or https, with a host and without credentials.
[[nodiscard]] bool isWebLinkURL(const Url& url);

/// The last component of a path that ends in "pocket/public/v1", the marker and that component.
[[nodiscard]] std::optional<std::string> publicPathID(std::string_view marker, const Url& url);

/// Unlike `parseQuery` it leaves nothing out: an item that is empty or does not decode is one of an unknown name.
[[nodiscard]] QueryItems linkQueryItems(const Url& url);
/// A fragment read as a query; nothing when it is too long or could not be one.
[[nodiscard]] std::optional<QueryItems> fragmentItems(std::string_view fragment);
[[nodiscard]] QueryItems itemsNamed(ItemNames names, const QueryItems& items);
[[nodiscard]] bool hasOnlyItemsNamed(ItemNames names, const QueryItems& items);
/// The value of the only item of that name, when it is fit to be a token.
[[nodiscard]] std::optional<std::string> singleQueryValue(std::string_view name, const QueryItems& items);

[[nodiscard]] std::string base64URLEncode(ByteView bytes);
/// Refuses padding.
[[nodiscard]] std::optional<Bytes> base64URLDecode(std::string_view text);

} // namespace parvex::pocket
