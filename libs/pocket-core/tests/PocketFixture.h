#pragma once

#include "libs/pocket-core/SecurePocketCryptoBox.h"
#include "platform/sim/SimulatedScheduler.h"
#include "tests/support/FaultySystemCalls.h"
#include "tests/support/SourcePath.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/Thrown.h"

#include <numeric>

#include <gmock/gmock.h>

namespace parvex::pocket {

using test::thrown;
using test::thrownKind;

/// A key of the 32 bytes that count up from `first`.
inline crypto::SecretBytes countingKey(std::uint8_t first) {
    crypto::SecretBytes key(32);
    std::iota(key.writable().begin(), key.writable().end(), first);
    return key;
}

/// Made by another writer: three files under `countingKey(0)`, with an envelope for `countingKey(32)`.
inline Path samplePackage() {
    SystemCalls calls;
    // The checkout may lie below a link, which an import would refuse.
    return FileSystem(calls).resolved(test::sourcePath("libs/pocket-core/tests/fixtures/sample.qnpocket"));
}

inline SecurePocketFolderEntry fileEntry(std::string path, std::int64_t byteCount, std::int64_t payloadIndex) {
    return {.relativePath = std::move(path), .byteCount = byteCount, .payloadIndex = payloadIndex};
}

class PocketFixture : public testing::Test {
protected:
    /// "a.txt" and "docs/b.txt", of equal size, and an empty folder.
    SecurePocketEncryptedItem sealTwoFiles() const {
        return box.sealReceivedPlaintext(twoFiles.manifest, twoFiles.payloads, key);
    }

    test::TemporaryFolder disk;
    test::FaultySystemCalls systemCalls;
    FileSystem files{systemCalls};
    platform::SimulatedScheduler scheduler;
    SecurePocketCryptoBox box{files, scheduler.clock()};
    const crypto::SecretBytes key = countingKey(0);
    const SecurePocketDecryptedItem twoFiles{
        .manifest = {.title = "Two",
                     .fileCount = 2,
                     .folderEntries = {fileEntry("a.txt", 3, 0),
                                       fileEntry("docs/b.txt", 3, 1),
                                       {.relativePath = "empty", .isDirectory = true}}},
        .payloads = {toBytes("one"), toBytes("two")},
    };
};

} // namespace parvex::pocket
