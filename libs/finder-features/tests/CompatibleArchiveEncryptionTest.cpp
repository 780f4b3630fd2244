#include "libs/finder-features/CompatibleArchiveEncryption.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using namespace std::string_literals;

std::string littleEndian(std::uint64_t value, std::size_t size) {
    std::string bytes;
    for (; size > 0; --size, value >>= 8) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string sevenZip(const std::string& header, std::uint64_t size, std::uint64_t offset = 0) {
    return "7z\xBC\xAF\x27\x1C"s + std::string(6, '\0') + littleEndian(offset, 8) + littleEndian(size, 8) +
           std::string(4, '\0') + header;
}

std::string zipEntry(unsigned flags, std::size_t nameLength = 0) {
    return "PK\x01\x02...."s + littleEndian(flags, 2) + std::string(18, '.') + littleEndian(nameLength, 6) +
           std::string(12, '.');
}

std::string zip(const std::string& entries, std::size_t count, std::uint64_t offset = 0, unsigned disk = 0) {
    return entries + "PK\x05\x06" + littleEndian(disk, 4) + littleEndian(count, 2) + littleEndian(count, 2) +
           littleEndian(entries.size(), 4) + littleEndian(offset, 4) + littleEndian(2, 2) + "hi";
}

class CompatibleArchiveEncryptionTest : public testing::Test {
protected:
    Path archive(const std::string& name, const std::vector<std::string>& options, int fileCount) const {
        std::vector<std::string> command{"7zz", "a", machine.disk / name};
        command.insert(command.end(), options.begin(), options.end());
        for (int index = 0; index < fileCount; ++index) {
            command.push_back(machine.disk.write(fmt::format("files/document number {}.txt", index), "contents"));
        }
        EXPECT_EQ(test::ChildProcess(command).wait(), 0);
        return machine.disk / name;
    }

    std::optional<bool> probe(const Path& file) const {
        return CompatibleArchiveEncryption::isEncrypted(machine.files, file);
    }

    test::SimulatedMachine machine;
};

TEST_F(CompatibleArchiveEncryptionTest, AgreesWithArchivesOfTheRealTool) {
    const std::vector<std::tuple<std::string, std::vector<std::string>, bool>> rows{
        {"plain.7z", {}, false},
        {"plain-raw-header.7Z", {"-t7z", "-mhc=off"}, false},
        {"contents.7z", {"-psecret"}, true},
        {"contents-raw-header.7z", {"-psecret", "-mhc=off"}, true},
        {"headers.7z", {"-psecret", "-mhe=on"}, true},
        {"plain.Zip", {"-tzip"}, false},
        {"classic.zip", {"-psecret"}, true},
        {"aes.zip", {"-psecret", "-mem=AES256"}, true},
    };
    for (const int fileCount : {1, 5}) {
        for (const auto& [name, options, expected] : rows) {
            EXPECT_EQ(probe(archive(std::to_string(fileCount) + name, options, fileCount)), expected) << name;
        }
    }
    EXPECT_EQ(probe(archive("header-of-many-chunks.7z", {}, 1500)), false);
}

TEST_F(CompatibleArchiveEncryptionTest, ACompressedHeaderThatCannotBeUnpackedGivesNoAnswer) {
    const std::string intact = test::readFile(archive("a.7z", {"-psecret"}, 5));
    const auto headerStart = 32 + readLittleEndian<std::uint64_t>(asBytes(intact).subspan(12));
    ASSERT_EQ(intact[headerStart], '\x17');

    std::string wiped = intact;
    std::fill(wiped.begin() + 32, wiped.begin() + headerStart, '\xFF');
    EXPECT_EQ(probe(machine.disk.write("wiped.7z", wiped)), std::nullopt);

    for (std::size_t size = 1; size < 20; ++size) {
        std::string cut = intact;
        cut.replace(20, 8, littleEndian(size, 8));
        EXPECT_EQ(probe(machine.disk.write("cut.7z", cut)), std::nullopt) << size;
    }
}

TEST_F(CompatibleArchiveEncryptionTest, JudgesHandMadeStructures) {
    const std::string acrossChunks = std::string(65'534, '\x01') + "\x06\xF1\x07\x01";
    const std::vector<std::tuple<std::string, std::string, std::optional<bool>>> rows{
        {"across.7z", sevenZip(acrossChunks, acrossChunks.size()), true},
        {"beyond.7z", sevenZip(acrossChunks, acrossChunks.size() - 1), false},
        {"empty-header.7z", sevenZip("", 0), std::nullopt},
        {"huge-header.7z", sevenZip(acrossChunks, 67'108'865), std::nullopt},
        {"short-header.7z", sevenZip("\x01", 2), std::nullopt},
        {"wrapping-offset.7z", sevenZip("\x01", 1, ~0ULL), std::nullopt},
        {"far-offset.7z", sevenZip("\x01", 1, 1ULL << 63), std::nullopt},
        {"short.7z", "7z", std::nullopt},
        {"second.zip", zip(zipEntry(0) + zipEntry(1), 2), true},
        {"none.zip", zip("", 0), false},
        {"trailing.zip", zip(zipEntry(0), 1) + "x", std::nullopt},
        {"miscounted.zip", zip(zipEntry(0), 2), std::nullopt},
        {"long-name.zip", zip(zipEntry(0, 1), 1), std::nullopt},
        {"zip64.zip", zip(zipEntry(1), 1, 0xFFFF'FFFF), std::nullopt},
        {"disks.zip", zip(zipEntry(1), 1, 0, 1), std::nullopt},
        {"largest.zip", zip(zipEntry(1) + std::string(4'194'304 - 46, '.'), 1), true},
        {"too-large.zip", zip(zipEntry(1) + std::string(4'194'305 - 46, '.'), 1), std::nullopt},
        {"cut-record.zip", "PK\x05\x06", std::nullopt},
        {"empty.zip", "", std::nullopt},
        {"other.rar", zip(zipEntry(1), 1), std::nullopt},
    };
    for (const auto& [name, contents, expected] : rows) {
        EXPECT_EQ(probe(machine.disk.write(name, contents)), expected) << name;
    }
    EXPECT_EQ(probe(machine.disk.makeLink("link", machine.disk.path()) / "second.zip"), std::nullopt);
    EXPECT_EQ(probe(machine.disk.makeFolder("folder.zip")), std::nullopt);
    EXPECT_EQ(probe(machine.disk.makeFifo("fifo.7z")), std::nullopt);
}

} // namespace
} // namespace parvex::finder
