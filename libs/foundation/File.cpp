#include "libs/foundation/File.h"

#include "libs/foundation/FileInternals.h"
#include "libs/foundation/Numbers.h"

#include <algorithm>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>

namespace parvex {

using namespace disk;

namespace {

constexpr int noDescriptor = -1;
constexpr std::uint64_t smallestReadBuffer = 4096;
constexpr std::uint64_t readAheadBytes = 64;
constexpr std::uint64_t readPiece = std::uint64_t{1} << 20;
constexpr std::uintptr_t hugePageSize = std::uintptr_t{2} << 20;

/// The C library maps memory of its own for any block of at least this size, and gives it back when it is freed; a
/// smaller block may lie in the shared heap, whose advice would outlive the buffer.
constexpr std::uint64_t alwaysMappedBytes = std::uint64_t{32} << 20;

/// Asks for the whole pages of a large buffer to be huge: a read into fresh memory otherwise spends most of its time
/// taking one page fault every 4 KiB. Only advice; where the system has no huge pages, nothing changes.
void adviseHugePages(Bytes& buffer) {
    if (buffer.capacity() < alwaysMappedBytes) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (start + hugePageSize - 1) & ~(hugePageSize - 1);
    const std::uintptr_t last = (start + buffer.capacity()) & ~(hugePageSize - 1);
    if (last > first) {
        static_cast<void>(::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE));
    }
}

std::string reasonFor(Case kind, int code) {
    switch (kind) {
    case Case::symbolicLink: return "Is a symbolic link";
    case Case::isFolder: return "Is a folder";
    case Case::notRegularFile: return "Not a regular file";
    case Case::tooLarge: return "File too large";
    default: return std::generic_category().message(code);
    }
}

} // namespace

FileError::FileError(Case kind, Path path, int code, std::uint64_t byteCount)
    : Error(path.string() + ": " + reasonFor(kind, code) + "."),
      kind(kind),
      path(std::move(path)),
      code(code),
      byteCount(byteCount) {}

std::string FileError::reason() const {
    return reasonFor(kind, code);
}

File::File(SystemCalls& calls, int descriptor, Path path)
    : calls_(&calls), descriptor_(descriptor), path_(std::move(path)) {}

File::File(File&& other) noexcept
    : calls_(other.calls_),
      descriptor_(std::exchange(other.descriptor_, noDescriptor)),
      path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    File taken(std::move(other));
    std::swap(calls_, taken.calls_);
    std::swap(descriptor_, taken.descriptor_);
    std::swap(path_, taken.path_);
    return *this;
}

File::~File() {
    if (descriptor_ != noDescriptor) {
        calls_->close(descriptor_);
    }
}

std::size_t File::read(std::span<std::uint8_t> buffer) {
    auto rest = buffer;
    while (!rest.empty()) {
        const ssize_t count =
            require(Case::read, path_, [&] { return calls_->read(descriptor_, rest.data(), rest.size()); });
        if (count == 0) {
            break;
        }
        rest = rest.subspan(count);
    }
    return buffer.size() - rest.size();
}

Bytes File::readUpTo(std::uint64_t limit) {
    const std::uint64_t size = status().size;
    const std::uint64_t position = std::max<off_t>(calls_->seek(descriptor_, 0, SEEK_CUR), 0);
    return readUpTo(limit, size - std::min(size, position));
}

Bytes File::readUpTo(std::uint64_t limit, std::uint64_t expected) {
    // One byte more than is expected shows the end of the file without a second allocation, or a second call.
    std::uint64_t capacity = saturatedSum(expected, 1);

    Bytes bytes;
    std::size_t filled = 0;
    std::uint64_t room = 0;
    while (filled < limit) {
        if (filled == room) {
            room = std::min(capacity, limit);
            // A little room after the end lets a parser that reads ahead take the bytes where they are.
            bytes.reserve(room + readAheadBytes);
            adviseHugePages(bytes);
            capacity = std::max(capacity * 2, smallestReadBuffer);
        }
        // Piece by piece, so that the read fills each piece while its zeroing still holds it in the cache.
        bytes.resize(std::min<std::uint64_t>(room, filled + readPiece));
        const auto piece = std::span(bytes).subspan(filled);
        const auto count = static_cast<std::size_t>(
            require(Case::read, path_, [&] { return calls_->read(descriptor_, piece.data(), piece.size()); }));
        if (count == 0) {
            break;
        }
        filled += count;
        // A file that gave what it was seen to hold, and no more where there was room for more, is at its end: one
        // more call would only say so. One that gave less goes on to its end; one that grew meanwhile fills its room.
        if (filled == expected && count < piece.size()) {
            break;
        }
    }
    bytes.resize(filled);
    return bytes;
}

void File::write(ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            require(Case::write, path_, [&] { return calls_->write(descriptor_, bytes.data(), bytes.size()); });
        if (count == 0) {
            throw FileError(Case::write, path_, EIO);
        }
        bytes = bytes.subspan(count);
    }
}

void File::seek(std::uint64_t offset) {
    require(Case::other, path_, [&] { return calls_->seek(descriptor_, static_cast<off_t>(offset), SEEK_SET); });
}

void File::truncate(std::uint64_t size) {
    require(Case::truncate, path_, [&] { return calls_->truncate(descriptor_, static_cast<off_t>(size)); });
}

void File::sync() {
    require(Case::sync, path_, [&] { return calls_->sync(descriptor_); });
}

void File::startWriteback() noexcept {
    static_cast<void>(calls_->startWriteback(descriptor_));
}

void File::close() {
    // Never repeated: the descriptor is gone even after EINTR, and its number may already be another thread's.
    if (descriptor_ != noDescriptor && calls_->close(std::exchange(descriptor_, noDescriptor)) != 0) {
        if (const int code = errno; code != EINTR) {
            throw FileError(Case::close, path_, code);
        }
    }
}

File File::duplicate() const {
    return {*calls_, require(Case::open, path_, [&] { return calls_->duplicate(descriptor_); }), path_};
}

bool File::tryLock() {
    const int result = attempt([&] { return calls_->lock(descriptor_, LOCK_EX | LOCK_NB); });
    if (result < 0 && result != -EWOULDBLOCK) {
        throw FileError(Case::other, path_, -result);
    }
    return result >= 0;
}

void File::lock() {
    require(Case::other, path_, [&] { return calls_->lock(descriptor_, LOCK_EX); });
}

FileStatus File::status() const {
    struct stat found{};
    require(Case::other, path_, [&] { return calls_->statusAt(descriptor_, "", &found, AT_EMPTY_PATH); });
    return makeStatus(found);
}

} // namespace parvex
