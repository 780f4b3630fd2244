#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Defaults.h"
#include "platform/api/Scheduler.h"

#include <map>
#include <mutex>

namespace parvex::platform {

/// One domain as one property list. Saving merges just the keys that this process changed into the file, under a
/// lock, so that processes lose nothing of each other's. Nothing is created until there is something to store.
class LinuxDefaults final : public Defaults {
public:
    /// Changes are saved on `saveQueue`, which must have ended before this object does.
    LinuxDefaults(const FileSystem& files, Queue& saveQueue, Path file);
    ~LinuxDefaults() override;

    [[nodiscard]] std::optional<Value> value(std::string_view key) const override;
    /// Null removes the key.
    void set(std::string_view key, Value value) override;
    void remove(std::string_view key) override;
    void registerDefault(std::string_view key, Value value) override;
    [[nodiscard]] Value::Object storedValues() const override;
    void removeAll() override;
    bool synchronize() override;

private:
    using Values = std::map<std::string, Value, std::less<>>;

    /// What this process has done since it last saved.
    struct Changes {
        bool removesAll = false;
        Values values; ///< null for a key that was removed

        [[nodiscard]] bool isEmpty() const { return !removesAll && values.empty(); }
        [[nodiscard]] Values appliedTo(Values stored) const;
        void putAfter(Changes earlier);
    };

    [[nodiscard]] Values load() const;
    /// Gives what the file holds afterwards.
    [[nodiscard]] Values merge(const Changes& changes) const;
    void scheduleSave();

    const FileSystem& files_;
    Queue& saveQueue_;
    Path file_;
    std::mutex fileMutex_; ///< held while at the disk, so that readers need not wait for it

    mutable std::mutex mutex_;
    Values stored_; ///< with `unsaved_` applied
    Values registered_;
    Changes unsaved_;
    Timer saveTimer_;
};

} // namespace parvex::platform
