#pragma once

#include "libs/foundation/FileSystem.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

namespace parvex::test {

struct FileSystemFixture : testing::Test {
    using Case = FileError::Case;

    /// Matches an operation that throws that `FileError`.
    static auto failsWith(Case kind, int code = 0) {
        using namespace testing;
        return Throws<FileError>(AllOf(Field(&FileError::kind, kind), Field(&FileError::code, code)));
    }

    TemporaryFolder disk;
    FaultySystemCalls calls;
    FileSystem files{calls};
};

} // namespace parvex::test
