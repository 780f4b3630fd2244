#include "libs/crypto/Sha256.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/pocket-core/SecurePocketPackage.h"
#include "libs/pocket-storage/tests/VaultFixture.h"

namespace parvex::pocket {
namespace {

using enum SecurePocketCryptoError::Case;
using enum SecurePocketVaultStoreError::Case;
using testing::ElementsAre;
using VaultStoreTest = VaultFixture;

TEST_F(VaultStoreTest, LaysTheVaultOutOnFirstUseAndNeverRepairsTheIndex) {
    EXPECT_EQ(systemCalls.callCount(), 0);
    store.ensureVaultLayout();
    EXPECT_EQ(disk.tree("vault"), (test::Tree{{"Blobs/", ""},
                                              {"Incoming/", ""},
                                              {"Items/", ""},
                                              {"Packages/", ""},
                                              {"VaultIndex.json", R"({"records":[]})"}}));
    EXPECT_EQ(disk.permissions("vault/VaultIndex.json"), 0600);

    disk.write("vault/VaultIndex.json", "damaged");
    refusal<CodingError>([&] { return store.addNote("", "", Kind::note); });
    EXPECT_EQ(disk.read("vault/VaultIndex.json"), "damaged");
}

TEST_F(VaultStoreTest, RefusesLinksAndFilesInItsLayout) {
    const auto failure = [&](const char* root) {
        const auto error = thrown<SecurePocketCryptoError>([&] { return makeStore(disk / root).loadRecords(); });
        return std::pair(error.kind, Path(error.path));
    };
    const Path ancestor = disk.makeLink("link", disk.makeFolder("elsewhere"));
    const Path index = disk.makeLink("dangling/VaultIndex.json", disk / "elsewhere/index");
    const Path blobs = disk.write("blocked/Blobs");

    EXPECT_EQ(failure("link/vault"), std::pair(symbolicLinkUnsupported, ancestor));
    EXPECT_EQ(failure("dangling"), std::pair(symbolicLinkUnsupported, index));
    EXPECT_EQ(failure("blocked"), std::pair(unsupportedFileType, blobs));
    EXPECT_THAT(disk.list("elsewhere"), testing::IsEmpty());
}

TEST_F(VaultStoreTest, ListsTheLatestRecordOfEachIDNewestFirst) {
    const auto record = [&](std::uint8_t id, const char* name, Seconds age) {
        return SecurePocketVaultRecord{.id = {{id}}, .encryptedManifestRef = name, .updatedAt = scheduler.now() - age};
    };
    const std::vector stored{record(1, "replaced", 5s), record(2, "tied", 5s), record(1, "replacing", 5s),
                             record(3, "newest", 0s), record(3, "outdated", 9s)};
    disk.write("vault/VaultIndex.json",
               asText(json::write(Value::Object{{"records", coding::encode(stored)}}, pocketCoding)));
    EXPECT_THAT(store.loadRecords(), ElementsAre(stored[3], stored[2], stored[1]));
}

TEST_F(VaultStoreTest, NamesAndClassifiesWhatIsAdded) {
    const auto one = store.addFileItem(std::array{disk.write("Report.pdf", "secret")});
    const std::string id = one.id.text();
    EXPECT_EQ(one, (SecurePocketVaultRecord{one.id,
                                            Kind::file,
                                            id + "-manifest.bin",
                                            {id + "-payload-0000.bin"},
                                            scheduler.now(),
                                            scheduler.now(),
                                            SecurePocketRemoteState::localOnly}));
    EXPECT_EQ(store.decryptItem(one.id), (SecurePocketDecryptedItem{{.title = "Report.pdf",
                                                                     .originalFilename = "Report.pdf",
                                                                     .fileCount = 1,
                                                                     .folderEntries = {fileEntry("Report.pdf", 6, 0)}},
                                                                    {toBytes("secret")}}));
    EXPECT_EQ(disk.read("vault/Blobs/" + one.encryptedBlobRefs[0]),
              asText(store.loadEncryptedItem(one.id).encryptedPayloads[0].ciphertext));

    scheduler.advance(1s);
    EXPECT_EQ(store.addFileItem(std::array{disk.write("a"), disk.write("b")}).kind, Kind::folderBundle);
    scheduler.advance(1s);
    store.storeReceivedItem(twoFiles, Kind::sealedShareCopy);
    EXPECT_THAT(titles(store), ElementsAre("Two", "2 Files", "Report.pdf"));
    for (const auto& [name, contents] : disk.tree("vault")) {
        EXPECT_FALSE(text::contains(name + contents, "secret") || text::contains(name + contents, "Report")) << name;
    }
}

// An item of many short data and a long one, whose file is written in gathered short pieces and in long ones, opens
// with each file's own contents, and its file is the JSON text of the item.
TEST_F(VaultStoreTest, StoresAnItemOfShortAndLongDataAsItsJson) {
    std::map<std::string, std::string> contents{{"empty", ""}, {"large", std::string(300'000, 'l')}};
    for (int number = 0; number < 300; ++number) {
        contents[fmt::format("small {}", number)] = std::string(number, 's');
    }
    std::vector<Path> chosen;
    for (const auto& [name, text] : contents) {
        chosen.push_back(disk.write(name, text));
    }
    const Uuid id = store.addFileItem(chosen).id;

    const SecurePocketDecryptedItem opened = store.decryptItem(id);
    for (const SecurePocketFolderEntry& entry : opened.manifest.folderEntries) {
        EXPECT_EQ(asText(opened.payloads.at(entry.payloadIndex.value())), contents.at(entry.relativePath));
    }
    EXPECT_EQ(opened.manifest.folderEntries.size(), contents.size());
    EXPECT_EQ(disk.read(fmt::format("vault/Items/{}.json", id.text())),
              asText(json::encode(store.loadEncryptedItem(id), pocketCoding)));
}

// A chosen file costs opening it to read and its blob to write, three questions: what it is, of the folder that stays
// open for the selection, what the opened file is, and whether its blob's name is free; and one read, which ends where
// the opened file said it would. Both selections are many, which the disk takes alike.
TEST_F(VaultStoreTest, AsksEachChosenFileOnceFromItsOpenFolder) {
    constexpr int files = 20;
    std::vector<Path> chosen;
    for (int number = 0; number < 2 * files; ++number) {
        chosen.push_back(disk.write(fmt::format("deep/down/below/{}", number), "contents"));
    }
    store.ensureVaultLayout();
    const auto callsOfAdding = [&](std::span<const Path> selection) {
        systemCalls.reset();
        store.addFileItem(selection);
        return std::tuple(systemCalls.callCount("openAt"), systemCalls.callCount("statusAt"),
                          systemCalls.callCount("read"));
    };
    const auto [opensOfFew, questionsOfFew, readsOfFew] = callsOfAdding(std::span(chosen).first(files));
    const auto [opensOfMany, questionsOfMany, readsOfMany] = callsOfAdding(chosen);
    EXPECT_LE(opensOfMany - opensOfFew, 2 * files);
    EXPECT_LE(questionsOfMany - questionsOfFew, 3 * files);
    EXPECT_LE(readsOfMany - readsOfFew, files);
}

TEST_F(VaultStoreTest, RefusesABadSelection) {
    const auto add = [&](const std::vector<Path>& chosen) { return [this, chosen] { store.addFileItem(chosen); }; };
    EXPECT_EQ(refusal<StoreError>(add({})).kind, emptySelection);
    EXPECT_EQ(refusal<SecurePocketCryptoError>(add(std::vector<Path>(10'001))).kind, tooManyPayloads);
    EXPECT_EQ(refusal<SecurePocketCryptoError>(add({disk.makeFolder("folder")})).kind, directoryPayloadUnsupported);
    EXPECT_EQ(refusal<FileError>(add({disk / "missing"})).code, ENOENT);
    EXPECT_EQ(refusal<SecurePocketCryptoError>(add({disk.write("Notes.txt"), disk.write("folder/notes.TXT")})).path,
              "notes.TXT");
}

TEST_F(VaultStoreTest, SealsForAShareWithoutTouchingTheVault) {
    const auto item = store.sealFilesForShare(std::array{disk.write("a", "one")}, "Title", countingKey(9));
    EXPECT_EQ(box.openItem(item, countingKey(9)).manifest.title, "Title");
    EXPECT_FALSE(disk.exists("vault"));
}

TEST_F(VaultStoreTest, StoresOnlyWhatItCanReadBack) {
    const auto tight = makeStore(disk / "vault", {.maxVaultIndexBytes = 400, .maxItemFileBytes = 4000});
    const auto add = [&](std::size_t size) {
        return [&, size] { tight.addFileItem(std::array{disk.write("file", std::string(size, 'x'))}); };
    };
    tight.ensureVaultLayout();
    systemCalls.reset();
    EXPECT_EQ(refusal<StoreError>(add(2900)).limit, 4000);
    // Refused before anything is written.
    EXPECT_EQ(systemCalls.callCount("write"), 0);
    EXPECT_EQ(refusal<StoreError>(add(9000)).name, "file");
    EXPECT_THAT(disk.list("vault/Blobs"), testing::IsEmpty());
    EXPECT_THAT(disk.list("vault"), ElementsAre("Blobs", "Incoming", "Items", "Packages", "VaultIndex.json"));

    add(2000)();
    const StoreError full = refusal<StoreError>(add(1));
    EXPECT_EQ(std::tie(full.kind, full.name, full.limit), std::tuple(vaultMetadataTooLarge, "VaultIndex.json", 400));
    EXPECT_THAT(titles(tight), ElementsAre("file"));

    EXPECT_EQ(
        refusal<StoreError>([&] { return makeStore(disk / "vault", {.maxVaultIndexBytes = 9}).loadRecords(); }).kind,
        vaultMetadataTooLarge);
    EXPECT_EQ((VaultLimits{0, -1, 537'919'489, 1}.clamped()), VaultLimits{.maxItemFileBytes = 1});
}

TEST_F(VaultStoreTest, ReplacingAnItemRemovesItsStaleBlobs) {
    store.ensureVaultLayout();
    SecurePocketEncryptedItem item = sealTwoFiles();
    store.writeItem(item, Kind::file);
    item.encryptedPayloads.pop_back();
    const auto record = store.writeItem(item, Kind::file);

    EXPECT_THAT(store.loadRecords(), ElementsAre(record));
    EXPECT_THAT(disk.list("vault/Blobs"), ElementsAre(record.encryptedManifestRef, record.encryptedBlobRefs[0]));

    item.encryptedPayloads[0].id = "../escape";
    EXPECT_EQ(refusal<SecurePocketCryptoError>([&] { store.writeItem(item, Kind::file); }).kind, unsafeRelativePath);
}

TEST_F(VaultStoreTest, AnItemFileThatWasChangedDoesNotOpen) {
    const Uuid id = store.storeReceivedItem(twoFiles, Kind::file).id;
    SecurePocketEncryptedItem item = store.loadEncryptedItem(id);
    std::swap(item.encryptedPayloads[0], item.encryptedPayloads[1]);
    disk.write("vault/Items/" + id.text() + ".json", asText(json::encode(item, pocketCoding)));

    EXPECT_EQ(refusal<CipherError>([&] { return store.decryptItem(id); }).kind,
              CipherError::Case::authenticationFailure);
    EXPECT_EQ(store.decryptItemManifest(id), twoFiles.manifest);
}

TEST_F(VaultStoreTest, ImportsAnotherWritersPackage) {
    const auto record = store.importPackageFile(samplePackage(), Kind::sealedShareCopy);
    const auto [manifest, payloads] = store.decryptItem(record.id);
    std::map<std::string, std::string> sums;
    for (const SecurePocketFolderEntry& entry : manifest.folderEntries) {
        sums[entry.relativePath] = crypto::sha256Hex(payloads.at(entry.payloadIndex.value()));
    }

    EXPECT_EQ(record.id.text(), "E4711982-9AC2-498B-AA04-3A7E1E6202F7");
    EXPECT_EQ(manifest.title, "3 Files");
    EXPECT_EQ(sums, (decltype(sums){
                        {"Grüße 日本語.txt", "61aed843b0e832d65c527b1980e4a00bd7c890fb978b8b220877aa8988fecf4b"},
                        {"bytes.bin", "785b0751fc2c53dc14a4ce3d800e69ef9ce1009eb327ccf458afe09c242c26c9"},
                        {"empty.dat", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                    }));
}

TEST_F(VaultStoreTest, ImportsNothingThatIsDamagedForeignOrTooLarge) {
    const std::string sample = test::readFile(samplePackage());
    const auto importWith = [&](std::string_view piece, std::string_view replacement) {
        const Path file = disk.write("changed.qnpocket", text::replacingAll(sample, piece, replacement));
        return [this, file] { store.importPackageFile(file, Kind::file); };
    };
    EXPECT_EQ(refusal<StoreError>(importWith("E4711982", "E4711983")).kind, packageCannotBeOpened);
    EXPECT_EQ(refusal<StoreError>(importWith("S8Hos", "S8Hot")).kind, packageCannotBeOpened);
    EXPECT_EQ(refusal<SecurePocketPackageError>(importWith("QNPocket", "Other")).kind,
              SecurePocketPackageError::Case::invalidMagic);
    EXPECT_EQ(refusal<SecurePocketCryptoError>([&] {
                  store.importPackageFile(disk.makeLink("link", samplePackage()), Kind::file);
              }).kind,
              symbolicLinkUnsupported);

    const Path foreign =
        disk.write("foreign.qnpocket",
                   asText(SecurePocketPackageCodec::encodePackage(
                       SecurePocketPackageCodec::makePackage(box.sealNote("", "", countingKey(1)), scheduler.now()))));
    EXPECT_EQ(refusal<StoreError>([&] { store.importPackageFile(foreign, Kind::file); }).kind, packageCannotBeOpened);

    const auto tight = makeStore(disk / "vault", {.maxImportedPackageBytes = 9});
    const StoreError large = refusal<StoreError>([&] { tight.importPackageFile(samplePackage(), Kind::file); });
    EXPECT_EQ(std::tie(large.kind, large.byteCount), std::tuple(packageTooLarge, std::ssize(sample)));
}

TEST_F(VaultStoreTest, AnExportedItemReplacesItselfOnImport) {
    const Uuid id = store.storeReceivedItem(twoFiles, Kind::file).id;
    scheduler.advance(60s);
    store.exportPackage(id, disk / "new/item.qnpocket");
    const auto record = store.importPackageFile(disk / "new/item.qnpocket", Kind::sealedShareCopy);

    EXPECT_EQ(record.createdAt, scheduler.now());
    EXPECT_THAT(store.loadRecords(), ElementsAre(record));
    EXPECT_EQ(store.decryptItem(id), twoFiles);

    const auto exportTo = [&](const Path& file) {
        return thrownKind<SecurePocketCryptoError>([&] { store.exportPackage(id, file); });
    };
    EXPECT_EQ(exportTo(disk / "new"), unsupportedFileType);
    EXPECT_EQ(exportTo(disk / "new/item.qnpocket/below"), unsupportedFileType);
    EXPECT_EQ(exportTo(disk.makeLink("link", disk / "target")), symbolicLinkUnsupported);
    EXPECT_EQ(refusal<StoreError>([&] { store.exportPackage({}, disk / "target"); }).kind, missingItem);
    EXPECT_FALSE(disk.exists("target"));
}

TEST_F(VaultStoreTest, DeletingRemovesTheItemsOwnFilesAndNoOthers) {
    store.ensureVaultLayout();
    const test::Tree empty = disk.tree("vault");
    const auto record = store.storeReceivedItem(twoFiles, Kind::file);
    disk.remove("vault/Blobs/" + record.encryptedBlobRefs[0]);
    disk.remove("vault/Blobs/" + record.encryptedBlobRefs[1]);
    disk.makeLink("vault/Blobs/" + record.encryptedBlobRefs[1], disk.write("outside"));
    disk.write("vault/VaultIndex.json",
               text::replacingAll(disk.read("vault/VaultIndex.json"), record.encryptedBlobRefs[0], "../../outside"));

    store.deleteItem(record.id);
    EXPECT_EQ(disk.tree("vault"), empty);
    EXPECT_TRUE(disk.exists("outside"));
    EXPECT_EQ(refusal<StoreError>([&] { store.deleteItem(record.id); }).id, record.id);
}

} // namespace
} // namespace parvex::pocket
