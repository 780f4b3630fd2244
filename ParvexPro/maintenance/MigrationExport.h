#pragma once

#include "ParvexPro/maintenance/ParvexProMigration.h"
#include "platform/api/Defaults.h"

namespace parvex::maintenance {

/// Copies a tree so that its final name never shows half a copy, whatever happens meanwhile.
/// What the private folders of `copyAtomically` are named by.
constexpr std::string_view upgradeStagingPrefix = ".parvex-upgrade";

void copyAtomically(const FileSystem& files, const Path& source, const Path& destination);

/// Copies the legacy edition's settings, folder and keychain items to the new edition's names, and notes their digests
/// in the record. It removes nothing, and may be run again.
void exportState(const ParvexProMigration& migration, const platform::Defaults& legacyDefaults,
                 ParvexProMigrationState& state);

} // namespace parvex::maintenance
