#include "libs/secure-archive/SourceScan.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/TextHash.h"
#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>
#include <cerrno>

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;
using Origin = NamedSource::Origin;
using Type = FileStatus::Type;

bool isCovered(Path item, const TextSet& retained) {
    while (!retained.contains(item.native())) {
        if (!item.has_relative_path()) {
            return false;
        }
        item = parentFolder(item);
    }
    return true;
}

class SourceWalk {
public:
    SourceWalk(const FileSystem& files, std::size_t entryLimit)
        : files_(files), statuses_(files, Links::refuseLast), entriesLeft_(entryLimit) {}

    void visit(const Path& location, const std::string& path, Origin origin) {
        const FileStatus status = statusOf(location, path);
        if (status.type == Type::folder || status.type == Type::regular) {
            SecureArchivePathValidator::validateRelativePath(path);
            if (entriesLeft_-- == 0) {
                throw SecureArchiveError(Case::manifestTooLarge);
            }
        }
        items.append({location.native(), path, status.type, status.type == Type::regular ? status.size : 0});
        if (status.type == Type::folder) {
            visitChildren(location, path, origin);
        }
    }

    SourceList items;

private:
    /// An item that has gone since it was listed counts as unsupported.
    [[nodiscard]] FileStatus statusOf(const Path& location, const std::string& path) {
        try {
            return statuses_.status(location).value_or(FileStatus{});
        } catch (const FileError& error) {
            // The system's bound on a whole path is met just before the Safe's own.
            if (error.code == ENAMETOOLONG) {
                throw SecureArchiveError(Case::pathTraversal, path);
            }
            throw;
        }
    }

    void visitChildren(const Path& folder, const std::string& path, Origin origin) {
        std::vector<std::string> children = files_.list(folder);
        std::ranges::stable_sort(children, isListedBefore);
        UsedNames names;
        for (const std::string& child : children) {
            const std::string name =
                origin == Origin::formerSafe ? child : names.uniqueEntryName(validEntryName(child));
            visit(folder / child, childPath(path, name), origin);
        }
    }

    const FileSystem& files_;
    /// Asked of the folder of the last item, which a folder's files share.
    FileReader statuses_;
    std::size_t entriesLeft_;
};

} // namespace

std::vector<Path> scanSources(const FileSystem& files, std::span<const Path> selection) {
    std::vector<Path> sorted;
    std::ranges::transform(selection, std::back_inserter(sorted), standardized);
    std::ranges::sort(sorted, isListedBefore, &Path::native);

    std::vector<Path> sources;
    TextSet retained;
    for (Path& item : sorted) {
        if (!files.exists(item)) {
            continue;
        }
        requireNoSymbolicLink(files, parentFolder(item));
        if (!isCovered(item, retained)) {
            retained.insert(item.native());
            sources.push_back(std::move(item));
        }
    }
    if (sources.empty()) {
        throw SecureArchiveError(Case::emptySelection);
    }
    return sources;
}

SourceItem SourceList::operator[](std::size_t index) const {
    const Record& record = records_[index];
    const std::string_view text(text_);
    return {text.substr(record.location, record.locationLength),
            text.substr(record.location + record.locationLength, record.pathLength), record.type, record.size};
}

void SourceList::append(const SourceItem& item) {
    records_.push_back({text_.size(), item.location.size(), item.path.size(), item.size, item.type});
    text_.append(item.location).append(item.path);
}

SourceList walkSources(const FileSystem& files, std::span<const NamedSource> sources, std::size_t entryLimit) {
    SourceWalk walk(files, entryLimit);
    for (const auto& [location, name, origin] : sources) {
        walk.visit(location, name, origin);
    }
    return std::move(walk.items);
}

std::int64_t totalSourceByteCount(const SourceList& items) {
    std::int64_t total = 0;
    for (const SourceItem& item : items) {
        const auto sum = checkedSum(total, static_cast<std::int64_t>(item.size));
        if (!sum) {
            throw SecureArchiveError(Case::cryptoFailed);
        }
        total = *sum;
    }
    return total;
}

} // namespace parvex::safes
