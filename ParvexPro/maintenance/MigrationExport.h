#pragma once

#include "ParvexPro/maintenance/ParvexProMigration.h"
#include "platform/api/Defaults.h"

namespace parvex::maintenance {

/// What the private folders of `copyAtomically` are named by.
constexpr std::string_view upgradeStagingPrefix = ".parvex-upgrade";

/// How a finished copy takes the destination's name: as itself, or, as an application is installed, as the version
/// that a link there leads to, which an update then replaces by one rename on any volume.
enum class Placement { folder, link };

/// Copies a tree so that its final name never shows half a copy, whatever happens meanwhile. An item at the
/// destination is never replaced.
void copyAtomically(const FileSystem& files, const Path& source, const Path& destination,
                    Placement placement = Placement::folder);

/// Copies the legacy edition's settings, folder and keychain items to the new edition's names, and notes their digests
/// in the record. It removes nothing, and may be run again.
void exportState(const ParvexProMigration& migration, const platform::Defaults& legacyDefaults,
                 ParvexProMigrationState& state);

} // namespace parvex::maintenance
