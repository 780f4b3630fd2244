#pragma once

#include "ParvexPro/maintenance/MigrationState.h"
#include "libs/foundation/FileSystem.h"
#include "platform/api/Bundle.h"
#include "platform/api/Folders.h"
#include "platform/api/Keychain.h"
#include "platform/api/Scheduler.h"
#include "platform/api/SystemLog.h"

namespace parvex::maintenance {

/// Starts the new edition only to check what it was given.
inline constexpr std::string_view migrationVerifySwitch = "--parvex-migration-verify";

inline constexpr std::string_view legacyVaultKeychainService = "com.vellomarco.TollickPro.secure-pocket";
inline constexpr std::string_view newVaultKeychainService = "com.vellomarco.ParvexPro.secure-pocket";
inline constexpr std::string_view vaultKeychainAccount = "vault-master-key";

inline constexpr std::size_t maximumDefaultsPayloadBytes = 5'242'880;

/// Where the two editions meet: the record, the folders and the keychain. Each checks what the other wrote, so both
/// go through this. Cheap to copy; any thread.
struct ParvexProMigration {
    const platform::Bundle& bundle;
    const platform::Folders& folders;
    const FileSystem& files;
    const platform::Clock& clock;
    platform::Keychain& keychain;
    platform::SystemLog& systemLog;

    [[nodiscard]] bool isMigrator() const { return bundle.identifier() == legacyBundleIdentifier; }
    [[nodiscard]] bool isReceiver() const { return bundle.identifier() == newBundleIdentifier; }

    [[nodiscard]] platform::Logger migrationLogger() const;

    /// Nothing without an app-group container.
    [[nodiscard]] std::optional<Path> migrationStateDirectoryURL() const;
    [[nodiscard]] std::optional<Path> exportedDefaultsURL() const;
    [[nodiscard]] const Path& migrationBaseDirectoryURL() const { return folders.applicationSupport; }
    [[nodiscard]] Path legacyFolderURL() const { return migrationBaseDirectoryURL() / "TollickPro"; }
    [[nodiscard]] Path newFolderURL() const { return migrationBaseDirectoryURL() / "ParvexPro"; }
    [[nodiscard]] Path legacyVaultURL() const { return legacyFolderURL() / "SecurePocket"; }
    [[nodiscard]] Path newVaultURL() const { return newFolderURL() / "SecurePocket"; }
    [[nodiscard]] Path rollbackFolderURL() const { return newFolderURL() / "Rollback"; }

    [[nodiscard]] ParvexProMigrationState freshMigrationState() const;
    /// A damaged record counts as none.
    [[nodiscard]] std::optional<ParvexProMigrationState> loadMigrationState() const;
    /// A failure is only logged.
    void saveMigrationState(ParvexProMigrationState state) const;
    void recordMigrationFailure(ParvexProMigrationState& state, const std::string& message) const;
    /// Removes the temporaries that writes of the state folder's files left when a crash cut them short. Each side
    /// does this as it starts; a write under way, here or in the other edition, holds its temporary and keeps it.
    void removeLeftovers() const;

    /// Of the names and contents of the regular files below the folder. A missing folder is an empty one.
    [[nodiscard]] std::string folderContentDigest(const Path& folder) const;
    /// Nothing when there is no such item; a keychain that cannot tell throws.
    [[nodiscard]] std::optional<crypto::SecretBytes> readKeychainItemData(std::string_view service,
                                                                          std::string_view account) const;
};

} // namespace parvex::maintenance
