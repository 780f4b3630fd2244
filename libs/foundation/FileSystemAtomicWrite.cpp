#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

constexpr int temporaryNameAttempts = 16;

void requireReplaceable(const Location& target) {
    if (const auto existing = target.folder.statusOf(target.name)) {
        requireRegular(existing->type, target.folder.path() / target.name);
    }
}

struct Temporary {
    File file;
    /// Held until the rename, so that a sweep of leftovers in this process or another leaves the temporary alone.
    File lock;
};

Temporary createTemporary(SystemCalls& calls, const Folder& folder, const AtomicWriteOptions& options) {
    for (int attempts = 1;; ++attempts) {
        const std::string name = uniqueName(options.temporaryPrefix, ".tmp");
        try {
            File file = folder.openItem(name, O_WRONLY | O_CREAT | O_EXCL, options.permissions);
            ScopeExit discard([&] { attempt([&] { return calls.unlinkAt(folder.descriptor(), name.c_str(), 0); }); });
            File lock = folder.openItem(name, O_RDONLY | O_NOFOLLOW);
            if (lock.tryLock()) {
                discard.dismiss();
                return {std::move(file), std::move(lock)};
            }
            // A sweep took it between the two calls, and removes it.
            discard.dismiss();
            if (attempts == temporaryNameAttempts) {
                throw FileError(Case::other, file.path(), EWOULDBLOCK);
            }
        } catch (const FileError& error) {
            if (error.code != EEXIST || attempts == temporaryNameAttempts) {
                throw;
            }
        }
    }
}

void syncAfterRename(const Folder& folder) {
    try {
        folder.openItem(".", O_RDONLY | O_DIRECTORY).sync();
    } catch (const FileError&) {
        // The new file is in place, and an error would tell the caller that the old one still is.
    }
}

} // namespace

void FileSystem::writeAtomically(const Path& path, ByteView bytes, const AtomicWriteOptions& options) const {
    writeAtomically(path, [bytes](File& file) { file.write(bytes); }, options);
}

void FileSystem::writeAtomically(const Path& path, const std::function<void(File&)>& produce,
                                 const AtomicWriteOptions& options) const {
    const Location target = locate(calls_, options.links == Links::follow ? resolved(path) : path, options.links);
    const int folder = target.folder.descriptor();
    requireReplaceable(target);

    auto [temporary, lock] = createTemporary(calls_, target.folder, options);
    const Path temporaryName = temporary.path().filename();
    ScopeExit discard([&] { attempt([&] { return calls_.unlinkAt(folder, temporaryName.c_str(), 0); }); });
    produce(temporary);
    temporary.sync();
    temporary.close();

    if (options.beforeReplacing) {
        options.beforeReplacing();
    }
    requireReplaceable(target);
    require(Case::rename, path,
            [&] { return calls_.renameAt(folder, temporaryName.c_str(), folder, target.name.c_str(), 0); });
    discard.dismiss();
    syncAfterRename(target.folder);
}

} // namespace parvex
