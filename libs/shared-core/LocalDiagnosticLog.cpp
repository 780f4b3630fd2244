#include "libs/shared-core/LocalDiagnosticLog.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Sanitizers.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

namespace parvex {
namespace {

constexpr std::size_t timeStampSize = std::string_view("2026-03-01 09:30:00.000 +0000").size();
constexpr unsigned filePermissions = 0600;
constexpr unsigned folderPermissions = 0700;

std::size_t atLeastZero(std::int64_t limit) {
    return std::max<std::int64_t>(limit, 0);
}

} // namespace

/// The entries, and the file that carries them from one launch to the next. Only on the log's queue.
///
/// A line is appended in constant time. The file is rewritten only when it has gathered as many dropped lines as
/// there may be entries or would pass its size, and is then left with room for many more appends.
class LocalDiagnosticLog::Store {
public:
    Store(FileSystem& files, Path path, const Configuration& configuration)
        : files_(files),
          path_(std::move(path)),
          linePrefix_(configuration.linePrefix),
          limits_{atLeastZero(configuration.maximumEntries), atLeastZero(configuration.maximumMessageCharacters),
                  atLeastZero(configuration.maximumFileBytes)} {}

    void add(Date date, std::string_view message) {
        loadOnce();
        const std::string line =
            fmt::format("{} {} {}", logTimeStamp(date), linePrefix_, singleLine(message, limits_.messageCharacters));
        remember({date, line});
        try {
            if (!tryAppend(line + '\n')) {
                rewrite();
            }
        } catch (const FileError&) {
            // The entry stays in memory, and is saved with the next one that can be.
            onDisk_.reset();
        }
    }

    std::vector<std::string> linesSince(Date earliest) {
        loadOnce();
        std::vector<std::string> lines;
        for (const Entry& entry : entries_) {
            if (entry.date >= earliest) {
                lines.push_back(entry.line);
            }
        }
        return lines;
    }

private:
    struct Limits {
        std::size_t entries;
        std::size_t messageCharacters;
        std::size_t fileBytes;
    };

    struct Entry {
        Date date;
        std::string line;
    };

    struct Extent {
        std::size_t lines;
        std::size_t bytes;
    };

    void remember(Entry entry) {
        entries_.push_back(std::move(entry));
        if (entries_.size() > limits_.entries) {
            entries_.pop_front();
        }
    }

    void loadOnce() {
        if (std::exchange(isLoaded_, true)) {
            return;
        }
        try {
            File file = files_.openForReading(path_);
            const std::uint64_t size = file.status().size;
            file.seek(size - std::min<std::uint64_t>(size, limits_.fileBytes));
            load(asText(file.readUpTo(limits_.fileBytes)));
        } catch (const FileError&) {
            // A log that cannot be read starts empty.
        }
    }

    void load(std::string_view contents) {
        const auto lines = text::split(contents, '\n', text::EmptyPieces::drop);
        for (auto line = lines.rbegin(); line != lines.rend() && entries_.size() < limits_.entries; ++line) {
            const auto date = parseLogTimeStamp(line->substr(0, timeStampSize));
            if (date && text::isValidUtf8(*line) && !containsControlOrNewlineCharacters(*line)) {
                entries_.push_front({*date, std::string(*line)});
            }
        }
        // After a torn last line, an append would run on from it.
        if (contents.ends_with('\n')) {
            onDisk_ = {lines.size(), contents.size()};
        }
    }

    bool tryAppend(std::string_view line) {
        if (!onDisk_ || onDisk_->lines / 2 >= limits_.entries || onDisk_->bytes + line.size() > limits_.fileBytes) {
            return false;
        }
        const auto found = files_.status(path_);
        if (!found || found->size != onDisk_->bytes || found->permissions != filePermissions) {
            return false;
        }
        File file = files_.openForWriting(path_, filePermissions, Links::refuse);
        file.seek(onDisk_->bytes);
        file.write(asBytes(line));
        file.close();
        onDisk_ = {onDisk_->lines + 1, onDisk_->bytes + line.size()};
        return true;
    }

    void rewrite() {
        if (const auto link = files_.firstSymbolicLinkInPath(path_)) {
            throw FileError(FileError::Case::symbolicLink, *link);
        }
        const std::size_t count = countOfEntriesToSave();
        std::string contents;
        for (auto entry = entries_.end() - count; entry != entries_.end(); ++entry) {
            contents += entry->line;
            contents += '\n';
        }
        files_.createFolders(parentFolder(path_), folderPermissions, Links::refuse);
        files_.writeAtomically(path_, asBytes(contents), {.permissions = filePermissions});
        onDisk_ = {count, contents.size()};
    }

    /// The newest that fill three quarters of the file; the very newest may have all of it.
    [[nodiscard]] std::size_t countOfEntriesToSave() const {
        std::size_t count = 0;
        std::size_t bytes = 0;
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry, ++count) {
            bytes += entry->line.size() + 1;
            if (bytes > (count == 0 ? limits_.fileBytes : limits_.fileBytes / 4 * 3)) {
                break;
            }
        }
        return count;
    }

    FileSystem& files_;
    const Path path_;
    const std::string linePrefix_;
    const Limits limits_;
    bool isLoaded_ = false;
    std::deque<Entry> entries_;
    std::optional<Extent> onDisk_; ///< nothing while the file cannot be appended to
};

LocalDiagnosticLog::Configuration LocalDiagnosticLog::Configuration::forApplication(const platform::Bundle& bundle) {
    return {
        .folderName = applicationSupportFolderName(bundle),
        .linePrefix = appDisplayName(bundle),
        .queueLabel = appBundleIdentifier(bundle) + ".localDiagnostics",
    };
}

LocalDiagnosticLog::LocalDiagnosticLog(platform::Scheduler& scheduler, FileSystem& files,
                                       const platform::Folders& folders, Configuration configuration)
    : clock_(scheduler.clock()),
      store_(std::make_unique<Store>(
          files, folders.applicationSupport / configuration.folderName / configuration.fileName, configuration)),
      queue_(scheduler.makeQueue(std::move(configuration.queueLabel))) {}

LocalDiagnosticLog::~LocalDiagnosticLog() = default;

void LocalDiagnosticLog::log(std::string_view message) {
    queue_->post([&store = *store_, date = clock_.now(), message = std::string(message)] { store.add(date, message); });
}

std::vector<std::string> LocalDiagnosticLog::recentLines(Seconds interval) {
    const Date earliest = clock_.now() - interval;
    std::vector<std::string> lines;
    queue_->sync([&] { lines = store_->linesSince(earliest); });
    return lines;
}

} // namespace parvex
