#include "libs/secure-archive/SafeRestore.h"

#include "libs/crypto/AesGcm.h"
#include "libs/foundation/TextHash.h"
#include "libs/secure-archive/ChunkPipeline.h"
#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SecureArchiveError.h"

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;
using Policy = SecureArchiveConflictPolicy;
using Type = FileStatus::Type;
using crypto::AesGcm;

/// Reads the content area. The chunks are opened side by side, a few in memory at a time, and written in order. A
/// validated manifest bounds every sum here by the size of the file.
class ContentReader {
public:
    ContentReader(platform::Scheduler& scheduler, OpenedArchive& archive, const EntryList& entries,
                  const ProgressCallback& progress)
        : archive_(archive),
          progress_(progress),
          totalUnitCount_(totalSize(entries)),
          pipeline_(scheduler, archive.contentKey, largestChunk(entries), openChunk, writeChunk) {}

    /// The output is complete and closed once `finish` returns.
    void decrypt(const SecureArchiveEntry& entry, File output) {
        if (entry.chunks.empty()) {
            output.close();
            return;
        }
        const auto shared = std::make_shared<File>(std::move(output));
        for (const SecureArchiveChunk& chunk : entry.chunks) {
            Pipeline::Slot& slot = pipeline_.next(finish_);
            const auto sealed = slot.buffer.writable().first(chunk.encryptedSize);
            archive_.file.seek(archive_.contentOffset + chunk.offset);
            if (reader_.read(archive_.file, sealed) != sealed.size()) {
                throw SecureArchiveError(Case::invalidArchive);
            }
            slot.binding = chunkBinding(archive_.manifest.archiveID, entry, chunk);
            slot.context = {chunk.encryptedSize, chunk.plainSize, std::string(entry.path), shared,
                            &chunk == &entry.chunks.back()};
            pipeline_.submit(chunk.encryptedSize, finish_);
        }
    }

    void finish() { pipeline_.drain(finish_); }

private:
    struct Chunk {
        std::uint64_t encryptedSize = 0;
        std::uint64_t plainSize = 0;
        std::string path;
        std::shared_ptr<File> output;
        bool isLastOfEntry = false;
    };
    using Pipeline = ChunkPipeline<Chunk>;

    static std::int64_t totalSize(const EntryList& entries) {
        std::int64_t total = 0;
        for (const SecureArchiveEntry& entry : entries) {
            total += static_cast<std::int64_t>(entry.size);
        }
        return total;
    }

    static std::size_t largestChunk(const EntryList& entries) {
        std::uint64_t largest = 0;
        for (const SecureArchiveEntry& entry : entries) {
            for (const SecureArchiveChunk& chunk : entry.chunks) {
                largest = std::max(largest, chunk.encryptedSize);
            }
        }
        return std::max<std::size_t>(largest, 1);
    }

    static void openChunk(Pipeline::Slot& slot) {
        const auto sealed = slot.buffer.writable().first(slot.context.encryptedSize);
        if (!slot.cipher.openInto(sealed.subspan(AesGcm::nonceSize, slot.context.plainSize), sealed, slot.binding)) {
            throw SecureArchiveError(Case::wrongPasswordOrCorruptArchive);
        }
    }

    static void writeChunk(Pipeline::Slot& slot) {
        Chunk& chunk = slot.context;
        chunk.output->write(slot.buffer.view().subspan(AesGcm::nonceSize, chunk.plainSize));
        if (chunk.isLastOfEntry) {
            chunk.output->close();
        }
        chunk.output = nullptr;
    }

    void reportChunk(const Pipeline::Slot& slot) {
        completedUnitCount_ += static_cast<std::int64_t>(slot.context.plainSize);
        if (progress_) {
            progress_({completedUnitCount_, totalUnitCount_, slot.context.path});
        }
    }

    OpenedArchive& archive_;
    const ProgressCallback& progress_;
    PieceReader reader_;
    std::int64_t completedUnitCount_ = 0;
    std::int64_t totalUnitCount_;
    Pipeline::Step finish_ = [this](const Pipeline::Slot& slot) { reportChunk(slot); };
    Pipeline pipeline_; ///< last, since its jobs may still be opening chunks when the others go
};

