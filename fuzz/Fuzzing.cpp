#include "fuzz/Fuzzing.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace parvex::fuzz {

namespace fs = std::filesystem;

Scratch::Scratch() {
    std::string name = fs::temp_directory_path() / "parvex-fuzz-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    path_ = name;
}

Scratch::~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

Path Scratch::write(const Path& name, ByteView contents) const {
    clear();
    return put(name, contents);
}

Path Scratch::put(const Path& name, ByteView contents) const {
    const Path file = path_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    return file;
}

void Scratch::clear() const {
    for (const auto& item : fs::directory_iterator(path_)) {
        fs::remove_all(item.path());
    }
}

} // namespace parvex::fuzz
