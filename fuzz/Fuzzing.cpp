#include "fuzz/Fuzzing.h"

#include <filesystem>

namespace parvex::fuzz {

Path Scratch::write(const Path& name, ByteView contents) const {
    clear();
    return put(name, contents);
}

Path Scratch::put(const Path& name, ByteView contents) const {
    return folder_.write(name, {reinterpret_cast<const char*>(contents.data()), contents.size()});
}

void Scratch::clear() const {
    for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
        std::filesystem::remove_all(item.path());
    }
}

} // namespace parvex::fuzz
