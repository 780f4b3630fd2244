#include "libs/foundation/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parvex {

int SystemCalls::openAt(int folder, const char* path, int flags, mode_t mode) {
    return ::openat(folder, path, flags, mode);
}

int SystemCalls::close(int descriptor) {
    return ::close(descriptor);
}

int SystemCalls::duplicate(int descriptor) {
    return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

ssize_t SystemCalls::read(int descriptor, void* buffer, size_t count) {
    return ::read(descriptor, buffer, count);
}

ssize_t SystemCalls::write(int descriptor, const void* buffer, size_t count) {
    return ::write(descriptor, buffer, count);
}

off_t SystemCalls::seek(int descriptor, off_t offset, int whence) {
    return ::lseek(descriptor, offset, whence);
}

int SystemCalls::truncate(int descriptor, off_t size) {
    return ::ftruncate(descriptor, size);
}

int SystemCalls::sync(int descriptor) {
    return ::fsync(descriptor);
}

int SystemCalls::syncVolume(int descriptor) {
    return ::syncfs(descriptor);
}

int SystemCalls::startWriteback(int descriptor) {
    return ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int SystemCalls::statusAt(int folder, const char* path, struct stat* status, int flags) {
    return ::fstatat(folder, path, status, flags);
}

ssize_t SystemCalls::readFolder(int descriptor, void* buffer, size_t count) {
    return ::getdents64(descriptor, buffer, count);
}

ssize_t SystemCalls::readLinkAt(int folder, const char* path, char* buffer, size_t count) {
    return ::readlinkat(folder, path, buffer, count);
}

int SystemCalls::makeLinkAt(const char* target, int folder, const char* path) {
    return ::symlinkat(target, folder, path);
}

int SystemCalls::makeFolderAt(int folder, const char* path, mode_t mode) {
    return ::mkdirat(folder, path, mode);
}

int SystemCalls::renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

int SystemCalls::linkAt(int descriptor, int folder, const char* path) {
    if (const int result = ::linkat(descriptor, "", folder, path, AT_EMPTY_PATH); result == 0 || errno != ENOENT) {
        return result;
    }
    // Older kernels let only a privileged process name the descriptor itself; its entry in /proc leads to the very
    // file.
    char handle[32];
    std::snprintf(handle, sizeof handle, "/proc/self/fd/%d", descriptor);
    return ::linkat(AT_FDCWD, handle, folder, path, AT_SYMLINK_FOLLOW);
}

int SystemCalls::unlinkAt(int folder, const char* path, int flags) {
    return ::unlinkat(folder, path, flags);
}

int SystemCalls::changeMode(int descriptor, mode_t mode) {
    // fchmod refuses an O_PATH descriptor; its entry in /proc leads to the very item, whatever its path is by now.
    char handle[32];
    std::snprintf(handle, sizeof handle, "/proc/self/fd/%d", descriptor);
    return ::chmod(handle, mode);
}

int SystemCalls::changeTimesAt(int folder, const char* path, const timespec* accessAndModification, int flags) {
    return ::utimensat(folder, path, accessAndModification, flags);
}

int SystemCalls::lock(int descriptor, int operation) {
    return ::flock(descriptor, operation);
}

int SystemCalls::mountOf(int folder, const char* path, std::uint64_t* mount) {
    struct statx found{};
    const int flags = AT_SYMLINK_NOFOLLOW | (*path == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(folder, path, flags, STATX_MNT_ID, &found) != 0) {
        return -1;
    }
    if ((found.stx_mask & STATX_MNT_ID) == 0) {
        errno = ENOSYS;
        return -1;
    }
    *mount = found.stx_mnt_id;
    return 0;
}

int checkedCall(int result, const char* call) {
    if (result < 0) {
        throw std::system_error(errno, std::generic_category(), call);
    }
    return result;
}

} // namespace parvex
