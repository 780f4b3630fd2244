#include "libs/secure-archive/SecureArchiveManager.h"

#include "libs/foundation/Text.h"
#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SafeRestore.h"
#include "libs/secure-archive/SafeWriter.h"

#include <algorithm>

namespace parvex::safes {
namespace {

using Constants = SecureArchiveConstants;

constexpr std::string_view addWorkFolderName = "SecureArchiveAdd";

SecureArchiveLimits clampedLimits(const SecureArchiveLimits& limits) {
    const auto upTo = [](std::size_t value, std::size_t most) { return std::clamp<std::size_t>(value, 1, most); };
    return {
        .chunkSize = std::clamp(limits.chunkSize, Constants::minimumChunkSize, Constants::maximumChunkSize),
        .iterations = std::clamp(limits.iterations, Constants::minimumIterations, Constants::maximumIterations),
        .maxManifestCombinedSize = upTo(limits.maxManifestCombinedSize, Constants::maximumManifestCombinedSize),
        .maxManifestEntryCount = upTo(limits.maxManifestEntryCount, Constants::maximumManifestEntryCount),
        .maxManifestChunkCount = upTo(limits.maxManifestChunkCount, Constants::maximumManifestChunkCount),
    };
}

template <class Operation>
auto mappingCryptoErrors(const Operation& operation) {
    try {
        return operation();
    } catch (const crypto::CryptoError&) {
        throw SecureArchiveError(SecureArchiveError::Case::cryptoFailed);
    }
}

NamedSource named(const Path& source, UsedNames& names, UsedNames::Extension extension = UsedNames::Extension::kept) {
    return {source, names.uniqueEntryName(validEntryName(lastComponent(source)), extension)};
}

/// The old items are named first, so that it is always the new one that gets a number.
std::vector<NamedSource> mergedTopLevel(const FileSystem& files, const Path& contents, std::span<const Path> added) {
    UsedNames names;
    std::vector<NamedSource> sources;
    for (const std::string& name : files.list(contents)) {
        names.insert(name);
        sources.push_back({contents / name, name, NamedSource::Origin::formerSafe});
    }
    for (const Path& source : added) {
        const bool isFolder = itemType(files, source) == FileStatus::Type::folder;
        sources.push_back(named(source, names, isFolder ? UsedNames::Extension::dropped : UsedNames::Extension::kept));
    }
    std::ranges::sort(sources, isListedBefore, &NamedSource::name);
    return sources;
}

} // namespace

SecureArchiveManager::SecureArchiveManager(const FileSystem& files, platform::Scheduler& scheduler,
                                           Path temporaryDirectory, const SecureArchiveLimits& limits)
    : files_(files),
      scheduler_(scheduler),
      temporaryDirectory_(std::move(temporaryDirectory)),
      limits_(clampedLimits(limits)) {}

std::vector<Path> SecureArchiveManager::removeLeftovers(const FileSystem& files,
                                                        const Path& temporaryDirectory) noexcept {
    return StagingFolder::sweep(files, temporaryDirectory / addWorkFolderName, workFolderPrefix);
}

bool SecureArchiveManager::isSafeFile(const Path& path) {
    return std::ranges::count(Constants::safeFileExtensions, text::lowercased(pathExtension(path))) > 0;
}

void SecureArchiveManager::validateArchiveFile(const Path& archive) const {
    static_cast<void>(openSafeFile(files_, archive));
}

void SecureArchiveManager::createArchive(std::span<const Path> sources, const Path& destination,
                                         std::string_view password, const ProgressCallback& progress) const {
    const std::vector<Path> scanned = scanSources(files_, sources);
    const Path target = standardized(destination);
    requireNoSymbolicLink(files_, parentFolder(target));
    checkArchiveNotInsideSources(target, scanned);

    UsedNames names;
    std::vector<NamedSource> topLevel;
    for (const Path& source : scanned) {
        topLevel.push_back(named(source, names));
    }
    mappingCryptoErrors([&] { writeArchive(files_, scheduler_, limits_, topLevel, target, password, progress); });
}

SecureArchiveContents SecureArchiveManager::listContents(const Path& archive, std::string_view password) const {
    OpenedArchive opened = mappingCryptoErrors([&] { return openArchive(files_, archive, password, limits_); });
    const SecureArchiveManifest& manifest = opened.manifest;
    std::vector<std::string_view> paths;
    paths.reserve(manifest.size());
    std::ranges::transform(manifest, std::back_inserter(paths), &SecureArchiveEntry::path);
    SecureArchiveContents contents;
    contents.entries.reserve(manifest.size());
    for (const std::size_t place : listedOrder(paths)) {
        const SecureArchiveEntry entry = manifest[place];
        contents.entries.push_back({std::string(entry.path), entry.kind, entry.size});
    }
    return contents;
}

std::vector<Path> SecureArchiveManager::extractArchive(const Path& archive, const Path& destination,
                                                       std::string_view password,
                                                       const std::optional<PathSelection>& selection,
                                                       SecureArchiveConflictPolicy policy,
                                                       const ProgressCallback& progress) const {
    return mappingCryptoErrors([&] {
        OpenedArchive opened = openArchive(files_, archive, password, limits_);
        return restoreEntries(files_, scheduler_, opened, selectEntries(opened.manifest, selection),
                              standardized(destination), policy, progress);
    });
}

std::vector<Path> SecureArchiveManager::checkAddableSelection(const Path& archive,
                                                              std::span<const Path> sources) const {
    std::vector<Path> scanned = scanSources(files_, sources);
    checkArchiveNotInsideSources(archive, scanned);
    return scanned;
}

void SecureArchiveManager::addItems(const Path& archive, std::span<const Path> sources, std::string_view password,
                                    const ProgressCallback& progress) const {
    const std::vector<Path> added = checkAddableSelection(archive, sources);
    const StagingFolder work = makeTemporaryWorkFolder(files_, temporaryDirectory_, addWorkFolderName);
    const Path contents = work.path() / "contents";
    mappingCryptoErrors([&] {
        OpenedArchive former = openArchive(files_, archive, password, limits_);
        restoreEntries(files_, scheduler_, former, selectEntries(former.manifest, std::nullopt), contents,
                       SecureArchiveConflictPolicy::fail, progress);

        // The new items are sealed from where they are: a copy would only be more plaintext to clean up.
        writeArchive(files_, scheduler_, limits_, mergedTopLevel(files_, contents, added), standardized(archive),
                     password, progress, &former.manifest);
    });
}

} // namespace parvex::safes