class Restore {
public:
    Restore(const FileSystem& files, const Path& destination, Policy policy)
        : files_(files),
          destination_(destination),
          policy_(policy),
          work_(makeSiblingWorkFolder(files, destination, "SecureArchiveExtract")),
          // One level down, since it may become the destination itself, which gets the usual permissions.
          staging_(work_.path() / "items") {
        files_.createFolder(staging_);
        // Where a volume could not exchange two names, a replacement that a crash cut short is undone first.
        files_.finishReplacements(destination_);
    }

    std::vector<Path> stageEntries(const EntryList& entries, ContentReader& content) {
        return work_.speakingAs(destination_, [&] { return stageEach(entries, content); }, "items");
    }

    void publishStagedItems() const {
        work_.speakingAs(destination_, [&] { publish(); }, "items");
    }

private:
    std::vector<Path> stageEach(const EntryList& entries, ContentReader& content) {
        RestorePlan plan(files_, destination_, policy_, entries);
        std::vector<Path> results;
        results.reserve(entries.size());
        for (const SecureArchiveEntry& entry : entries) {
            const std::string path = plan.place(entry);
            const Path staged = resolvedChildURL(staging_, path);
            if (entry.kind == SecureArchiveEntry::Kind::directory) {
                stageFolder(path);
                restoredFolders_.insert(path);
            } else {
                stageFolder(std::string(parentPath(path)));
                content.decrypt(entry, files_.create(staged, defaultFilePermissions));
            }
            results.push_back(destination_ / path);
        }
        content.finish();
        return results;
    }

    void publish() const {
        const auto existing = itemType(files_, destination_);
        if (!existing) {
            files_.move(staging_, destination_);
            return;
        }
        if (existing == Type::symbolicLink) {
            throw SecureArchiveError::linkInPath(destination_.native());
        }
        files_.createFolders(destination_);
        mergeStagedFolder("");
    }

    void stageFolder(const std::string& path) {
        if (stagedFolders_.insert(path).second) {
            files_.createFolders(staging_ / path);
        }
    }

    void mergeStagedFolder(const std::string& path) const {
        for (const std::string& name : files_.list(staging_ / path)) {
            mergeStagedItem(childPath(path, name));
        }
    }

    void mergeStagedItem(const std::string& path) const {
        const Path source = staging_ / path;
        const Path target = destination_ / path;
        const auto existing = itemType(files_, target);
        if (!existing) {
            files_.move(source, target);
            return;
        }
        const bool areBothFolders = existing == Type::folder && itemType(files_, source) == Type::folder;
        if (policy_ == Policy::replace && (!areBothFolders || restoredFolders_.contains(path))) {
            files_.replace(target, source);
        } else if (areBothFolders) {
            mergeStagedFolder(path);
        } else {
            throw SecureArchiveError(Case::conflict, target.native());
        }
    }

    const FileSystem& files_;
    Path destination_;
    Policy policy_;
    StagingFolder work_;
    Path staging_;
    TextSet stagedFolders_;
    TextSet restoredFolders_; ///< those of them that are entries, and not just parents
};

} // namespace

std::vector<Path> restoreEntries(const FileSystem& files, platform::Scheduler& scheduler, OpenedArchive& archive,
                                 const EntryList& entries, const Path& destination, Policy policy,
                                 const ProgressCallback& progress) {
    if (files.isSymbolicLink(destination)) {
        throw SecureArchiveError::linkInPath(destination.native());
    }
    Restore restore(files, destination, policy);
    ContentReader content(scheduler, archive, entries, progress);
    std::vector<Path> results = restore.stageEntries(entries, content);
    if (policy == Policy::replace && isAmongSources(archive.file.path(), results)) {
        // The Safe would go with the item that is replaced, and with it whatever was not chosen.
        throw SecureArchiveError(Case::conflict, archive.file.path().native());
    }
    restore.publishStagedItems();
    return results;
}

} // namespace parvex::safes
