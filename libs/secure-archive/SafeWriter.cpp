#include "libs/secure-archive/SafeWriter.h"

#include "libs/crypto/AesGcm.h"
#include "libs/foundation/TextHash.h"
#include "libs/foundation/Uuid.h"
#include "libs/secure-archive/ChunkPipeline.h"
#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SafeFormat.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <cerrno>

namespace parvex::safes {
namespace {

using Case = SecureArchiveError::Case;
using Kind = SecureArchiveEntry::Kind;
using Type = FileStatus::Type;
using crypto::AesGcm;

constexpr std::size_t saltSize = 16;
constexpr std::size_t uuidTextLength = 36;

/// Lays chunks out back to back in the content area.
class ChunkLayout {
public:
    explicit ChunkLayout(std::size_t chunkLimit) : chunksLeft_(chunkLimit) {}

    /// The next chunk of a file of which `chunks` are laid out already.
    SecureArchiveChunk next(std::span<const SecureArchiveChunk> chunks, std::uint64_t plainSize) {
        if (chunksLeft_-- == 0) {
            throw SecureArchiveError(Case::manifestTooLarge);
        }
        const std::uint64_t encryptedSize = plainSize + AesGcm::overhead;
        const std::uint64_t plainOffset = chunks.empty() ? 0 : chunks.back().plainOffset + chunks.back().plainSize;
        const SecureArchiveChunk chunk{chunks.size(), length_, encryptedSize, plainOffset, plainSize};
        length_ += encryptedSize;
        return chunk;
    }

private:
    std::size_t chunksLeft_;
    std::uint64_t length_ = 0;
};

bool hasEntry(const SourceItem& item) {
    return item.type == Type::folder || item.type == Type::regular;
}

/// The manifest as it will be unless a source changes before it is read.
SecureArchiveManifest expectedManifest(const SourceList& items, const SecureArchiveLimits& limits) {
    SecureArchiveManifest manifest(Uuid::random().text());
    std::size_t textSize = 0;
    std::size_t chunkCount = 0;
    for (const SourceItem& item : items) {
        textSize += uuidTextLength + item.path.size();
        chunkCount += (item.size + limits.chunkSize - 1) / limits.chunkSize;
    }
    manifest.reserve(items.size(), textSize, std::min(chunkCount, limits.maxManifestChunkCount));

    ChunkLayout layout(limits.maxManifestChunkCount);
    std::vector<SecureArchiveChunk> chunks;
    for (const SourceItem& item : items) {
        if (hasEntry(item)) {
            chunks.clear();
            for (std::uint64_t size = 0; size < item.size;) {
                chunks.push_back(layout.next(chunks, std::min<std::uint64_t>(item.size - size, limits.chunkSize)));
                size += chunks.back().plainSize;
            }
            manifest.append(Uuid::random().text(), item.path, item.type == Type::folder ? Kind::directory : Kind::file,
                            item.size, chunks);
        }
    }
    return manifest;
}

/// Writes the content area. The chunks are sealed side by side, a few in memory at a time, and written in order.
class ContentWriter {
public:
    ContentWriter(const FileSystem& files, platform::Scheduler& scheduler, const SecureArchiveLimits& limits,
                  const crypto::SecretBytes& contentKey, File& output, const ProgressCallback& progress,
                  std::int64_t totalUnitCount)
        : sources_(files),
          progress_(progress),
          layout_(limits.maxManifestChunkCount),
          chunkSize_(limits.chunkSize),
          totalUnitCount_(totalUnitCount),
          pipeline_(scheduler, contentKey, limits.chunkSize + AesGcm::overhead, sealChunk,
                    [&output](Pipeline::Slot& slot) { writeChunk(output, slot); }) {}

