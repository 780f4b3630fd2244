#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/Error.h"
#include "libs/foundation/Path.h"
#include "libs/foundation/Time.h"

namespace parvex {

class SystemCalls;

/// A file operation that failed or was refused. Modules map `kind` onto their own errors where they have words for it.
class FileError : public Error {
public:
    enum class Case {
        // Refusals.
        symbolicLink, ///< `path` is the link
        isFolder,
        notRegularFile,
        tooLarge,
        // Failed system calls, with their `code`.
        open,
        read,
        write,
        truncate,
        sync,
        close,
        rename,
        other,
    };

    FileError(Case kind, Path path, int code = 0, std::uint64_t byteCount = 0);

    /// The system's text for `code`, or that of the refusal, without the path.
    [[nodiscard]] std::string reason() const;

    Case kind;
    Path path;
    int code;                ///< `errno`; 0 for a refusal
    std::uint64_t byteCount; ///< for `tooLarge`: the size seen
};

struct FileStatus {
    enum class Type { regular, folder, symbolicLink, other };

    Type type = Type::other;
    std::uint64_t size = 0;
    unsigned permissions = 0;
    unsigned owner = 0;
    Date modified;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

/// An open descriptor. Its operations retry after EINTR and throw `FileError`.
class File {
public:
    File(SystemCalls& calls, int descriptor, Path path);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    /// Closes without a word. A file that was written is closed with `close`, which reports lost data.
    ~File();

    /// Fills the buffer; fewer bytes mean the end of the file.
    [[nodiscard]] std::size_t read(std::span<std::uint8_t> buffer);
    /// Up to `limit` bytes. Allocates by what arrives, not by the limit.
    [[nodiscard]] Bytes readUpTo(std::uint64_t limit);
    /// The same, from where the file is, of which the caller has just seen that `expected` bytes are left: the file
    /// is not asked again.
    [[nodiscard]] Bytes readUpTo(std::uint64_t limit, std::uint64_t expected);
    void write(ByteView bytes);
    void seek(std::uint64_t offset);
    void truncate(std::uint64_t size);
    void sync();
    /// Starts writing what has been written so far out to the disk, and waits for none of it. Only `sync` reports a
    /// failure to write it.
    void startWriteback() noexcept;
    void close();

    /// Another descriptor of this open file: the lock that either takes lasts until both are closed.
    [[nodiscard]] File duplicate() const;

    /// Takes the advisory lock, which lasts until the file is closed; false when another open file holds it.
    [[nodiscard]] bool tryLock();
    void lock();

    [[nodiscard]] FileStatus status() const;
    [[nodiscard]] const Path& path() const { return path_; }
    [[nodiscard]] int descriptor() const { return descriptor_; }

private:
    SystemCalls* calls_;
    int descriptor_;
    Path path_;
};

} // namespace parvex
