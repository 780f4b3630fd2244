#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Defaults.h"
#include "platform/api/Folders.h"

#include <map>

namespace parvex::finder {

/// Where a store reads and writes. The domains must outlive it.
struct FinderPreferenceSources {
    enum class Fallback { none, standardDefaults };

    /// The application's sources: the app group's domain, or the standard one when there is no such group.
    [[nodiscard]] static FinderPreferenceSources appGroup(platform::DefaultsSuites& suites,
                                                          const platform::Folders& folders,
                                                          std::string_view appGroupIdentifier, Fallback fallback,
                                                          std::vector<Path> mirroredFileURLs = {},
                                                          const std::vector<std::string>& mirroredSuiteNames = {});

    platform::Defaults& userDefaults;
    std::vector<platform::Defaults*> fallbackUserDefaults; ///< asked last, never written
    std::vector<platform::Defaults*> mirroredUserDefaults; ///< written, never asked
    std::vector<Path> fallbackFileURLs;                    ///< snapshot files; the first readable one answers
    bool fallbackFileURLsOverridePrimary = false;          ///< whether they are asked before `userDefaults`
    std::vector<Path> mirroredFileURLs;                    ///< where the snapshot is written
};

/// Finds a key's value among the sources. One of the wrong type or beyond a limit is passed over whole, and the next
/// source is asked. A snapshot file is decoded again only when it has changed.
class FinderPreferenceLookup {
public:
    FinderPreferenceLookup(const FileSystem& files, FinderPreferenceSources sources);

    [[nodiscard]] const FinderPreferenceSources& sources() const { return sources_; }

    [[nodiscard]] std::optional<bool> boolValue(std::string_view key) const;
    /// A stored number reads as its text.
    [[nodiscard]] std::optional<std::string> stringValue(std::string_view key) const;
    [[nodiscard]] std::optional<std::vector<std::string>> stringArrayValue(std::string_view key) const;
    [[nodiscard]] std::optional<Bytes> dataValue(std::string_view key) const;
    /// Only the entries that are texts within the limits.
    [[nodiscard]] std::optional<std::map<std::string, std::string>> dictionaryValue(std::string_view key) const;
    /// Of any type.
    [[nodiscard]] std::optional<Value> readableValue(std::string_view key) const;

private:
    struct FallbackSnapshotCacheEntry {
        std::optional<Date> modificationDate;
        std::uint64_t size = 0;
        Value snapshot; ///< the stored values by key; null when the file gave none
    };

    template <class Type>
    [[nodiscard]] std::optional<Type> first(std::string_view key, std::optional<Type> (*read)(const Value&)) const;
    [[nodiscard]] std::optional<Value> fallbackSnapshotValue(std::string_view key) const;
    [[nodiscard]] const Value& fallbackSnapshot(const Path& file) const;

    const FileSystem& files_;
    FinderPreferenceSources sources_;
    mutable std::map<Path, FallbackSnapshotCacheEntry> fallbackSnapshotCache_;
};

} // namespace parvex::finder
