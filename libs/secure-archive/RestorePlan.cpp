#include "libs/secure-archive/RestorePlan.h"

#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;
using Kind = SecureArchiveEntry::Kind;
using Policy = SecureArchiveConflictPolicy;
using Type = FileStatus::Type;

} // namespace

EntryList selectEntries(const SecureArchiveManifest& manifest, const std::optional<PathSelection>& selection) {
    FoldedKeys keys;
    if (selection) {
        SecureArchivePathValidator::validateSelectionPaths(*selection);
        keys = selectionFoldedKeys(*selection);
    }
    std::vector<std::uint32_t> places;
    for (std::uint32_t place = 0; place < manifest.size(); ++place) {
        if (!selection || isSelected(manifest[place].path, keys)) {
            places.push_back(place);
        }
    }
    if (places.empty()) {
        throw SecureArchiveError(Case::emptySelection);
    }
    std::ranges::sort(places, {}, [&manifest](std::uint32_t place) { return manifest[place].path; });
    return {manifest, std::move(places)};
}

RestorePlan::RestorePlan(const FileSystem& files, Path destination, Policy policy, const EntryList& entries)
    : files_(files), destination_(std::move(destination)), policy_(policy) {
    folders_.emplace("", Folder{"", itemType(files_, destination_) == Type::folder});
    for (const SecureArchiveEntry& entry : entries) {
        if (entry.kind == Kind::directory) {
            folderEntries_.emplace(foldedPathKey(entry.path), entry.path);
        }
        if (policy_ == Policy::keepBoth) {
            // A numbered name must not be one that a later entry, or a folder above it, comes with.
            for (std::string_view path = entry.path; !path.empty() && usedNames_.insert(path);) {
                path = parentPath(path);
            }
        }
    }
}

std::string RestorePlan::place(const SecureArchiveEntry& entry) {
    if (entry.kind == Kind::directory) {
        return placeFolder(entry.path).path;
    }
    const Folder& parent = placeFolder(parentPath(entry.path));
    std::string wanted = childPath(parent.path, nameFromOutside(lastComponent(entry.path)));
    if (policy_ == Policy::replace || !occupant(parent, wanted)) {
        return wanted;
    }
    if (policy_ == Policy::fail) {
        throw SecureArchiveError(Case::conflict, resolvedChildURL(destination_, wanted).native());
    }
    return uniqueDestinationName(wanted, Kind::file);
}

const RestorePlan::Folder& RestorePlan::placeFolder(std::string_view path) {
    std::string key = foldedPathKey(path);
    if (const auto placed = folders_.find(key); placed != folders_.end()) {
        return placed->second;
    }
    // The entries below a folder may spell its name differently; its own entry decides.
    const auto entry = folderEntries_.find(key);
    const bool isRestored = entry != folderEntries_.end();
    if (isRestored) {
        path = entry->second;
    }

    const Folder& parent = placeFolder(parentPath(path));
    const std::string wanted = childPath(parent.path, nameFromOutside(lastComponent(path)));
    const auto existing = occupant(parent, wanted);
    const bool isBlocked = existing && existing != Type::folder;
    if (isBlocked && policy_ == Policy::fail) {
        throw SecureArchiveError(Case::conflict, path);
    }
    // A folder that is only the parent of a chosen item merges with an existing one under every policy.
    const bool needsNewName = policy_ == Policy::keepBoth && (isBlocked || (existing && isRestored));
    Folder folder = needsNewName ? Folder{uniqueDestinationName(wanted, Kind::directory), false}
                                 : Folder{wanted, existing == Type::folder};
    return folders_.emplace(std::move(key), std::move(folder)).first->second;
}

std::optional<Type> RestorePlan::occupant(const Folder& parent, const std::string& path) const {
    return parent.isOnDisk ? itemType(files_, resolvedChildURL(destination_, path)) : std::nullopt;
}

std::string RestorePlan::uniqueDestinationName(const std::string& path, Kind kind) {
    return usedNames_.numbered(
        path, kind == Kind::file ? UsedNames::Extension::kept : UsedNames::Extension::dropped,
        [this](const std::string& candidate) { return files_.exists(resolvedChildURL(destination_, candidate)); });
}

} // namespace parvex::safes
