#include "libs/secure-archive/SafeFormat.h"

#include "libs/crypto/AesGcm.h"
#include "libs/crypto/Sha256.h"
#include "libs/secure-archive/tests/SafeFixture.h"
#include "tests/support/SourcePath.h"

namespace parvex::safes {
namespace {

using Manifest = SecureArchiveManifest;
using Kind = SecureArchiveEntry::Kind;

/// A manifest as someone who forges one edits it.
struct Draft {
    struct Entry {
        std::string id;
        std::string path;
        Kind kind;
        std::uint64_t size;
        std::vector<SecureArchiveChunk> chunks;
    };

    explicit Draft(const Manifest& manifest) : version(manifest.version), archiveID(manifest.archiveID) {
        for (const SecureArchiveEntry& entry : manifest) {
            entries.push_back({std::string(entry.id),
                               std::string(entry.path),
                               entry.kind,
                               entry.size,
                               {entry.chunks.begin(), entry.chunks.end()}});
        }
    }

    [[nodiscard]] Manifest manifest() const {
        Manifest manifest(archiveID, version);
        for (const Entry& entry : entries) {
            manifest.append(entry.id, entry.path, entry.kind, entry.size, entry.chunks);
        }
        return manifest;
    }

    std::int64_t version;
    std::string archiveID;
    std::vector<Entry> entries;
};

constexpr std::size_t saltOffset = 15;
constexpr std::size_t manifestOffset = 39;

struct SafeFormat : testing::Test, SafeFixture {
    SafeFormat() {
        // The entries are "a" (two chunks), "b" (one), "docs" and "docs/c".
        makeSafe({{"a", std::string(2048, 'a')}, {"b", std::string(1024, 'b')}, {"docs/c", ""}});
        intact = disk.read(safe);
    }

    /// The Safe as someone who knows the password could forge it.
    [[nodiscard]] std::string forged(const std::function<Bytes(const Manifest&)>& rewrite) const {
        disk.write(safe, intact);
        const OpenedArchive opened = openArchive(files, safe, password, limits);
        ArchiveCreation header{toBytes(intact.substr(saltOffset, 16)), limits.iterations};
        header.manifestCombined = crypto::AesGcm(deriveKeys(password, header.salt, header.iterations).manifestKey)
                                      .seal(rewrite(opened.manifest), {});
        return std::string(asText(header.encoded())) + intact.substr(opened.contentOffset);
    }

    [[nodiscard]] std::string edited(const std::function<void(Draft&)>& edit) const {
        return forged([&](const Manifest& manifest) {
            Draft draft(manifest);
            edit(draft);
            return encodeManifest(draft.manifest());
        });
    }

    [[nodiscard]] std::string patched(std::size_t offset, std::string_view hex) const {
        return std::string(intact).replace(offset, hex.size() / 2, asText(*hexDecoded(hex)));
    }

    [[nodiscard]] std::string flipped(std::size_t offset) const {
        std::string bytes = intact;
        bytes[offset] ^= 1;
        return bytes;
    }

