#pragma once

#include "libs/foundation/Lifetime.h"

#include <cstdint>

#include <sys/stat.h>
#include <sys/types.h>

namespace parvex {

/// The calls through which `FileSystem` touches the disk, with the kernel's own conventions (-1 and `errno`).
/// This class makes the real ones; a test overrides them to fail the Nth. Any thread.
class SystemCalls : public Interface {
public:
    virtual int openAt(int folder, const char* path, int flags, mode_t mode);
    virtual int close(int descriptor);
    /// Another descriptor of the same open file, which shares its offset and its advisory lock.
    virtual int duplicate(int descriptor);
    virtual ssize_t read(int descriptor, void* buffer, size_t count);
    virtual ssize_t write(int descriptor, const void* buffer, size_t count);
    virtual off_t seek(int descriptor, off_t offset, int whence);
    virtual int truncate(int descriptor, off_t size);
    virtual int sync(int descriptor);
    virtual int syncVolume(int descriptor);
    /// Starts writing a file's changed contents to the disk, and waits for none of it.
    virtual int startWriteback(int descriptor);
    virtual int statusAt(int folder, const char* path, struct stat* status, int flags);
    virtual ssize_t readFolder(int descriptor, void* buffer, size_t count);
    virtual ssize_t readLinkAt(int folder, const char* path, char* buffer, size_t count);
    virtual int makeLinkAt(const char* target, int folder, const char* path);
    virtual int makeFolderAt(int folder, const char* path, mode_t mode);
    virtual int renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
    /// Gives an open file another name in the folder, and one made without a name (O_TMPFILE) its first. A name that
    /// is taken, by a link too, fails with EEXIST: nothing is replaced or followed there.
    virtual int linkAt(int descriptor, int folder, const char* path);
    virtual int unlinkAt(int folder, const char* path, int flags);
    /// Of the item behind a descriptor, which may be one opened with O_PATH.
    virtual int changeMode(int descriptor, mode_t mode);
    virtual int changeTimesAt(int folder, const char* path, const timespec* accessAndModification, int flags);
    virtual int lock(int descriptor, int operation);
    /// The identity of the mount that holds the item, never through a link: the one behind the descriptor when the path
    /// is empty. It tells a bind mount apart from the rest of its volume where the device number cannot.
    virtual int mountOf(int folder, const char* path, std::uint64_t* mount);
};

/// The result of a call that fails as -1 with `errno`, or a `std::system_error` that names the call.
int checkedCall(int result, const char* call);

} // namespace parvex
