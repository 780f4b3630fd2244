#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace parvex::test {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* operation, const Path& path) {
    throw fs::filesystem_error(operation, path, std::error_code(errno, std::generic_category()));
}

/// A test may have left folders that cannot be entered or changed.
void unlockFolders(const Path& item) {
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(item, ignored))) {
        fs::permissions(item, fs::perms::owner_all, ignored);
        for (const auto& entry : fs::directory_iterator(item, ignored)) {
            unlockFolders(entry.path());
        }
    }
}

} // namespace

std::string readFile(const Path& path) {
    const std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail("read", path);
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return std::move(contents).str();
}

void writeFile(const Path& path, std::string_view contents) {
    fs::create_directories(path.parent_path());
    if (!(std::ofstream(path, std::ios::binary) << contents << std::flush)) {
        fail("write", path);
    }
}

Tree treeOf(const Path& folder) {
    Tree tree;
    if (!fs::exists(folder)) {
        return tree;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder);
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry).string();
        } else if (entry.is_directory()) {
            tree[name + "/"] = "";
        } else {
            tree[name] = entry.is_regular_file() ? readFile(entry) : "<special>";
        }
    }
    return tree;
}

TemporaryFolder::TemporaryFolder() {
    std::string name = fs::canonical(fs::temp_directory_path()) / "parvex-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
        fail("mkdtemp", name);
    }
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    unlockFolders(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

Path TemporaryFolder::write(const Path& file, std::string_view contents) const {
    writeFile(path_ / file, contents);
    return path_ / file;
}

Path TemporaryFolder::writeExecutable(const Path& file, std::string_view contents) const {
    fs::permissions(write(file, contents), fs::perms(0755));
    return path_ / file;
}

Path TemporaryFolder::makeFolder(const Path& folder) const {
    fs::create_directories(path_ / folder);
    return path_ / folder;
}

Path TemporaryFolder::makeLink(const Path& link, const Path& destination) const {
    fs::create_symlink(destination, prepare(link));
    return path_ / link;
}

Path TemporaryFolder::makeFifo(const Path& fifo) const {
    if (::mkfifo(prepare(fifo).c_str(), 0600) != 0) {
        fail("mkfifo", path_ / fifo);
    }
    return path_ / fifo;
}

void TemporaryFolder::remove(const Path& item) const {
    fs::remove_all(path_ / item);
}

void TemporaryFolder::restore(const Path& folder, const Tree& tree) const {
    remove(folder);
    makeFolder(folder);
    for (const auto& [name, contents] : tree) {
        if (name.ends_with('/')) {
            makeFolder(folder / name);
        } else if (contents.starts_with("-> ")) {
            makeLink(folder / name, contents.substr(3));
        } else {
            write(folder / name, contents);
        }
    }
}

bool TemporaryFolder::exists(const Path& item) const {
    return fs::exists(fs::symlink_status(path_ / item));
}

unsigned TemporaryFolder::permissions(const Path& item) const {
    return static_cast<unsigned>(fs::symlink_status(path_ / item).permissions());
}

std::vector<std::string> TemporaryFolder::list(const Path& folder) const {
    std::vector<std::string> names;
    if (exists(folder)) {
        for (const auto& entry : fs::directory_iterator(path_ / folder)) {
            names.push_back(entry.path().filename());
        }
    }
    std::ranges::sort(names);
    return names;
}

Path TemporaryFolder::prepare(const Path& item) const {
    fs::create_directories((path_ / item).parent_path());
    return path_ / item;
}

} // namespace parvex::test
