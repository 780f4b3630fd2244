#include "ParvexPro/maintenance/MigrationExport.h"

#include "libs/crypto/Sha256.h"
#include "libs/foundation/PropertyList.h"
#include "libs/pocket-storage/VaultFolder.h"

namespace parvex::maintenance {
namespace {

using platform::KeychainStatus;

enum class ExistingItem { replace, keep };

void exportDefaults(const ParvexProMigration& migration, const platform::Defaults& defaults,
                    ParvexProMigrationState& state) {
    const auto file = migration.exportedDefaultsURL();
    if (!file) {
        return;
    }
    const Bytes payload = plist::write(defaults.storedValues(), plist::Format::binary);
    if (payload.size() > maximumDefaultsPayloadBytes) {
        throw MigrationError(fmt::format("defaults payload too large ({} bytes)", payload.size()));
    }
    migration.files.createFolders(parentFolder(*file), 0700);
    migration.files.writeAtomically(*file, payload);
    state.defaultsPayloadDigest = crypto::sha256Hex(payload);
}

void exportFolder(const ParvexProMigration& migration, ParvexProMigrationState& state) {
    const FileSystem& files = migration.files;
    if (!files.exists(migration.legacyFolderURL())) {
        return;
    }
    if (!files.exists(migration.newFolderURL())) {
        copyAtomically(files, files.resolved(migration.legacyFolderURL()), migration.newFolderURL());
    }
    if (!files.exists(migration.legacyVaultURL())) {
        return;
    }
    const std::string digest = migration.folderContentDigest(migration.legacyVaultURL());
    if (digest != migration.folderContentDigest(migration.newVaultURL())) {
        throw MigrationError("SecurePocket copy digest mismatch");
    }
    state.securePocketDigest = digest;
}

bool mayHoldItems(const FileSystem& files, const Path& vault) {
    try {
        return files.exists(vault) && !pocket::VaultFolder(files, vault, {}).readIndex().empty();
    } catch (const Error&) {
        // An index can be mended; a key that was overwritten cannot.
        return true;
    }
}

void copyKeychainItem(const ParvexProMigration& migration, std::string_view fromService, std::string_view toService,
                      std::string_view account, ExistingItem existing) {
    const auto secret = migration.readKeychainItemData(fromService, account);
    if (!secret) {
        return;
    }
    const auto require = [&](std::string_view operation, KeychainStatus status) {
        if (status != KeychainStatus::success) {
            throw MigrationError(
                fmt::format("keychain {} failed service={} status={}", operation, toService, static_cast<int>(status)));
        }
    };
    const platform::KeychainItem item{std::string(toService), std::string(account)};
    if (const auto status = migration.keychain.add(item, secret->view()); status != KeychainStatus::duplicateItem) {
        require("add", status);
    } else if (existing == ExistingItem::replace) {
        require("update", migration.keychain.update(item, secret->view()));
    }
}

std::string treskService(std::string_view vaultService) {
    return fmt::format("{}.tresk", vaultService);
}

} // namespace

void copyAtomically(const FileSystem& files, const Path& source, const Path& destination, Placement placement) {
    const Path folder = parentFolder(destination);
    files.createFolders(folder);
    const StagingFolder staging(files, folder, upgradeStagingPrefix);
    const Path copy = staging.path() / lastComponent(destination);
    files.copy(source, copy);
    files.syncVolume(copy);
    if (placement == Placement::link) {
        files.replaceByLink(destination, copy, FileSystem::ExistingTarget::refuse);
    } else {
        files.move(copy, destination);
    }
}

void exportState(const ParvexProMigration& migration, const platform::Defaults& legacyDefaults,
                 ParvexProMigrationState& state) {
    exportDefaults(migration, legacyDefaults, state);
    exportFolder(migration, state);

    // Items that the new edition sealed by itself open with its own key only.
    const bool hasOwnVault = !state.securePocketDigest && mayHoldItems(migration.files, migration.newVaultURL());
    copyKeychainItem(migration, legacyVaultKeychainService, newVaultKeychainService, vaultKeychainAccount,
                     hasOwnVault ? ExistingItem::keep : ExistingItem::replace);
    copyKeychainItem(migration, treskService(legacyVaultKeychainService), treskService(newVaultKeychainService),
                     "tresk-auth-token", ExistingItem::replace);
}

} // namespace parvex::maintenance
