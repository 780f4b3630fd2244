#include "ParvexPro/finder/PendingRequestFile.h"

#include "libs/finder-features/FinderPathResolver.h"
#include "libs/shared-core/AppIdentity.h"

namespace parvex::finder {
namespace {

using platform::Private;
using Relay = FinderOpenRequestRelay;
using ReadError = Relay::FilePayloadReadError;

} // namespace

Path finderOpenRequestFileURL(const platform::Folders& folders) {
    if (auto shared = Relay::appGroupContainerFileURL(folders, appGroupIdentifier, familyFolderName)) {
        return folders.sessionPath(*shared);
    }
    return folders.sessionPath(Relay::currentContainerFileURL(folders, familyFolderName)
                                   .value_or(folders.temporary / familyFolderName / Relay::fileName));
}

PendingRequestFile::PendingRequestFile(const FileSystem& files, Path requestFileURL, platform::Logger log)
    : files_(files), requestFileURL_(std::move(requestFileURL)), log_(std::move(log)) {}

std::optional<FinderOpenRequest> PendingRequestFile::take() const {
    if (!files_.typeOf(requestFileURL_, Links::follow)) {
        return std::nullopt;
    }
    auto request = readPendingRequest();
    removePendingRequestFile();
    return request;
}

std::optional<FinderOpenRequest> PendingRequestFile::readPendingRequest() const {
    try {
        if (validatePendingRequestFile()) {
            const Bytes payload = Relay::readFilePayload(files_, requestFileURL_, maxPendingRequestFileByteCount);
            return FinderOpenRequest::decode(payload, FinderPathResolver(files_).isDirectory);
        }
    } catch (const ReadError& error) {
        logRefusal(error);
    } catch (const Error& error) {
        log_.error("decode failed error={}", Private(error.what()));
    }
    return std::nullopt;
}

bool PendingRequestFile::validatePendingRequestFile() const {
    if (files_.firstSymbolicLinkInPath(requestFileURL_)) {
        throw ReadError(ReadError::Case::symbolicLinkPath);
    }
    try {
        const auto status = files_.status(requestFileURL_);
        if (!status) {
            throw FileError(FileError::Case::other, requestFileURL_, ENOENT);
        }
        if (status->type != FileStatus::Type::regular) {
            throw ReadError(ReadError::Case::notRegularFile);
        }
        if (const auto size = static_cast<std::int64_t>(status->size); size > maxPendingRequestFileByteCount) {
            throw ReadError(ReadError::Case::tooLarge, size, maxPendingRequestFileByteCount);
        }
        return true;
    } catch (const FileError& error) {
        log_.error("ignored pending request reason=metadataFailed error={}", Private(error.what()));
        return false;
    }
}

void PendingRequestFile::removePendingRequestFile() const {
    if (files_.firstSymbolicLinkInPath(requestFileURL_, FileSystem::LastComponent::excluded)) {
        log_.error("skipped pending request removal reason=symbolicLinkAncestor");
    } else {
        files_.tryRemove(requestFileURL_);
    }
}

void PendingRequestFile::logRefusal(const ReadError& error) const {
    using enum ReadError::Case;
    switch (error.kind) {
    case tooLarge:
        return log_.error("ignored pending request reason=tooLarge bytes={} maxBytes={}", error.readByteCount,
                          error.maxByteCount);
    case invalidByteLimit: return log_.error("ignored pending request reason=invalidByteLimit");
    case symbolicLinkPath: return log_.error("ignored pending request reason=symbolicLink");
    case notRegularFile: return log_.error("ignored pending request reason=notRegularFile");
    case openFailed: return log_.error("ignored pending request reason=openFailed");
    }
}

} // namespace parvex::finder
