#include "libs/secure-archive/SecureArchiveManifest.h"

#include "libs/crypto/AesGcm.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/TextHash.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>

namespace parvex::safes {
namespace {

using Kind = SecureArchiveEntry::Kind;

constexpr json::Options sealedForm{.sortedKeys = true, .escapesSlashes = true};

struct ByteRange {
    std::uint64_t start;
    std::uint64_t end;
};

void require(bool holds) {
    if (!holds) {
        throw SecureArchiveError(SecureArchiveError::Case::invalidArchive);
    }
}

/// Writes JSON in the sealed form, member by member: the caller gives the members in the order of their names.
class Writer {
public:
    explicit Writer(Bytes& output) : output_(output) {}

    void put(std::string_view text) { append(output_, asBytes(text)); }
    void put(char character) { output_.push_back(static_cast<std::uint8_t>(character)); }

    void name(std::string_view name, bool isFirst = false) {
        if (!isFirst) {
            put(',');
        }
        put('"');
        put(name);
        put("\":");
    }

    void number(std::uint64_t value) {
        std::array<char, 24> digits;
        put({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr});
    }

    void text(std::string_view text) { json::appendString(output_, text, sealedForm); }

private:
    Bytes& output_;
};

void writeEntry(Writer& out, const SecureArchiveEntry& entry) {
    out.put("{\"chunks\":[");
    for (const SecureArchiveChunk& chunk : entry.chunks) {
        if (&chunk != entry.chunks.data()) {
            out.put(',');
        }
        out.put('{');
        out.name("encryptedSize", true);
        out.number(chunk.encryptedSize);
        out.name("index");
        out.number(chunk.index);
        out.name("offset");
        out.number(chunk.offset);
        out.name("plainOffset");
        out.number(chunk.plainOffset);
        out.name("plainSize");
        out.number(chunk.plainSize);
        out.put('}');
    }
    out.put(']');
    out.name("id");
    out.text(entry.id);
    out.name("kind");
    out.text(rawValue(entry.kind));
    out.name("path");
    out.text(entry.path);
    out.name("size");
    out.number(entry.size);
    out.put('}');
}

/// Most paths are ASCII, and so composed already.
std::vector<std::size_t> sortedByComposedPath(const SecureArchiveManifest& manifest) {
    std::deque<std::string> composedPaths;
    std::vector<std::pair<std::string_view, std::size_t>> order;
    order.reserve(manifest.size());
    for (std::size_t index = 0; index < manifest.size(); ++index) {
        const std::string_view path = manifest[index].path;
        const bool isAscii = std::ranges::all_of(path, [](char character) { return (character & 0x80) == 0; });
        order.emplace_back(isAscii ? path : std::string_view(composedPaths.emplace_back(text::composed(path))), index);
    }
    std::ranges::sort(order);
    std::vector<std::size_t> indices(order.size());
    std::ranges::transform(order, indices.begin(), [](const auto& pair) { return pair.second; });
    return indices;
}

/// Every member is required, whatever its order; those that the format does not know are skipped.
class Members {
public:
    explicit Members(std::initializer_list<std::string_view> names) : names_(names) {}

    template <class Member>
    void read(json::Cursor& object, const Member& member) {
        object.members([&](std::string_view name, json::Cursor& value) {
            const auto found = std::ranges::find(names_, name);
            if (found == names_.end()) {
                value.skip();
                return;
            }
            const auto index = static_cast<std::size_t>(found - names_.begin());
            seen_ |= 1U << index;
            member(index, value);
        });
        require(seen_ == (1U << names_.size()) - 1);
        seen_ = 0;
    }

private:
    std::vector<std::string_view> names_;
    unsigned seen_ = 0;
};

/// The shortest texts of an entry and of a chunk: a manifest of that many bytes holds at most so many of each.
constexpr std::size_t shortestEntryText =
    std::string_view(R"({"chunks":[],"id":"","kind":"file","path":"","size":0},)").size();
constexpr std::size_t shortestChunkText =
    std::string_view(R"({"encryptedSize":0,"index":0,"offset":0,"plainOffset":0,"plainSize":0},)").size();

class ManifestReader {
public:
    /// Takes at once all the room that a manifest of that length can fill within the format's limits, so that a
    /// full one is never copied as it grows. Room that is not written to costs no memory.
    explicit ManifestReader(std::size_t textSize) {
        using Constants = SecureArchiveConstants;
        manifest_.reserve(std::min(textSize / shortestEntryText, Constants::maximumManifestEntryCount), textSize,
                          std::min(textSize / shortestChunkText, Constants::maximumManifestChunkCount));
    }

