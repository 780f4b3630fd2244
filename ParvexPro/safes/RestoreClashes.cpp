#include "ParvexPro/safes/RestoreClashes.h"

#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>

namespace parvex::safes {
namespace {

/// Whether a link or a file stands where a folder above the item belongs.
bool hasBlockedAncestor(const FileSystem& files, std::string_view path, const Path& folder) {
    for (std::string_view ancestor = parentPath(path); !ancestor.empty(); ancestor = parentPath(ancestor)) {
        if (const auto type = files.typeOf(folder / ancestor); type && type != FileStatus::Type::folder) {
            return true;
        }
    }
    return false;
}

} // namespace

bool restoreWouldOverwrite(const FileSystem& files, std::span<const SecureArchiveListedEntry> entries,
                           const PathSelection& selection, const Path& folder) {
    const FoldedKeys keys = selectionFoldedKeys(selection);
    if (keys.empty()) {
        throw SecureArchiveError(SecureArchiveError::Case::emptySelection);
    }
    return files.isFolder(folder) && std::ranges::any_of(entries, [&](const SecureArchiveListedEntry& entry) {
               if (!isSelected(entry.path, keys)) {
                   return false;
               }
               // Where the restore puts it, an item named as the program names its own going under another name.
               const std::string target = pathFromOutside(entry.path);
               return files.typeOf(folder / target) || hasBlockedAncestor(files, target, folder);
           });
}

} // namespace parvex::safes
