#pragma once

#include "libs/secure-archive/SecureArchiveConstants.h"
#include "libs/secure-archive/SecureArchiveManifest.h"
#include "libs/secure-archive/SecureArchiveTypes.h"
#include "libs/secure-archive/SourceScan.h"
#include "platform/api/Scheduler.h"

namespace parvex::safes {

/// Seals the sources into a new Safe under fresh keys. It is built in a hidden folder on the destination's volume and
/// reaches the destination, complete and synced, in one rename. It does so only if it holds all the former entries.
/// The chunks are sealed on the scheduler's background jobs.
void writeArchive(const FileSystem& files, platform::Scheduler& scheduler, const SecureArchiveLimits& limits,
                  std::span<const NamedSource> sources, const Path& destination, std::string_view password,
                  const ProgressCallback& progress, const SecureArchiveManifest* former = nullptr);

} // namespace parvex::safes