    SecureArchiveManifest read(json::Cursor& root) {
        manifestMembers_.read(root, [this](std::size_t member, json::Cursor& value) {
            switch (member) {
            case 0: manifest_.version = value.int64(); break;
            case 1: manifest_.archiveID = value.string(); break;
            default: value.elements([this](json::Cursor& entry) { readEntry(entry); });
            }
        });
        return std::move(manifest_);
    }

private:
    void readEntry(json::Cursor& object) {
        std::string_view id;
        std::string_view path;
        std::string_view kind;
        std::uint64_t size = 0;
        chunks_.clear();
        entryMembers_.read(object, [&](std::size_t member, json::Cursor& value) {
            switch (member) {
            case 0: value.elements([this](json::Cursor& chunk) { readChunk(chunk); }); break;
            case 1: id = value.string(); break;
            case 2: kind = value.string(); break;
            case 3: path = value.string(); break;
            default: size = value.uint64();
            }
        });
        const auto kindValue = fromRawValue<Kind>(kind);
        require(kindValue.has_value());
        manifest_.append(id, path, *kindValue, size, chunks_);
    }

    void readChunk(json::Cursor& object) {
        SecureArchiveChunk& chunk = chunks_.emplace_back();
        chunkMembers_.read(object, [&chunk](std::size_t member, json::Cursor& value) {
            std::uint64_t* const fields[] = {&chunk.encryptedSize, &chunk.index, &chunk.offset, &chunk.plainOffset,
                                             &chunk.plainSize};
            *fields[member] = value.uint64();
        });
    }

    SecureArchiveManifest manifest_;
    std::vector<SecureArchiveChunk> chunks_;
    Members manifestMembers_{"version", "archiveID", "entries"};
    Members entryMembers_{"chunks", "id", "kind", "path", "size"};
    Members chunkMembers_{"encryptedSize", "index", "offset", "plainOffset", "plainSize"};
};

template <class Text>
SecureArchiveManifest decoded(const Text& text) {
    try {
        SecureArchiveManifest manifest;
        json::read(text, [&](json::Cursor& root) { manifest = ManifestReader(text.size()).read(root); });
        return manifest;
    } catch (const CodingError&) {
        throw SecureArchiveError(SecureArchiveError::Case::invalidArchive);
    }
}

/// The folded keys of all the paths of a manifest in one text, each ending where the next begins.
class FoldedKeyText {
public:
    explicit FoldedKeyText(const SecureArchiveManifest& manifest) {
        ends_.reserve(manifest.size());
        for (const SecureArchiveEntry& entry : manifest) {
            text::appendFoldedKey(text_, entry.path);
            ends_.push_back(text_.size());
        }
    }

    [[nodiscard]] std::string_view operator[](std::size_t place) const {
        const std::size_t start = place == 0 ? 0 : ends_[place - 1];
        return std::string_view(text_).substr(start, ends_[place] - start);
    }

    /// The key of the folder above that place's path. Folding ASCII changes each byte alone, so the key of an ASCII
    /// path begins with its parent's; any other parent is folded anew.
    [[nodiscard]] std::string_view parentKey(std::size_t place, std::string_view path) {
        const std::string_view parent = parentPath(path);
        if (text::isAscii(path)) {
            return (*this)[place].substr(0, parent.size());
        }
        other_ = text::foldedKey(parent);
        return other_;
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
    std::string other_;
};

/// The places of a manifest's entries by a text of each, which `textOf` gives: a table of a fixed size, open
/// addressed, so that a hundred thousand entries cost no allocation each.
template <class TextOf>
class PlaceTable {
public:
    PlaceTable(std::size_t count, TextOf textOf) : slots_(std::bit_ceil(2 * count + 1)), textOf_(std::move(textOf)) {
        hashes_.reserve(count);
        for (std::size_t place = 0; place < count; ++place) {
            hashes_.push_back(hashOf(textOf_(place)));
        }
    }

