#include "tests/support/SourcePath.h"

namespace parvex::test {

Path sourcePath(std::string_view relativePath) {
    return std::filesystem::canonical(PARVEX_SOURCE_DIR) / relativePath;
}

} // namespace parvex::test
