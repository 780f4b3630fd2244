#include "libs/finder-features/FinderPreferenceLookup.h"

#include "libs/finder-features/FinderFeaturePreferenceSnapshot.h"
#include "libs/finder-features/PreferenceCleaning.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Json.h"

#include <fmt/format.h>

namespace parvex::finder {
namespace {

constexpr std::size_t maximumDataBytes = 1'048'576;
constexpr std::size_t maximumArrayBytes = 65'536;

bool isStorableText(std::string_view text) {
    return text.size() <= maximumTextBytes && text.find('\0') == std::string_view::npos;
}

std::optional<bool> readBool(const Value& value) {
    const auto* content = value.as<bool>();
    return content != nullptr ? std::optional(*content) : std::nullopt;
}

std::optional<std::string> readString(const Value& value) {
    if (const auto number = value.number()) {
        return fmt::format("{}", *number);
    }
    const auto* content = value.as<std::string>();
    return content != nullptr && isStorableText(*content) ? std::optional(*content) : std::nullopt;
}

std::optional<std::vector<std::string>> readStringArray(const Value& value) {
    const auto* array = value.as<Value::Array>();
    if (array == nullptr || array->size() > maximumStoredEntries) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    std::size_t byteCount = 0;
    for (const Value& element : *array) {
        const auto* content = element.as<std::string>();
        if (content == nullptr || !isStorableText(*content)) {
            return std::nullopt;
        }
        byteCount += content->size();
        texts.push_back(*content);
    }
    return byteCount <= maximumArrayBytes ? std::optional(std::move(texts)) : std::nullopt;
}

std::optional<Bytes> readData(const Value& value) {
    const auto* content = value.as<Bytes>();
    return content != nullptr && content->size() <= maximumDataBytes ? std::optional(*content) : std::nullopt;
}

std::optional<std::map<std::string, std::string>> readDictionary(const Value& value) {
    const auto* object = value.as<Value::Object>();
    if (object == nullptr || object->size() > maximumStoredEntries) {
        return std::nullopt;
    }
    auto entries = stringMembers(value);
    std::erase_if(entries,
                  [](const auto& entry) { return !isStorableText(entry.first) || !isStorableText(entry.second); });
    return entries;
}

std::optional<Value> readAnything(const Value& value) {
    return value;
}

std::optional<FileStatus> tryStatus(const FileSystem& files, const Path& file) {
    try {
        return files.status(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

Value readStoredValues(const FileSystem& files, const Path& file) {
    const auto data = files.tryRead(file, maximumDataBytes);
    const auto snapshot = data ? json::tryDecode<FinderFeaturePreferenceSnapshot>(*data) : std::nullopt;
    Value values;
    for (const std::string_view key : FinderFeaturePreferenceSnapshot::keys()) {
        if (auto value = snapshot ? snapshot->storedValue(key) : std::nullopt) {
            values.set(key, std::move(*value));
        }
    }
    return values;
}

} // namespace

FinderPreferenceSources FinderPreferenceSources::appGroup(platform::DefaultsSuites& suites,
                                                          const platform::Folders& folders,
                                                          std::string_view appGroupIdentifier, Fallback fallback,
                                                          std::vector<Path> mirroredFileURLs,
                                                          const std::vector<std::string>& mirroredSuiteNames) {
    platform::Defaults* group = folders.groupContainer(appGroupIdentifier) ? suites.suite(appGroupIdentifier) : nullptr;
    FinderPreferenceSources sources{.userDefaults = group != nullptr ? *group : suites.standard(),
                                    .mirroredFileURLs = std::move(mirroredFileURLs)};
    if (fallback == Fallback::standardDefaults) {
        sources.fallbackUserDefaults.push_back(&suites.standard());
    }
    for (const std::string& name : mirroredSuiteNames) {
        if (platform::Defaults* suite = suites.suite(name)) {
            sources.mirroredUserDefaults.push_back(suite);
        }
    }
    return sources;
}

FinderPreferenceLookup::FinderPreferenceLookup(const FileSystem& files, FinderPreferenceSources sources)
    : files_(files), sources_(std::move(sources)) {}

template <class Type>
std::optional<Type> FinderPreferenceLookup::first(std::string_view key,
                                                  std::optional<Type> (*read)(const Value&)) const {
    std::optional<Type> found;
    const auto accepts = [&](const std::optional<Value>& value) {
        found = value ? read(*value) : std::nullopt;
        return found.has_value();
    };
    const auto inPrimary = [&] { return accepts(sources_.userDefaults.value(key)); };
    const auto inFiles = [&] { return accepts(fallbackSnapshotValue(key)); };
    if (sources_.fallbackFileURLsOverridePrimary ? inFiles() || inPrimary() : inPrimary() || inFiles()) {
        return found;
    }
    for (const platform::Defaults* suite : sources_.fallbackUserDefaults) {
        if (accepts(suite->value(key))) {
            break;
        }
    }
    return found;
}

std::optional<bool> FinderPreferenceLookup::boolValue(std::string_view key) const {
    return first(key, readBool);
}

std::optional<std::string> FinderPreferenceLookup::stringValue(std::string_view key) const {
    return first(key, readString);
}

std::optional<std::vector<std::string>> FinderPreferenceLookup::stringArrayValue(std::string_view key) const {
    return first(key, readStringArray);
}

std::optional<Bytes> FinderPreferenceLookup::dataValue(std::string_view key) const {
    return first(key, readData);
}

std::optional<std::map<std::string, std::string>> FinderPreferenceLookup::dictionaryValue(std::string_view key) const {
    return first(key, readDictionary);
}

std::optional<Value> FinderPreferenceLookup::readableValue(std::string_view key) const {
    return first(key, readAnything);
}

std::optional<Value> FinderPreferenceLookup::fallbackSnapshotValue(std::string_view key) const {
    for (const Path& file : sources_.fallbackFileURLs) {
        if (const Value* value = fallbackSnapshot(file).find(key)) {
            return *value;
        }
    }
    return std::nullopt;
}

const Value& FinderPreferenceLookup::fallbackSnapshot(const Path& file) const {
    const auto status = tryStatus(files_, file);
    const auto date = status ? std::optional(status->modified) : std::nullopt;
    const std::uint64_t size = status ? status->size : 0;
    const auto [place, isNew] = fallbackSnapshotCache_.try_emplace(file);
    auto& entry = place->second;
    // The file is truncated and then written, often within one tick of the volume's clock. A look in between must not
    // stand for the finished file.
    const bool wasIncomplete = entry.snapshot.isNull() && entry.size != size;
    if (isNew || entry.modificationDate != date || wasIncomplete) {
        entry = {date, size, readStoredValues(files_, file)};
    }
    return entry.snapshot;
}

} // namespace parvex::finder