    std::string intact;
};

TEST_F(SafeFormat, RestoresASafeOfAnIndependentWriter) {
    disk.write(safe, test::readFile(test::sourcePath("libs/secure-archive/tests/fixtures/sample.safe")));
    manager.extractArchive(safe, destination, "correct horse battery", std::nullopt, Policy::fail);

    Tree sums = disk.tree(destination);
    for (auto& [path, contents] : sums) {
        contents = path.ends_with('/') ? "" : crypto::sha256Hex(asBytes(contents));
    }
    EXPECT_EQ(sums,
              (Tree{
                  {"docs/", ""},
                  {"docs/Grüße 日本語 🔐.txt", "b1de61b8108f15d9913e0fa2e6371ed737fbe2be84e63a89ca8ae7a370322371"},
                  {"docs/empty.txt", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                  {"docs/nested/", ""},
                  {"docs/nested/cafe\u0301.txt", "a95c16aa568fee306afb42ea729e98485a3eac4d970e755f829ba7140f17d024"},
                  {"docs/nested/deep/", ""},
                  {"docs/nested/deep/pattern.bin", "a75c5b146f3ad9d2e6e54652e71eb6a1d206ffb1348bed2c2f43b51ddaac0f88"},
                  {"docs/say \"hi\".txt", "98ea6e4f216f2fb4b69fff9b3a44842c38686ca685f3f55dc48c5d3fb1107be4"},
                  {"empty folder/", ""},
                  {"readme.txt", "5d9387687306db1ad06950402ea939d7f7fdf0f9bde33d19868f2b31eb14f088"},
              }));
}

TEST_F(SafeFormat, WritesTheHeaderAndTheManifestByteForByte) {
    EXPECT_EQ(intact.substr(0, saltOffset), std::string("QNSFARCH\x01\xE8\x03\0\0\x10\0", saltOffset));
    Manifest manifest("S");
    const std::vector<SecureArchiveChunk> chunks{{0, 5, 29, 0, 1}};
    manifest.append("2", "d/f", Kind::file, 1, chunks);
    manifest.append("1", "d", Kind::directory, 0);
    EXPECT_EQ(asText(encodeManifest(manifest)),
              R"({"archiveID":"S","entries":[{"chunks":[],"id":"1","kind":"directory","path":"d","size":0},)"
              R"({"chunks":[{"encryptedSize":29,"index":0,"offset":5,"plainOffset":0,"plainSize":1}],)"
              R"("id":"2","kind":"file","path":"d\/f","size":1}],"version":1})");
}

TEST_F(SafeFormat, RefusesDamagedAndHostileSafesAndLeavesNothingBehind) {
    const SecureArchiveError invalid(Case::invalidArchive);
    const SecureArchiveError corrupt(Case::wrongPasswordOrCorruptArchive);
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    const std::vector<std::tuple<std::string, std::string, SecureArchiveError>> table{
        {"empty file", "", invalid},
        {"only the magic", "QNSFARCH", invalid},
        {"other magic", flipped(0), invalid},
        {"newer version", patched(8, "02"), SecureArchiveError(Case::unsupportedVersion, {}, 2)},
        {"999 iterations", patched(9, "e7030000"), invalid},
        {"2,000,001 iterations", patched(9, "81841e00"), invalid},
        {"no salt", patched(13, "0000"), invalid},
        {"1,025 bytes of salt", patched(13, "0104"), invalid},
        {"no manifest", patched(31, "0000000000000000"), invalid},
        {"huge manifest", patched(31, "ffffffffffffffff"), invalid},
        {"manifest shorter than a seal", patched(31, "1b00000000000000"), corrupt},
        {"cut manifest", intact.substr(0, manifestOffset + 40), invalid},
        {"altered salt", flipped(saltOffset), corrupt},
        {"altered manifest", flipped(manifestOffset + 20), corrupt},
        {"cut chunk", intact.substr(0, intact.size() - 1), invalid},
        {"altered last chunk", flipped(intact.size() - 100), corrupt},
        {"no JSON", forged([](const Manifest&) { return toBytes("{"); }), invalid},
        {"missing key", forged([](const Manifest&) { return toBytes(R"({"version":1})"); }), invalid},
        {"manifest version", edited([](Draft& safe) { safe.version = 2; }), invalid},
        {"no identifier", edited([](Draft& safe) { safe.archiveID = ""; }), invalid},
        {"no entries", edited([](Draft& safe) { safe.entries.clear(); }), invalid},
        {"traversal", edited([](Draft& safe) { safe.entries[3].path = "docs/../../x"; }),
         SecureArchiveError(Case::pathTraversal, "docs/../../x")},
        {"absolute path", edited([](Draft& safe) { safe.entries[3].path = "/x"; }),
         SecureArchiveError(Case::pathTraversal, "/x")},
        {"colliding paths", edited([](Draft& safe) { safe.entries[3].path = "A"; }), invalid},
        {"colliding identifiers", edited([](Draft& safe) { safe.entries[3].id = safe.entries[0].id; }), invalid},
        {"no parent", edited([](Draft& safe) { safe.entries[3].path = "lost/c"; }), invalid},
        {"file as a parent", edited([](Draft& safe) { safe.entries[3].path = "A/c"; }), invalid},
        {"composed and decomposed paths", edited([](Draft& safe) {
             safe.entries[0].path = "\u00E9";
             safe.entries[1].path = "e\u0301";
         }),
         invalid},
        {"file as a parent, composed the other way", edited([](Draft& safe) {
             safe.entries[0].path = "\u00C4";
             safe.entries[3].path = "a\u0308/c";
         }),
         invalid},
        {"folder with a size", edited([](Draft& safe) { safe.entries[2].size = 1; }), invalid},
        {"folder with chunks", edited([](Draft& safe) { safe.entries[1].kind = safe.entries[2].kind; }), invalid},
        {"huge size", edited([](Draft& safe) { safe.entries[0].size = largest; }), invalid},
        {"offset that wraps", edited([](Draft& safe) { safe.entries[1].chunks[0].offset = largest; }), invalid},
        {"overlap by a byte", edited([](Draft& safe) { --safe.entries[1].chunks[0].offset; }), invalid},
        {"skipped index", edited([](Draft& safe) { ++safe.entries[0].chunks[1].index; }), invalid},
        {"gap in the plaintext", edited([](Draft& safe) { ++safe.entries[0].chunks[1].plainOffset; }), invalid},
        {"short seal", edited([](Draft& safe) { --safe.entries[1].chunks[0].encryptedSize; }), invalid},
        {"renamed entry", edited([](Draft& safe) { safe.entries[1].path = "z"; }), corrupt},
        {"chunks of another Safe", edited([](Draft& safe) { safe.archiveID = "other"; }), corrupt},
        {"chunks swapped in a file",
         edited([](Draft& safe) { std::swap(safe.entries[0].chunks[0].offset, safe.entries[0].chunks[1].offset); }),
         corrupt},
        {"chunks swapped between files",
         edited([](Draft& safe) { std::swap(safe.entries[0].chunks[0].offset, safe.entries[1].chunks[0].offset); }),
         corrupt},
    };
    for (const auto& [name, bytes, expected] : table) {
        disk.write(safe, bytes);
        EXPECT_EQ(errorOf([&] { restore(); }), expected) << name;
        EXPECT_EQ(disk.tree("restored"), Tree{}) << name;
    }
}

TEST_F(SafeFormat, AnEnginesLimitsBindItsWritingAndItsReading) {
    for (SecureArchiveLimits tight : {SecureArchiveLimits{.maxManifestCombinedSize = 100},
                                      {.maxManifestEntryCount = 3},
                                      {.maxManifestChunkCount = 2}}) {
        tight.chunkSize = 1;  // clamped to 1,024
        tight.iterations = 1; // clamped to 1,000
        const SecureArchiveManager engine(files, scheduler, disk / "temporary", tight);
        EXPECT_EQ(errorOf([&] { return engine.listContents(safe, password); }).kind, Case::invalidArchive);
        EXPECT_EQ(errorOf([&] { engine.createArchive(put("source", {}), safe, password); }).kind,
                  Case::manifestTooLarge);
    }
    SecureArchiveManager(files, scheduler, disk / "temporary", {.chunkSize = 1025, .iterations = 1000})
        .createArchive(put("source", {}), safe, password);
    EXPECT_EQ(errorOf([&] { restore(); }).kind, Case::invalidArchive);
}

TEST_F(SafeFormat, AcceptsMovedChunksAndAFolderSpelledInAnotherCase) {
    std::string bytes = edited([](Draft& safe) {
        safe.entries[1].chunks[0].offset += 7;
        safe.entries[3].path = "DOCS/c";
    });
    disk.write(safe, bytes.insert(bytes.size() - 1024 - crypto::AesGcm::overhead, "padding"));
    EXPECT_EQ(contentsOfSafe(), disk.tree("source"));
}

TEST_F(SafeFormat, FindsTheFolderOfAnItemWhateverTheCaseAndCompositionOfEither) {
    disk.write(safe, edited([](Draft& safe) {
                   safe.entries[2].path = "\u00C9T\u00C9";
                   safe.entries[3].path = "e\u0301te\u0301/c";
               }));
    const auto listed = manager.listContents(safe, password).entries;
    EXPECT_THAT(listed, testing::Contains(SecureArchiveListedEntry{"e\u0301te\u0301/c", Kind::file, 0}));
}

TEST_F(SafeFormat, RefusesAWrongPasswordAndWhatIsNoPlainFile) {
    EXPECT_EQ(errorOf([&] { return manager.listContents(safe, "wrong"); }).kind, Case::wrongPasswordOrCorruptArchive);
    const Path link = disk.makeLink("link", "safes");
    EXPECT_EQ(errorOf([&] { manager.validateArchiveFile(link / "a.safe"); }),
              SecureArchiveError(Case::unsupportedFileType, link.native()));
    for (const Path& item : {disk.makeFifo("fifo"), disk / "safes", disk.makeLink("b.safe", safe)}) {
        EXPECT_EQ(errorOf([&] { manager.validateArchiveFile(item); }),
                  SecureArchiveError(Case::unsupportedFileType, item.native()));
    }
}

} // namespace
} // namespace parvex::safes
