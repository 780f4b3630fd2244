#include "libs/finder-features/FinderOpenRequestRelay.h"

#include "libs/foundation/Text.h"

#include <fmt/format.h>

namespace parvex::finder {
namespace {

using Relay = FinderOpenRequestRelay;
using ReadError = Relay::FilePayloadReadError;

constexpr std::array readCaseNames{"tooLarge", "invalidByteLimit", "symbolicLinkPath", "notRegularFile", "openFailed"};

bool hasRelayShape(const Url& url) {
    return url.host == Relay::urlHost && !url.user && !url.password && !url.port && url.path.empty() && !url.fragment &&
           url.query && !text::contains(*url.query, "&");
}

std::optional<Bytes> payloadOf(const Url& url) {
    const auto value = queryValue(parseQuery(*url.query), Relay::urlPayloadQueryItemName);
    if (!value || value->size() > base64::encodedSize(Relay::maxURLPayloadByteCount)) {
        return std::nullopt;
    }
    auto payload = base64::decode(*value);
    return payload && payload->size() <= Relay::maxURLPayloadByteCount ? std::move(payload) : std::nullopt;
}

ReadError::Case readCaseOf(const FileError& error) {
    switch (error.kind) {
    case FileError::Case::symbolicLink: return ReadError::Case::symbolicLinkPath;
    case FileError::Case::isFolder:
    case FileError::Case::notRegularFile: return ReadError::Case::notRegularFile;
    default: return ReadError::Case::openFailed;
    }
}

} // namespace

FinderOpenRequestRelay::FilePayloadReadError::FilePayloadReadError(Case kind, std::int64_t readByteCount,
                                                                   std::int64_t maxByteCount)
    : Error(genericErrorDescription("FilePayloadReadError", readCaseNames.at(static_cast<std::size_t>(kind)))),
      kind(kind),
      readByteCount(readByteCount),
      maxByteCount(maxByteCount) {}

std::string FinderOpenRequestRelay::darwinNotificationName(std::string_view productBundleIdentifier) {
    return std::string(productBundleIdentifier) + ".finderOpenRequest";
}

std::string FinderOpenRequestRelay::urlScheme(std::string_view productBundleIdentifier) {
    return std::string(productBundleIdentifier);
}

std::optional<Url> FinderOpenRequestRelay::openRequestURL(const FinderOpenRequest& request,
                                                          std::string_view productBundleIdentifier) {
    const std::string scheme = urlScheme(productBundleIdentifier);
    auto url = Url::parse(fmt::format("{}://{}", scheme, urlHost));
    if (!url || url->scheme != scheme) {
        return std::nullopt;
    }
    try {
        const Bytes payload = request.encode();
        if (payload.size() > maxURLPayloadByteCount) {
            return std::nullopt;
        }
        // A query may hold all of Base64 as it is, and escapes could take the URL past what the receiver accepts.
        url->query = fmt::format("{}={}", urlPayloadQueryItemName, base64::encode(payload));
        return url;
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

std::optional<FinderOpenRequest>
FinderOpenRequestRelay::openRequest(const Url& url, std::optional<std::string_view> productBundleIdentifier,
                                    const DirectoryTest& isDirectory) {
    if (productBundleIdentifier && !url.hasScheme(text::lowercased(urlScheme(*productBundleIdentifier)))) {
        return std::nullopt;
    }
    const auto payload = hasRelayShape(url) ? payloadOf(url) : std::nullopt;
    try {
        return payload ? std::optional(FinderOpenRequest::decode(*payload, isDirectory)) : std::nullopt;
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

std::optional<FinderOpenRequest>
FinderOpenRequestRelay::openRequest(std::string_view urlText, std::optional<std::string_view> productBundleIdentifier,
                                    const DirectoryTest& isDirectory) {
    const std::string_view trimmed = text::trimmed(urlText);
    const auto url = isSafeOpenRequestURLString(trimmed) ? Url::parse(trimmed) : std::nullopt;
    return url ? openRequest(*url, productBundleIdentifier, isDirectory) : std::nullopt;
}

bool FinderOpenRequestRelay::isSafeOpenRequestURLString(std::string_view urlText) {
    return urlText.size() <= maxOpenRequestURLByteCount && !text::isBlank(urlText) &&
           !text::containsAny(urlText, text::isAsciiControl);
}

Bytes FinderOpenRequestRelay::readFilePayload(const FileSystem& files, const Path& file, std::int64_t maxByteCount) {
    if (maxByteCount < 0) {
        throw ReadError(ReadError::Case::invalidByteLimit);
    }
    try {
        return files.read(standardized(file), maxByteCount);
    } catch (const FileError& error) {
        if (error.kind == FileError::Case::tooLarge) {
            throw ReadError(ReadError::Case::tooLarge, maxByteCount + 1, maxByteCount);
        }
        throw ReadError(readCaseOf(error));
    }
}

void FinderOpenRequestRelay::writeFilePayload(const FileSystem& files, ByteView payload, const Path& file,
                                              std::int64_t maxByteCount) {
    writeBoundedRegularFile(files, payload, file, maxByteCount, ".FinderOpenRequest");
}

bool FinderOpenRequestRelay::isFresh(const FinderOpenRequest& request, Date now, Seconds maxAge,
                                     Seconds futureTolerance) {
    // On the plain numbers, because a duration's ">=" holds for NaN.
    const double age = (now - request.createdAt).count();
    return maxAge.count() >= 0 && futureTolerance.count() >= 0 && age >= -futureTolerance.count() &&
           age <= maxAge.count();
}

} // namespace parvex::finder