    /// Puts in the text of that place; false, and nothing put in, when the table holds an equal text already. Taken
    /// in order, the places ahead have their slots fetched meanwhile, which spares most of the waits for memory.
    bool insert(std::size_t place) {
        constexpr std::size_t lookAhead = 16;
        if (place + lookAhead < hashes_.size()) {
            __builtin_prefetch(&slots_[hashes_[place + lookAhead] & (slots_.size() - 1)]);
        }
        const std::size_t hash = hashes_[place];
        Slot& slot = slots_[search(textOf_(place), hash)];
        if (slot.place != empty) {
            return false;
        }
        slot = {static_cast<std::uint32_t>(place), tagOf(hash)};
        return true;
    }

    [[nodiscard]] std::optional<std::size_t> find(std::string_view text) const {
        const std::uint32_t place = slots_[search(text, hashOf(text))].place;
        return place == empty ? std::nullopt : std::optional<std::size_t>(place);
    }

private:
    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();

    struct Slot {
        std::uint32_t place = empty;
        std::uint32_t tag = 0;
    };

    static std::size_t hashOf(std::string_view text) { return TextHash()(text); }
    static std::uint32_t tagOf(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    /// The slot of the equal text, or the free one where it belongs. The table is never more than half full.
    [[nodiscard]] std::size_t search(std::string_view text, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
            const Slot& slot = slots_[index];
            if (slot.place == empty || (slot.tag == tagOf(hash) && textOf_(slot.place) == text)) {
                return index;
            }
        }
    }

