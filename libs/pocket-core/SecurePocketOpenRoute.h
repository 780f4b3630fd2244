#pragma once

#include "libs/pocket-core/SecurePocketShareLink.h"

#include <variant>

namespace parvex::pocket {

/// A local package, by its standardized path.
struct SecurePocketPackageFile {
    Path url;

    bool operator==(const SecurePocketPackageFile&) const = default;
};

/// A link to a drop request, into which files can be uploaded for its owner.
struct SecurePocketDropLink {
    Url url;
    std::string dropId;
    std::string serverAccessToken;
    std::optional<crypto::SecretBytes> decryptionKey;

    bool operator==(const SecurePocketDropLink&) const = default;
};

using SecurePocketOpenRoute = std::variant<SecurePocketPackageFile, SecurePocketShareLink, SecurePocketDropLink>;

/// Recognizes what can be opened into Secure Pocket, without touching a file or the network. It does not say why
/// something was refused. Any thread.
struct SecurePocketOpenRouteParser {
    [[nodiscard]] static std::optional<SecurePocketOpenRoute> route(const Url& url);
    /// For pasted text, which may have white space around it.
    [[nodiscard]] static std::optional<SecurePocketOpenRoute> routeFromText(std::string_view text);
};

} // namespace parvex::pocket