    /// Nothing when every source was as the expected manifest has it; else the manifest of what was really read,
    /// under the identifiers of the expected one.
    std::optional<SecureArchiveManifest> addEntriesAndSealChunks(const SourceList& items,
                                                                 const SecureArchiveManifest& expected) {
        std::size_t place = 0;
        for (const SourceItem& item : items) {
            if (!hasEntry(item)) {
                reportSkipped(item);
                continue;
            }
            const SecureArchiveEntry entry = expected[place++];
            Packed& packed = packed_.emplace_back(Packed{chunks_.size()});
            if (entry.kind == Kind::file) {
                auto source = openSource(item);
                if (!source) {
                    reportSkipped(item);
                    packed.isPresent = false;
                    isAsExpected_ = false;
                    continue;
                }
                sealFile(*source, expected.archiveID, entry, packed);
                isAsExpected_ = isAsExpected_ && std::ranges::equal(entry.chunks, packedChunks(packed));
            }
        }
        pipeline_.drain(finish_);
        if (isAsExpected_) {
            return std::nullopt;
        }
        return packedManifest(expected);
    }

private:
    /// Of the plaintext.
    using Pipeline = ChunkPipeline<std::size_t>;

    /// Nothing when the item has gone since the walk, or is no longer a regular file reached through no link.
    [[nodiscard]] std::optional<File> openSource(const SourceItem& item) {
        try {
            return sources_.open(Path(item.location));
        } catch (const FileError& error) {
            // A refusal has no code of the system's.
            if (error.code == 0 || error.code == ENOENT) {
                return std::nullopt;
            }
            throw;
        }
    }

    /// What was packed of one expected entry.
    struct Packed {
        std::size_t firstChunk = 0;
        std::size_t chunkCount = 0;
        std::uint64_t size = 0;
        bool isPresent = true;
    };

    [[nodiscard]] std::span<const SecureArchiveChunk> packedChunks(const Packed& packed) const {
        return std::span(chunks_).subspan(packed.firstChunk, packed.chunkCount);
    }

    [[nodiscard]] SecureArchiveManifest packedManifest(const SecureArchiveManifest& expected) const {
        SecureArchiveManifest manifest(expected.archiveID);
        for (std::size_t place = 0; place < packed_.size(); ++place) {
            if (const Packed& packed = packed_[place]; packed.isPresent) {
                const SecureArchiveEntry entry = expected[place];
                manifest.append(entry.id, entry.path, entry.kind, packed.size, packedChunks(packed));
            }
        }
        return manifest;
    }

    void sealFile(File& source, std::string_view archiveID, const SecureArchiveEntry& entry, Packed& packed) {
        while (true) {
            // The plaintext is read to where its ciphertext belongs, and sealed in place.
            Pipeline::Slot& slot = pipeline_.next(finish_);
            const std::size_t count =
                reader_.read(source, slot.buffer.writable().subspan(AesGcm::nonceSize, chunkSize_));
            if (count == 0) {
                return;
            }
            const SecureArchiveChunk& chunk = chunks_.emplace_back(layout_.next(packedChunks(packed), count));
            ++packed.chunkCount;
            packed.size += count;
            slot.binding = chunkBinding(archiveID, entry, chunk);
            slot.context = count;
            pipeline_.submit(count, finish_);
            // As soon as the chunk is read, as a reading loop would: a cancellation stops the reading right there.
            completedUnitCount_ += static_cast<std::int64_t>(count);
            report(entry.path, std::nullopt);
        }
    }

    static void sealChunk(Pipeline::Slot& slot) {
        const auto sealed = slot.buffer.writable().first(slot.context + AesGcm::overhead);
        slot.cipher.sealInto(sealed, sealed.subspan(AesGcm::nonceSize, slot.context), slot.binding);
    }

    static void writeChunk(File& output, const Pipeline::Slot& slot) {
        output.write(slot.buffer.view().first(slot.context + AesGcm::overhead));
    }

    void reportSkipped(const SourceItem& item) const {
        const std::string_view message = item.type == Type::symbolicLink ? SecureArchiveWarning::skippedSymbolicLink
                                                                         : SecureArchiveWarning::skippedUnsupportedItem;
        report(item.path, SecureArchiveWarning{std::string(item.path), std::string(message)});
    }

    void report(std::string_view path, std::optional<SecureArchiveWarning> warning) const {
        if (progress_) {
            progress_({completedUnitCount_, totalUnitCount_, std::string(path), std::move(warning)});
        }
    }

