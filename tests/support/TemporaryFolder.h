#pragma once

#include "libs/foundation/Path.h"

#include <map>
#include <vector>

namespace parvex::test {

/// Everything below a folder by relative path: a file's contents, "" for a folder (whose path ends in "/"),
/// "-> destination" for a link and "<special>" for anything else.
using Tree = std::map<std::string, std::string>;

// These go around `FileSystem`, so they neither depend on the code under test nor meet its injected faults.
[[nodiscard]] std::string readFile(const Path& path);
/// With the folders above it.
void writeFile(const Path& path, std::string_view contents);
/// Empty when there is no such folder.
[[nodiscard]] Tree treeOf(const Path& folder);

/// A new folder, with no link in its path, that is removed with all it holds. The helpers take a path relative to it
/// (or an absolute one), make the folders above what they create, and return the whole path.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] const Path& path() const { return path_; }
    [[nodiscard]] Path operator/(const Path& item) const { return path_ / item; }

    Path write(const Path& file, std::string_view contents = {}) const;
    Path writeExecutable(const Path& file, std::string_view contents) const;
    Path makeFolder(const Path& folder) const;
    Path makeLink(const Path& link, const Path& destination) const;
    Path makeFifo(const Path& fifo) const;
    void remove(const Path& item) const;
    /// Makes `folder` hold `tree` and nothing else, as `tree` read it: folders, links and files.
    void restore(const Path& folder, const Tree& tree) const;

    [[nodiscard]] std::string read(const Path& file) const { return readFile(path_ / file); }
    /// A dangling link exists.
    [[nodiscard]] bool exists(const Path& item) const;
    [[nodiscard]] unsigned permissions(const Path& item) const;
    /// Sorted; empty when there is no such folder.
    [[nodiscard]] std::vector<std::string> list(const Path& folder = {}) const;
    [[nodiscard]] Tree tree(const Path& folder = {}) const { return treeOf(path_ / folder); }

private:
    [[nodiscard]] Path prepare(const Path& item) const;

    Path path_;
};

} // namespace parvex::test