    std::vector<Slot> slots_;
    TextOf textOf_;
    std::vector<std::size_t> hashes_; ///< of the text of each place
};

void validateChunks(const SecureArchiveEntry& entry, std::uint64_t contentByteCount, std::size_t chunkSize,
                    std::vector<ByteRange>& ranges) {
    std::uint64_t index = 0;
    std::uint64_t plainOffset = 0;
    for (const SecureArchiveChunk& chunk : entry.chunks) {
        require(chunk.index == index++ && chunk.plainOffset == plainOffset);
        require(chunk.plainSize >= 1 && chunk.plainSize <= chunkSize);
        require(chunk.encryptedSize == chunk.plainSize + crypto::AesGcm::overhead);
        const auto end = checkedSum(chunk.offset, chunk.encryptedSize);
        require(end && *end <= contentByteCount);
        ranges.push_back({chunk.offset, *end});
        plainOffset += chunk.plainSize;
    }
    require(plainOffset == entry.size);
}

void requireNoOverlap(std::vector<ByteRange> ranges) {
    std::ranges::sort(ranges, {}, &ByteRange::start);
    const auto overlap = [](const ByteRange& first, const ByteRange& second) { return second.start < first.end; };
    require(std::ranges::adjacent_find(ranges, overlap) == ranges.end());
}

} // namespace

SecureArchiveEntry SecureArchiveManifest::operator[](std::size_t index) const {
    const Record& record = records_[index];
    return {std::string_view(text_).substr(record.id, record.idLength),
            std::string_view(text_).substr(record.path, record.pathLength), record.kind, record.size,
            std::span(chunks_).subspan(record.firstChunk, record.chunkCount)};
}

void SecureArchiveManifest::append(std::string_view id, std::string_view path, Kind kind, std::uint64_t size,
                                   std::span<const SecureArchiveChunk> chunks) {
    records_.push_back({text_.size(), text_.size() + id.size(), chunks_.size(), size,
                        static_cast<std::uint32_t>(id.size()), static_cast<std::uint32_t>(path.size()),
                        static_cast<std::uint32_t>(chunks.size()), kind});
    text_.append(id).append(path);
    chunks_.insert(chunks_.end(), chunks.begin(), chunks.end());
}

void SecureArchiveManifest::reserve(std::size_t entryCount, std::size_t textSize, std::size_t chunkCount) {
    records_.reserve(entryCount);
    text_.reserve(textSize);
    chunks_.reserve(chunkCount);
}

bool SecureArchiveManifest::operator==(const SecureArchiveManifest& other) const {
    const auto sameEntry = [](const SecureArchiveEntry& left, const SecureArchiveEntry& right) {
        return left.id == right.id && left.path == right.path && left.kind == right.kind && left.size == right.size &&
               std::ranges::equal(left.chunks, right.chunks);
    };
    return version == other.version && archiveID == other.archiveID && std::ranges::equal(*this, other, sameEntry);
}

void appendEncodedManifest(Bytes& output, const SecureArchiveManifest& manifest) {
    Writer out(output);
    out.put('{');
    out.name("archiveID", true);
    out.text(manifest.archiveID);
    out.name("entries");
    out.put('[');
    bool isFirst = true;
    for (const std::size_t index : sortedByComposedPath(manifest)) {
        if (!std::exchange(isFirst, false)) {
            out.put(',');
        }
        writeEntry(out, manifest[index]);
    }
    out.put(']');
    out.name("version");
    out.put(std::to_string(manifest.version));
    out.put('}');
}

Bytes encodeManifest(const SecureArchiveManifest& manifest) {
    Bytes json;
    appendEncodedManifest(json, manifest);
    return json;
}

SecureArchiveManifest decodeManifest(const Bytes& json) {
    return decoded(json);
}

SecureArchiveManifest decodeManifest(ByteView json) {
    return decoded(json);
}

Bytes chunkBinding(std::string_view archiveID, const SecureArchiveEntry& entry, const SecureArchiveChunk& chunk) {
    Bytes binding;
    binding.reserve(archiveID.size() + entry.id.size() + 2 * entry.path.size() + 128);
    Writer out(binding);
    out.put('{');
    out.name("archiveID", true);
    out.text(archiveID);
    out.name("chunkIndex");
    out.number(chunk.index);
    out.name("entryID");
    out.text(entry.id);
    out.name("plainLength");
    out.number(chunk.plainSize);
    out.name("plainOffset");
    out.number(chunk.plainOffset);
    out.name("relativePath");
    out.text(entry.path);
    out.put('}');
    return binding;
}

void validateManifest(const SecureArchiveManifest& manifest, std::uint64_t contentByteCount,
                      const SecureArchiveLimits& limits) {
    require(manifest.version == SecureArchiveManifest::currentVersion && !manifest.archiveID.empty());
    require(!manifest.empty() && manifest.size() <= limits.maxManifestEntryCount);

    FoldedKeyText keys(manifest);
    PlaceTable identifiers(manifest.size(), [&manifest](std::size_t place) { return manifest[place].id; });
    PlaceTable folded(manifest.size(), [&keys](std::size_t place) { return keys[place]; });
    std::vector<ByteRange> ranges;
    ranges.reserve(std::min(manifest.chunkCount(), limits.maxManifestChunkCount));
    for (std::size_t place = 0; place < manifest.size(); ++place) {
        const SecureArchiveEntry entry = manifest[place];
        SecureArchivePathValidator::validateRelativePath(entry.path);
        require(!entry.id.empty() && identifiers.insert(place));
        require(folded.insert(place));
        require(entry.kind == Kind::file || entry.chunks.empty());
        require(ranges.size() + entry.chunks.size() <= limits.maxManifestChunkCount);
        validateChunks(entry, contentByteCount, limits.chunkSize, ranges);
    }
    requireNoOverlap(std::move(ranges));

    // The parent is enough: it is an entry too, and so has its own parent checked. The items of a folder mostly
    // follow one another, so the folder found last is asked first.
    std::string_view lastFolder;
    for (std::size_t place = 0; place < manifest.size(); ++place) {
        const std::string_view path = manifest[place].path;
        if (parentPath(path).empty()) {
            continue;
        }
        const std::string_view parentKey = keys.parentKey(place, path);
        if (parentKey != lastFolder) {
            const auto found = folded.find(parentKey);
            require(found && manifest[*found].kind == Kind::directory);
            lastFolder = keys[*found];
        }
    }
}

} // namespace parvex::safes
