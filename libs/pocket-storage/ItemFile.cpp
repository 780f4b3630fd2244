#include "libs/pocket-storage/ItemFile.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"

#include <cstring>
#include <map>

namespace parvex::pocket {
namespace {

/// Shorter strings are left to the JSON reader, for which they cost little.
constexpr std::size_t liftedLength = 4096;

/// An object or an array that the scan is inside, with the member or the position that it has reached.
struct Frame {
    bool isObject = false;
    bool expectsKey = false;
    std::string_view key;
    std::size_t index = 0;
};

/// The payload whose ciphertext stands at this place, or `manifest` for the sealed manifest.
constexpr std::size_t manifest = SIZE_MAX;

std::optional<std::size_t> sealedDataAt(const std::vector<Frame>& frames) {
    if (frames.size() == 1 && frames[0].isObject && frames[0].key == "encryptedManifest") {
        return manifest;
    }
    if (frames.size() == 3 && frames[0].isObject && frames[0].key == "encryptedPayloads" && !frames[1].isObject &&
        frames[2].isObject && frames[2].key == "ciphertext") {
        return frames[1].index;
    }
    return std::nullopt;
}

/// Whether the character follows an odd number of backslashes.
bool isEscaped(std::string_view text, std::size_t at) {
    std::size_t backslashes = 0;
    while (backslashes < at && text[at - backslashes - 1] == '\\') {
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

/// Whether every escape in a string's contents is that of "/", the only one that Base64 text can need.
bool escapesOnlySlashes(std::string_view contents) {
    for (std::size_t at = contents.find('\\'); at != std::string_view::npos; at = contents.find('\\', at + 2)) {
        if (at + 1 == contents.size() || contents[at + 1] != '/') {
            return false;
        }
    }
    return true;
}

/// A string's contents, which the text keeps as the replacement.
struct Cut {
    std::size_t begin;
    std::size_t end;
    std::string_view replacement;
};

struct LiftedData {
    std::optional<Bytes> manifest;
    std::map<std::size_t, Bytes> payloads;
};

/// Takes the sealed data out of the text, which keeps an empty string in its place. Data that is not Base64 leaves
/// "!" there, which the JSON reader refuses as it would have refused the data. Malformed JSON is left to that reader.
LiftedData liftSealedData(Bytes& bytes) {
    const std::span<char> text(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const std::string_view whole(text.data(), text.size());
    LiftedData lifted;
    std::vector<Cut> cuts;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < text.size();) {
        switch (text[at]) {
        case '{': frames.push_back({.isObject = true, .expectsKey = true}); break;
        case '[': frames.push_back({}); break;
        case '}':
        case ']':
            if (!frames.empty()) {
                frames.pop_back();
            }
            break;
        case ',':
            if (!frames.empty()) {
                frames.back().isObject ? void(frames.back().expectsKey = true) : void(++frames.back().index);
            }
            break;
        case '"': {
            const std::size_t begin = at + 1;
            std::size_t end = whole.find('"', begin);
            while (end != std::string_view::npos && isEscaped(whole, end)) {
                end = whole.find('"', end + 1);
            }
            if (end == std::string_view::npos) {
                at = text.size();
                continue;
            }
            const std::string_view contents = whole.substr(begin, end - begin);
            if (!frames.empty() && frames.back().isObject && frames.back().expectsKey) {
                frames.back().key = contents;
                frames.back().expectsKey = false;
            } else if (const auto place = sealedDataAt(frames); place && contents.size() >= liftedLength) {
                auto data = base64::decodeEscapingSlashes(contents);
                // Other escapes may still spell Base64, which the JSON reader then reads.
                if (!data && !escapesOnlySlashes(contents)) {
                    at = end + 1;
                    continue;
                }
                cuts.push_back({begin, end, data ? "" : "!"});
                if (data && *place == manifest) {
                    lifted.manifest = std::move(*data);
                } else if (data) {
                    lifted.payloads[*place] = std::move(*data);
                }
            }
            at = end;
            break;
        }
        default: break;
        }
        ++at;
    }

    std::size_t written = 0;
    std::size_t read = 0;
    const auto keep = [&](std::string_view piece) {
        std::memmove(text.data() + written, piece.data(), piece.size());
        written += piece.size();
    };
    for (const Cut& cut : cuts) {
        keep(whole.substr(read, cut.begin - read));
        keep(cut.replacement);
        read = cut.end;
    }
    keep(whole.substr(read));
    bytes.resize(written);
    bytes.shrink_to_fit();
    return lifted;
}

Value& memberOf(Value& object, std::string_view name) {
    for (Value::Member& member : *object.as<Value::Object>()) {
        if (member.name == name) {
            return member.value;
        }
    }
    throw CodingError(CodingError::Case::keyNotFound, std::string(name));
}

/// Swaps each sealed datum of the item with the tree's place for it.
void swapSealedData(SecurePocketEncryptedItem& item, Value& tree) {
    std::swap(item.encryptedManifest, *memberOf(tree, "encryptedManifest").as<Bytes>());
    auto& payloads = *memberOf(tree, "encryptedPayloads").as<Value::Array>();
    for (std::size_t position = 0; position < payloads.size(); ++position) {
        std::swap(item.encryptedPayloads[position].ciphertext, *memberOf(payloads[position], "ciphertext").as<Bytes>());
    }
}

} // namespace

SecurePocketEncryptedItem decodeItemFile(Bytes text) {
    LiftedData lifted = liftSealedData(text);
    auto item = coding::decode<SecurePocketEncryptedItem>(json::parse(text), pocketCoding);
    if (lifted.manifest) {
        item.encryptedManifest = std::move(*lifted.manifest);
    }
    for (auto& [position, ciphertext] : lifted.payloads) {
        if (position < item.encryptedPayloads.size()) {
            item.encryptedPayloads[position].ciphertext = std::move(ciphertext);
        }
    }
    return item;
}

Bytes encodeItemFile(SecurePocketEncryptedItem& item) {
    // Copies only the small fields: the sealed data goes into the tree below.
    Value tree = [&] {
        SecurePocketEncryptedItem shell{item.id, item.cipherSuite, {}, {}, item.createdAt};
        for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
            shell.encryptedPayloads.push_back(
                {payload.id, {}, payload.plaintextByteCount, payload.ciphertextByteCount});
        }
        return coding::encode(shell);
    }();
    swapSealedData(item, tree);
    try {
        Bytes text = json::write(tree, pocketCoding);
        swapSealedData(item, tree);
        return text;
    } catch (...) {
        swapSealedData(item, tree);
        throw;
    }
}

} // namespace parvex::pocket
