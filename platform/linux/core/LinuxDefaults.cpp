#include "platform/linux/core/LinuxDefaults.h"

#include "libs/foundation/PropertyList.h"

namespace parvex::platform {

namespace {

/// Long enough to gather the changes of a slider that is being dragged.
constexpr Seconds saveDelay = 250ms;
constexpr std::uint64_t largestFile = 64 << 20;

Value::Object membersOf(const auto& values) {
    Value::Object members;
    for (const auto& [key, value] : values) {
        members.push_back({key, value});
    }
    return members;
}

/// Binary, because XML holds neither control characters nor fractions of a second.
Bytes encoded(Value::Object members) {
    return plist::write(std::move(members), plist::Format::binary);
}

/// The member must also read back, or it would take the whole domain with it.
bool canBeStored(const std::string& key, const Value& value) {
    try {
        return !plist::parse(encoded({{key, value}})).isNull();
    } catch (const CodingError&) {
        return false;
    }
}

} // namespace

LinuxDefaults::Values LinuxDefaults::Changes::appliedTo(Values stored) const {
    if (removesAll) {
        stored.clear();
    }
    for (const auto& [key, value] : values) {
        if (value.isNull()) {
            stored.erase(key);
        } else {
            stored[key] = value;
        }
    }
    return stored;
}

void LinuxDefaults::Changes::putAfter(Changes earlier) {
    if (!removesAll) {
        removesAll = earlier.removesAll;
        values.merge(earlier.values);
    }
}

LinuxDefaults::LinuxDefaults(const FileSystem& files, Queue& saveQueue, Path file)
    : files_(files), saveQueue_(saveQueue), file_(std::move(file)) {
    synchronize();
}

LinuxDefaults::~LinuxDefaults() {
    if (!unsaved_.isEmpty()) {
        synchronize();
    }
}

std::optional<Value> LinuxDefaults::value(std::string_view key) const {
    const std::scoped_lock lock(mutex_);
    for (const Values* values : {&stored_, &registered_}) {
        if (const auto found = values->find(key); found != values->end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

void LinuxDefaults::set(std::string_view key, Value value) {
    const std::scoped_lock lock(mutex_);
    const std::string name(key);
    if (value.isNull()) {
        stored_.erase(name);
    } else {
        stored_[name] = value;
    }
    unsaved_.values[name] = std::move(value);
    scheduleSave();
}

void LinuxDefaults::remove(std::string_view key) {
    set(key, Value());
}

void LinuxDefaults::registerDefault(std::string_view key, Value value) {
    const std::scoped_lock lock(mutex_);
    registered_[std::string(key)] = std::move(value);
}

Value::Object LinuxDefaults::storedValues() const {
    const std::scoped_lock lock(mutex_);
    return membersOf(stored_);
}

void LinuxDefaults::removeAll() {
    const std::scoped_lock lock(mutex_);
    stored_.clear();
    unsaved_ = {.removesAll = true};
    scheduleSave();
}

bool LinuxDefaults::synchronize() {
    const std::scoped_lock fileLock(fileMutex_);
    Changes changes = [this] {
        const std::scoped_lock lock(mutex_);
        saveTimer_.reset();
        return std::exchange(unsaved_, {});
    }();
    const auto refusedCount = std::erase_if(changes.values, [](const auto& change) {
        return !change.second.isNull() && !canBeStored(change.first, change.second);
    });
    try {
        Values saved = merge(changes);
        const std::scoped_lock lock(mutex_);
        stored_ = unsaved_.appliedTo(std::move(saved));
        return refusedCount == 0;
    } catch (const Error&) {
        const std::scoped_lock lock(mutex_);
        unsaved_.putAfter(std::move(changes));
        return false;
    }
}

/// A damaged file reads as empty. One that merely cannot be read now throws, so that it is not replaced.
LinuxDefaults::Values LinuxDefaults::load() const {
    Values values;
    if (const auto status = files_.status(file_, Links::follow); !status || status->size > largestFile) {
        return values;
    }
    try {
        Value contents = plist::parse(files_.read(file_, largestFile, Links::follow));
        if (auto* members = contents.as<Value::Object>()) {
            for (auto& [key, value] : *members) {
                values.emplace(key, std::move(value));
            }
        }
        return values;
    } catch (const CodingError&) {
        return {};
    }
}

LinuxDefaults::Values LinuxDefaults::merge(const Changes& changes) const {
    if (Values current = load(); changes.appliedTo(current) == current) {
        return current;
    }
    files_.createFolders(parentFolder(file_), 0700);
    // The list itself is replaced by every save, so it cannot carry the lock.
    File lock = files_.openForWriting(file_.string() + ".lock");
    lock.lock();
    Values values = changes.appliedTo(load());
    const Bytes contents = encoded(membersOf(values));
    if (contents.size() > largestFile) {
        throw FileError(FileError::Case::tooLarge, file_, 0, contents.size());
    }
    // People keep their settings behind links.
    files_.writeAtomically(files_.resolved(file_), contents);
    return values;
}

void LinuxDefaults::scheduleSave() {
    if (!saveTimer_) {
        saveTimer_ = saveQueue_.after(saveDelay, [this] { synchronize(); });
    }
}

} // namespace parvex::platform