    /// The files of one folder are opened from that folder, which is opened once for them.
    FileReader sources_;
    const ProgressCallback& progress_;
    ChunkLayout layout_;
    std::size_t chunkSize_;
    PieceReader reader_;
    std::vector<Packed> packed_;             ///< by place in the expected manifest
    std::vector<SecureArchiveChunk> chunks_; ///< of all of them
    bool isAsExpected_ = true;
    std::int64_t completedUnitCount_ = 0;
    std::int64_t totalUnitCount_;
    /// The report came when the chunk was read.
    Pipeline::Step finish_ = [](const Pipeline::Slot&) {};
    Pipeline pipeline_; ///< last, since its jobs may still be sealing when the others go
};

/// A new file with that header, and the rest of `content` as its content area.
File writeArchiveFile(const FileSystem& files, const Path& path, const ArchiveCreation& creation, File& content,
                      std::size_t chunkSize) {
    File archive = files.create(path, defaultFilePermissions);
    creation.write(archive);
    Bytes buffer(chunkSize);
    while (const std::size_t count = content.read(buffer)) {
        archive.write(ByteView(buffer).first(count));
    }
    return archive;
}

/// The old items wait in a temporary folder, which anything may clean meanwhile, and the Safe is their only copy.
void requireFormerEntries(const SecureArchiveManifest& manifest, const SecureArchiveManifest* formerManifest) {
    if (formerManifest == nullptr) {
        return;
    }
    TextMap<std::uint64_t> sizes(manifest.size());
    for (const SecureArchiveEntry& entry : manifest) {
        sizes.emplace(foldedPathKey(entry.path), entry.size);
    }
    for (const SecureArchiveEntry& former : *formerManifest) {
        const auto found = sizes.find(foldedPathKey(former.path));
        if (found == sizes.end() || found->second != former.size) {
            throw FileError(FileError::Case::open, std::string(former.path), ENOENT);
        }
    }
}

} // namespace

void writeArchive(const FileSystem& files, platform::Scheduler& scheduler, const SecureArchiveLimits& limits,
                  std::span<const NamedSource> sources, const Path& destination, std::string_view password,
                  const ProgressCallback& progress, const SecureArchiveManifest* former) {
    ArchiveCreation creation{.salt = crypto::randomBytes(saltSize), .iterations = limits.iterations};
    const DerivedKeys keys = deriveKeys(password, creation.salt, creation.iterations);
    const auto items = walkSources(files, sources, limits.maxManifestEntryCount);
    const std::int64_t total = totalSourceByteCount(items);

    // The manifest stands before the content but follows from the sizes, so the Safe is written in a single pass.
    const SecureArchiveManifest expected = expectedManifest(items, limits);
    creation.manifestCombined = sealManifest(expected, keys.manifestKey, limits);
    const std::size_t headerSize = creation.size();

    const StagingFolder work(files, replacementDirectory(files, destination), ".SecureArchiveCreate");
    work.speakingAs(destination, [&] {
        File archive = files.create(work.path() / "archive.safe", defaultFilePermissions);
        creation.write(archive);
        creation.manifestCombined = {};
        const std::optional<SecureArchiveManifest> changed =
            ContentWriter(files, scheduler, limits, keys.contentKey, archive, progress, total)
                .addEntriesAndSealChunks(items, expected);
        const SecureArchiveManifest& manifest = changed ? *changed : expected;
        requireFormerEntries(manifest, former);
        if (manifest.empty()) {
            throw SecureArchiveError(Case::emptySelection);
        }

        if (changed) {
            archive.close();
            File content = openRegularFileNoFollow(files, archive.path());
            content.seek(headerSize);
            creation.manifestCombined = sealManifest(manifest, keys.manifestKey, limits);
            archive = writeArchiveFile(files, work.path() / "replacement.safe", creation, content, limits.chunkSize);
        }
        archive.sync();
        archive.close();
        moveArchiveIntoPlace(files, destination, archive.path());
    });
}

} // namespace parvex::safes
