#pragma once

#include "libs/foundation/Coding.h"
#include "platform/api/Bundle.h"
#include "platform/api/Http.h"

namespace parvex::platform {

// The updater's keys in Info.plist.
inline constexpr std::string_view updateFeedUrlKey = "UpdateFeedURL";
inline constexpr std::string_view updatePublicKeyKey = "UpdatePublicKey"; ///< Ed25519, in Base64

class UpdateError : public Error {
public:
    enum class Case {
        notConfigured,
        badFeed,
        notAvailable,
        wrongSize,
        badSignature,
        cannotUnpack,
        wrongApplication,
        cannotRelaunch,
    };

    explicit UpdateError(Case kind);

    Case kind;
};

/// The newest release, which is all that a feed holds. Nothing in it is trusted before the signature has been checked.
struct UpdateItem {
    std::string version; ///< its CFBundleVersion
    std::string displayVersion;
    Url url; ///< of a tar archive with the application in it
    std::uint64_t length = 0;
    Bytes signature; ///< over the version and the archive's digest

    static void members(auto& member) {
        member("version", &UpdateItem::version);
        member("displayVersion", &UpdateItem::displayVersion);
        member("url", &UpdateItem::url);
        member("length", &UpdateItem::length);
        member("signature", &UpdateItem::signature);
    }
};

/// Nothing unless it is an https address with a host.
[[nodiscard]] std::optional<Url> secureUrl(std::string_view text);

/// Builds are numbers joined by dots. What is no build is neither newer nor older than anything.
[[nodiscard]] bool isNewerBuild(std::string_view build, std::string_view other);

/// Where a bundle's updates come from, and who must have signed them.
struct UpdateFeed {
    Url url;
    Bytes publicKey;

    /// Throws when the bundle lacks a usable address, key or build.
    [[nodiscard]] static UpdateFeed of(const Bundle& bundle);

    /// Blocks. Throws `UpdateError` and `HttpError`.
    [[nodiscard]] UpdateItem fetch(Http& http, const std::stop_token& cancellation) const;
};

} // namespace parvex::platform
