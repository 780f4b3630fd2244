#pragma once

#include "libs/foundation/Bytes.h"
#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Path.h"
#include "libs/foundation/SystemCalls.h"
#include "tests/support/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>

/// What the fuzz targets share. Each target defines `LLVMFuzzerTestOneInput`; an input that a parser refuses with the
/// module's own error is fine, and anything else that escapes (another exception, a crash, undefined behaviour or a
/// leak) is a finding.
namespace parvex::fuzz {

inline ByteView bytesOf(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

/// The first byte chooses among several roads through a target; the rest is the input.
struct Choice {
    std::uint8_t road = 0;
    ByteView rest;

    Choice(const std::uint8_t* data, std::size_t size)
        : road(size > 0 ? data[0] : 0), rest(size > 0 ? bytesOf(data + 1, size - 1) : ByteView{}) {}
};

/// One private folder for the whole run, emptied between inputs by the targets that write into it.
class Scratch {
public:
    [[nodiscard]] const Path& path() const { return folder_.path(); }
    [[nodiscard]] const FileSystem& files() const { return files_; }
    /// Writes the file anew, and leaves nothing else in the folder.
    Path write(const Path& name, ByteView contents) const;
    /// Writes the file beside whatever is there.
    Path put(const Path& name, ByteView contents) const;
    void clear() const;

private:
    test::TemporaryFolder folder_;
    SystemCalls calls_;
    FileSystem files_{calls_};
};

} // namespace parvex::fuzz
