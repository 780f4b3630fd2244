#include "ParvexPro/maintenance/ParvexProMigration.h"

#include "libs/crypto/FileDigest.h"
#include "libs/crypto/Sha256.h"
#include "libs/foundation/PropertyList.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"

#include <algorithm>
#include <limits>

namespace parvex::maintenance {
namespace {

constexpr std::string_view stateFileName = "ParvexPro.migration.v1.plist";

std::vector<std::string> listOrNothing(const FileSystem& files, const Path& folder) {
    try {
        return files.list(folder);
    } catch (const FileError&) {
        return {};
    }
}

void appendDigestEntries(std::vector<std::string>& entries, const FileSystem& files, const Path& folder,
                         const std::string& relativeFolder) {
    for (const std::string& name : listOrNothing(files, folder)) {
        const Path path = folder / name;
        const std::string relativePath = fmt::format("{}/{}", relativeFolder, name);
        const auto status = files.status(path);
        if (status && status->type == FileStatus::Type::folder) {
            appendDigestEntries(entries, files, path, relativePath);
        } else if (status && status->type == FileStatus::Type::regular) {
            const std::string digest = crypto::fileSha256Hex(files.openForReading(path, Links::refuseLast));
            entries.push_back(fmt::format("{}:{}", relativePath, digest));
        }
    }
}

} // namespace

platform::Logger ParvexProMigration::migrationLogger() const {
    return appLogger(systemLog, bundle, "parvex-migration");
}

std::optional<Path> ParvexProMigration::migrationStateDirectoryURL() const {
    const auto container = folders.groupContainer(appGroupIdentifier);
    return container ? std::optional(*container / familyFolderName / "Migration") : std::nullopt;
}

std::optional<Path> ParvexProMigration::exportedDefaultsURL() const {
    const auto folder = migrationStateDirectoryURL();
    return folder ? std::optional(*folder / "TollickPro.standard-defaults.plist") : std::nullopt;
}

ParvexProMigrationState ParvexProMigration::freshMigrationState() const {
    return {.transactionID = Uuid::random(), .updatedAt = clock.now()};
}

std::optional<ParvexProMigrationState> ParvexProMigration::loadMigrationState() const {
    const auto folder = migrationStateDirectoryURL();
    if (!folder) {
        return std::nullopt;
    }
    try {
        const Bytes data = files.read(*folder / stateFileName, std::numeric_limits<std::int64_t>::max());
        return coding::decode<ParvexProMigrationState>(plist::parse(data));
    } catch (const Error&) {
        return std::nullopt;
    }
}

void ParvexProMigration::removeLeftovers() const {
    if (const auto folder = migrationStateDirectoryURL()) {
        std::ignore = StagingFolder::sweep(files, *folder, AtomicWriteOptions().temporaryPrefix);
    }
}

void ParvexProMigration::saveMigrationState(ParvexProMigrationState state) const {
    const auto folder = migrationStateDirectoryURL();
    if (!folder) {
        return;
    }
    state.updatedAt = clock.now();
    try {
        files.createFolders(*folder, 0700);
        files.writeAtomically(*folder / stateFileName, plist::write(coding::encode(state), plist::Format::binary));
    } catch (const Error& error) {
        migrationLogger().error("state save failed: {}", platform::Private(error.what()));
    }
}

void ParvexProMigration::recordMigrationFailure(ParvexProMigrationState& state, const std::string& message) const {
    migrationLogger().error("migration failed: {}", platform::Private(message));
    state.errors.push_back(message);
    state.stage = Stage::failed;
    saveMigrationState(state);
}

std::string ParvexProMigration::folderContentDigest(const Path& folder) const {
    std::vector<std::string> entries;
    appendDigestEntries(entries, files, folder, "");
    std::ranges::stable_sort(entries, {}, [](const std::string& entry) { return text::composed(entry); });
    return crypto::sha256Hex(asBytes(text::joined(entries, "\n")));
}

std::optional<crypto::SecretBytes> ParvexProMigration::readKeychainItemData(std::string_view service,
                                                                            std::string_view account) const {
    auto lookup = keychain.read({std::string(service), std::string(account)});
    if (lookup.status == platform::KeychainStatus::itemNotFound) {
        return std::nullopt;
    }
    if (lookup.status != platform::KeychainStatus::success) {
        throw MigrationError(
            fmt::format("keychain read failed service={} status={}", service, static_cast<int>(lookup.status)));
    }
    return std::move(lookup.secret);
}

} // namespace parvex::maintenance
