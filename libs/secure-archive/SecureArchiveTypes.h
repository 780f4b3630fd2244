#pragma once

#include "libs/foundation/Enum.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace parvex::safes {

/// An item that was left out of a Safe.
struct SecureArchiveWarning {
    static constexpr std::string_view skippedSymbolicLink = "Skipped symbolic link";
    static constexpr std::string_view skippedUnsupportedItem = "Skipped unsupported item";

    std::string path; ///< inside the Safe
    std::string message;

    bool operator==(const SecureArchiveWarning&) const = default;
};

struct SecureArchiveProgress {
    std::int64_t completedUnitCount = 0;
    std::int64_t totalUnitCount = 0;
    std::optional<std::string> currentPath;
    std::optional<SecureArchiveWarning> warning;

    bool operator==(const SecureArchiveProgress&) const = default;
};

/// May be empty. Called on the operation's thread; what it throws ends the operation and comes back unchanged.
using ProgressCallback = std::function<void(const SecureArchiveProgress&)>;

/// What a restore does where an item already exists.
enum class SecureArchiveConflictPolicy { fail, replace, keepBoth };

enum class SecureArchiveListedEntryKind { directory, file };

constexpr auto rawValues(SecureArchiveListedEntryKind) {
    using enum SecureArchiveListedEntryKind;
    return std::to_array<RawValue<SecureArchiveListedEntryKind>>({{directory, "directory"}, {file, "file"}});
}

struct SecureArchiveListedEntry {
    std::string path;
    SecureArchiveListedEntryKind kind = SecureArchiveListedEntryKind::file;
    std::uint64_t size = 0;

    bool operator==(const SecureArchiveListedEntry&) const = default;
};

struct SecureArchiveContents {
    std::vector<SecureArchiveListedEntry> entries;

    bool operator==(const SecureArchiveContents&) const = default;
};

/// Paths inside an archive; a folder stands for everything below it.
using PathSelection = std::set<std::string>;

} // namespace parvex::safes
