#include "ParvexPro/maintenance/UpgradeReceiver.h"

#include "libs/crypto/Sha256.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/PropertyList.h"
#include "libs/pocket-storage/ApplicationVault.h"

#include <algorithm>
#include <cstdlib>

namespace parvex::maintenance {
namespace {

constexpr std::int64_t launchesUntilPurge = 3;

/// The exported settings, when they are the ones that the record vouches for.
std::optional<Bytes> verifiedDefaultsPayload(const ParvexProMigration& migration,
                                             const ParvexProMigrationState& state) {
    const auto file = migration.exportedDefaultsURL();
    const auto payload = file ? migration.files.tryRead(*file, maximumDefaultsPayloadBytes) : std::nullopt;
    return payload && crypto::sha256Hex(*payload) == state.defaultsPayloadDigest ? payload : std::nullopt;
}

void probeVaultWithNewKey(const ParvexProMigration& migration) {
    const auto store = pocket::makeVaultStore(migration.bundle, migration.folders, migration.files, migration.keychain,
                                              migration.clock);
    if (const auto records = store.loadRecords(); !records.empty()) {
        std::ignore = store.decryptItem(records.front().id);
    }
}

void verifyReceivedState(const ParvexProMigration& migration, const ParvexProMigrationState& state) {
    if (state.defaultsPayloadDigest && !verifiedDefaultsPayload(migration, state)) {
        throw MigrationError("defaults payload digest mismatch");
    }
    if (!state.securePocketDigest) {
        return;
    }
    if (migration.folderContentDigest(migration.newVaultURL()) != state.securePocketDigest) {
        throw MigrationError("SecurePocket digest mismatch");
    }
    // The probe would make a new key in place of a missing one.
    if (!migration.readKeychainItemData(newVaultKeychainService, vaultKeychainAccount)) {
        throw MigrationError("vault key missing under new service");
    }
    probeVaultWithNewKey(migration);
}

std::optional<Value::Object> parseSettings(ByteView payload) {
    try {
        Value settings = plist::parse(payload);
        auto* members = settings.as<Value::Object>();
        return members != nullptr ? std::optional(std::move(*members)) : std::nullopt;
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

ReceivedSettings importLegacyDefaults(const ParvexProMigration& migration, const ParvexProMigrationState& state,
                                      platform::Defaults& defaults) {
    const auto payload = state.cleanLaunchCount == 0 ? verifiedDefaultsPayload(migration, state) : std::nullopt;
    const auto settings = payload ? parseSettings(*payload) : std::nullopt;
    if (!settings) {
        return ReceivedSettings::unchanged;
    }
    int count = 0;
    for (const auto& [key, value] : *settings) {
        if (!defaults.value(key)) {
            defaults.set(key, value);
            ++count;
        }
    }
    // There is no second import, so they must be on disk before this launch is counted.
    defaults.synchronize();
    migration.files.tryRemove(*migration.exportedDefaultsURL());
    migration.migrationLogger().notice("receiver: imported {} legacy default keys", count);
    return ReceivedSettings::imported;
}

/// The recorded rollback copy, when it lies in the rollback folder. Any program of the app group can write the
/// record, so its path is not taken on trust.
std::optional<Path> quarantinedBundle(const ParvexProMigration& migration, const ParvexProMigrationState& state) {
    if (!state.quarantinedBundlePath) {
        return std::nullopt;
    }
    const Path path = standardized(*state.quarantinedBundlePath);
    if (!isInside(path, migration.rollbackFolderURL()) ||
        migration.files.firstSymbolicLinkInPath(path, FileSystem::LastComponent::excluded)) {
        return std::nullopt;
    }
    return path;
}

/// The legacy edition records where its bundle goes before it moves it there, to a name that nothing held. When a
/// crash came between the move and the save of the next stage, the bundle is found there, and the step is done.
bool wasQuarantinedBeforeACrash(const ParvexProMigration& migration, const ParvexProMigrationState& state) {
    const auto path = state.stage == Stage::cleanedUp ? quarantinedBundle(migration, state) : std::nullopt;
    return path && migration.files.typeOf(*path) == FileStatus::Type::folder;
}

/// The legacy edition that an update left as a link goes as the version that the link leads to, and then the link; a
/// crash between the two leaves the link, leading nowhere, where it stood beside the new edition.
void removeLegacyLinkLeftByACrash(const ParvexProMigration& migration, const ParvexProMigrationState& state) {
    const auto rolledBack = quarantinedBundle(migration, state);
    if (!rolledBack) {
        return;
    }
    std::string name = lastComponent(*rolledBack);
    // A second rollback copy is named by its attempt in front of the bundle's name.
    if (const std::string attempt = state.transactionID.text() + "-"; name.starts_with(attempt)) {
        name.erase(0, attempt.size());
    }
    const FileSystem& files = migration.files;
    const Path link = parentFolder(migration.bundle.path) / name;
    if (const auto version = files.linkedVersion(link); version && !files.typeOf(*version)) {
        files.tryRemove(link);
    }
}

void purgeRollbackQuarantine(const ParvexProMigration& migration, ParvexProMigrationState& state) {
    const auto path = quarantinedBundle(migration, state);
    if (!path) {
        return;
    }
    migration.files.tryRemove(*path);
    state.quarantinedBundlePath.reset();
    migration.migrationLogger().notice("receiver: purged rollback quarantine");
}

} // namespace

std::optional<int> runReceiverVerificationIfRequested(const ParvexProMigration& migration,
                                                      std::span<const std::string> arguments) {
    if (!migration.isReceiver() || std::ranges::find(arguments, migrationVerifySwitch) == arguments.end()) {
        return std::nullopt;
    }
    auto state = migration.loadMigrationState().value_or(migration.freshMigrationState());
    try {
        verifyReceivedState(migration, state);
    } catch (const Error& error) {
        migration.recordMigrationFailure(state, fmt::format("receiver verification: {}", error.what()));
        return EXIT_FAILURE;
    }
    state.stage = Stage::handshakeVerified;
    migration.saveMigrationState(state);
    migration.migrationLogger().notice("receiver: handshake verified");
    return EXIT_SUCCESS;
}

ReceivedSettings runReceiverLaunchStep(const ParvexProMigration& migration, platform::Defaults& defaults) {
    if (!migration.isReceiver()) {
        return ReceivedSettings::unchanged;
    }
    migration.removeLeftovers();
    auto state = migration.loadMigrationState();
    if (state && wasQuarantinedBeforeACrash(migration, *state)) {
        removeLegacyLinkLeftByACrash(migration, *state);
        state->stage = Stage::quarantined;
    }
    if (!state || state->stage != Stage::quarantined) {
        return ReceivedSettings::unchanged;
    }
    const ReceivedSettings settings = importLegacyDefaults(migration, *state, defaults);
    state->cleanLaunchCount = saturatedSum(state->cleanLaunchCount, 1);
    if (state->cleanLaunchCount >= launchesUntilPurge) {
        purgeRollbackQuarantine(migration, *state);
        state->stage = Stage::completed;
    }
    migration.saveMigrationState(*state);
    return settings;
}

} // namespace parvex::maintenance
