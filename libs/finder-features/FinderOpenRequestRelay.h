#pragma once

#include "libs/finder-features/ContainerFileLocations.h"
#include "libs/finder-features/FinderOpenRequest.h"
#include "libs/finder-features/RegularFileWriting.h"
#include "libs/foundation/Base64.h"

namespace parvex::finder {

/// The two roads of a request: inside a URL, or as a file that a notification announces.
///
/// Whoever can send a relay URL can have the user's files moved or uploaded. It therefore travels only by
/// `OpenedUrls` and `Workspace::openApplication`, and its scheme is never registered with the desktop.
struct FinderOpenRequestRelay : ContainerFileLocations<FinderOpenRequestRelay> {
    class FilePayloadReadError : public Error {
    public:
        enum class Case { tooLarge, invalidByteLimit, symbolicLinkPath, notRegularFile, openFailed };

        explicit FilePayloadReadError(Case kind, std::int64_t readByteCount = 0, std::int64_t maxByteCount = 0);

        Case kind;
        std::int64_t readByteCount; ///< for `tooLarge`
        std::int64_t maxByteCount;  ///< for `tooLarge`
    };

    using FilePayloadWriteError = FinderFeatureRegularFileWriteError;

    static constexpr std::string_view fileName = "FinderOpenRequest.json";
    static constexpr std::string_view defaultProductBundleIdentifier = "com.vellomarco.TollickPro";
    static constexpr std::string_view urlHost = "finder-open";
    static constexpr std::string_view urlPayloadQueryItemName = "payload";
    static constexpr std::size_t maxURLPayloadByteCount = 1'048'576;
    static constexpr std::int64_t maxFilePayloadByteCount = 1'048'576;
    static constexpr std::size_t maxOpenRequestURLByteCount = base64::encodedSize(maxURLPayloadByteCount) + 512;

    static constexpr std::string_view newFileRequestIdentifier = "__new_file__";
    static constexpr std::string_view newFolderRequestIdentifier = "__new_folder__";
    static constexpr std::string_view pasteRequestIdentifier = "__paste__";
    static constexpr std::string_view moveHereRequestIdentifier = "__move_here__";
    static constexpr std::string_view secureArchiveEncryptNewRequestIdentifier = "__secure_archive_encrypt_new__";
    static constexpr std::string_view secureArchiveAddRequestIdentifier = "__secure_archive_add__";
    static constexpr std::string_view secureArchiveDecryptRequestIdentifier = "__secure_archive_decrypt__";
    static constexpr std::string_view securePocketAddRequestIdentifier = "secure-pocket-add";
    static constexpr std::string_view securePocketShareRequestIdentifier = "secure-pocket-share";
    static constexpr std::string_view securePocketPackageRequestIdentifier = "secure-pocket-package";

    [[nodiscard]] static std::string
    darwinNotificationName(std::string_view productBundleIdentifier = defaultProductBundleIdentifier);
    [[nodiscard]] static std::string urlScheme(std::string_view productBundleIdentifier);

    /// Nothing when the request is too large or cannot be encoded, or the identifier is no scheme.
    [[nodiscard]] static std::optional<Url> openRequestURL(const FinderOpenRequest& request,
                                                           std::string_view productBundleIdentifier);
    /// Nothing unless the URL has exactly the shape that `openRequestURL` makes. Without an identifier any scheme does.
    [[nodiscard]] static std::optional<FinderOpenRequest>
    openRequest(const Url& url, std::optional<std::string_view> productBundleIdentifier,
                const DirectoryTest& isDirectory);
    [[nodiscard]] static std::optional<FinderOpenRequest>
    openRequest(std::string_view urlText, std::optional<std::string_view> productBundleIdentifier,
                const DirectoryTest& isDirectory);
    [[nodiscard]] static bool isSafeOpenRequestURLString(std::string_view urlText);

    /// Throws `FilePayloadReadError`.
    [[nodiscard]] static Bytes readFilePayload(const FileSystem& files, const Path& file, std::int64_t maxByteCount);
    /// Throws `FilePayloadWriteError`, or `FileError` when the file's folder cannot be made.
    static void writeFilePayload(const FileSystem& files, ByteView payload, const Path& file,
                                 std::int64_t maxByteCount);

    [[nodiscard]] static bool isFresh(const FinderOpenRequest& request, Date now, Seconds maxAge,
                                      Seconds futureTolerance);
};

} // namespace parvex::finder
