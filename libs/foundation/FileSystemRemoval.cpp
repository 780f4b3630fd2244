#include "libs/foundation/FileInternals.h"
#include "libs/foundation/FileSystem.h"

#include <algorithm>

#include <fcntl.h>

namespace parvex {

using namespace disk;

namespace {

/// False when the item is a folder and `flags` are those for a file.
bool unlinkItem(SystemCalls& calls, int folder, const std::string& name, int flags, const Path& path) {
    const int code = -attempt([&] { return calls.unlinkAt(folder, name.c_str(), flags); });
    const bool isAbsent = code == ENOENT || (code == ENOTDIR && flags != AT_REMOVEDIR);
    if (code != 0 && code != EISDIR && !isAbsent) {
        throw FileError(Case::other, path, code);
    }
    return code != EISDIR;
}

bool unlinkItem(SystemCalls& calls, const Location& item, int flags, const Path& path) {
    return unlinkItem(calls, item.folder.descriptor(), item.name, flags, path);
}

/// Removes a folder with all below it. It first walks the whole tree for a mount, so that one anywhere below keeps
/// all of it, and nothing that lies before the mount goes either. It holds one descriptor however deep the tree is.
class TreeRemoval {
public:
    TreeRemoval(SystemCalls& calls, Folder parent) : calls_(calls), current_(std::move(parent)) {}

    void remove(const std::string& name, std::string_view last) {
        walk(name, Pass::survey, last);
        walk(name, Pass::removal, last);
    }

private:
    enum class Pass { survey, removal };

    struct Level {
        FileStatus parent;
        std::string name;
        /// With their types as the listing told them.
        std::vector<Folder::Entry> remaining;
        FileStatus own;
        std::optional<std::uint64_t> mount;
    };

    void walk(const std::string& name, Pass pass, std::string_view last) {
        enter(name);
        if (auto& top = levels_.back().remaining; !last.empty()) {
            // Taken from the back, so the name at the front goes last.
            if (const auto found = std::ranges::find(top, last, &Folder::Entry::name); found != top.end()) {
                std::rotate(top.begin(), found, found + 1);
            }
        }
        while (!levels_.empty()) {
            auto& remaining = levels_.back().remaining;
            if (remaining.empty()) {
                leave(pass);
                continue;
            }
            const Folder::Entry child = std::move(remaining.back());
            remaining.pop_back();
            if (pass == Pass::survey ? isFolderToSurvey(child) : !unlinkChild(child.name, 0)) {
                enter(child.name);
            }
        }
    }

    bool unlinkChild(const std::string& name, int flags) {
        return unlinkItem(calls_, current_.descriptor(), name, flags, current_.path() / name);
    }

    /// A folder is looked at as it is entered; any other item mounted here, a file bound over a file, stops the survey.
    /// The listing tells the type of each, so that most need no question of their own but their mount; where the
    /// system names no mounts, the device tells what it can.
    bool isFolderToSurvey(const Folder::Entry& entry) {
        const std::string& name = entry.name;
        const Level& level = levels_.back();
        auto type = entry.type;
        if (!type || !level.mount) {
            const auto found = current_.statusOf(name);
            if (!found) {
                return false;
            }
            if (found->device != level.own.device) {
                throw FileError(Case::other, current_.path() / name, EXDEV);
            }
            type = found->type;
        }
        if (type == Type::folder) {
            return true;
        }
        if (const auto mount = level.mount ? current_.mount(name) : std::nullopt; mount && mount != level.mount) {
            throw FileError(Case::other, current_.path() / name, EXDEV);
        }
        return false;
    }

    void enter(const std::string& name) {
        const FileStatus parent = current_.status();
        Folder inner = current_.openFolder(name, Links::refuse);
        if (current_.isOnOtherMount(inner)) {
            // A volume mounted there, as a disk image's or a network share's, or another folder bound there, holds
            // files that are not the tree's.
            throw FileError(Case::other, inner.path(), EXDEV);
        }
        current_ = std::move(inner);
        if (const unsigned permissions = current_.status().permissions; (permissions & S_IRWXU) != S_IRWXU) {
            // By descriptor, as the name could be a link by now. If this fails, the next step says why.
            calls_.changeMode(current_.descriptor(), permissions | S_IRWXU);
        }
        levels_.push_back({parent, name, current_.entries(), current_.status(), current_.mount()});
    }

    void leave(Pass pass) {
        const Level& level = levels_.back();
        current_ = current_.openFolder("..", Links::refuse);
        // Had the folder been moved meanwhile, ".." would lead out of the tree.
        if (const FileStatus found = current_.status();
            found.device != level.parent.device || found.inode != level.parent.inode) {
            throw FileError(Case::other, current_.path(), ESTALE);
        }
        if (pass == Pass::removal) {
            unlinkChild(level.name, AT_REMOVEDIR);
        }
        levels_.pop_back();
    }

    SystemCalls& calls_;
    Folder current_;
    std::vector<Level> levels_;
};

} // namespace

void FileSystem::removeFile(const Path& path, Links links) const {
    if (auto item = locateUnlessAbsent(calls_, path, links); item && !unlinkItem(calls_, *item, 0, path)) {
        throw FileError(Case::other, path, EISDIR);
    }
}

void FileSystem::removeEmptyFolder(const Path& path, Links links) const {
    if (auto item = locateUnlessAbsent(calls_, path, links)) {
        unlinkItem(calls_, *item, AT_REMOVEDIR, path);
    }
}

void FileSystem::removeTree(const Path& path, Links links, std::string_view last) const {
    auto item = locateUnlessAbsent(calls_, path, links);
    if (!item || unlinkItem(calls_, *item, 0, path)) {
        return;
    }
    if (item->name == "." || item->name == "..") {
        throw FileError(Case::other, path, EINVAL);
    }
    TreeRemoval(calls_, std::move(item->folder)).remove(item->name, last);
}

bool FileSystem::tryRemove(const Path& path, Links links, std::string_view last) const noexcept {
    try {
        removeTree(path, links, last);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FileSystem::reportLeftover(const Path& path) const noexcept {
    try {
        if (leftoverRemoved_) {
            leftoverRemoved_(path);
        }
    } catch (const std::exception&) {
        // A log that fails takes nothing from the removal.
    }
}

} // namespace parvex
