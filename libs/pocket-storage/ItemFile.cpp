#include "libs/pocket-storage/ItemFile.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"

#include <algorithm>

#include <fmt/format.h>

namespace parvex::pocket {
namespace {

/// Shorter texts are read as any string, for which they cost little.
constexpr std::size_t longTextLength = 4096;

/// The payload whose ciphertext stands at this place, or `manifestPlace` for the sealed manifest.
constexpr std::size_t manifestPlace = SIZE_MAX;

/// A long Base64 text of sealed data, as it stands in the item's text.
struct SealedText {
    std::size_t place;
    std::string_view digits;
};

/// The item's text as a tree, but for the long Base64 texts whose every escape is that of a "/": those stay in the
/// text, to be decoded from there, and the tree holds an empty string in their place. A text with other escapes may
/// still spell Base64 once read as JSON, and so is read as any string.
class ItemTextReader {
public:
    Value read(json::Cursor& root) {
        Value::Object item;
        root.members([&](std::string_view name, json::Cursor& value) {
            if (name == "encryptedManifest") {
                item.push_back({std::string(name), sealedData(value, manifestPlace)});
            } else if (name == "encryptedPayloads") {
                item.push_back({std::string(name), payloads(value)});
            } else {
                item.push_back({std::string(name), value.value()});
            }
        });
        return item;
    }

    [[nodiscard]] const std::vector<SealedText>& sealed() const { return sealed_; }

private:
    Value payloads(json::Cursor& array) {
        Value::Array read;
        array.elements([&](json::Cursor& element) {
            Value::Object payload;
            element.members([&](std::string_view name, json::Cursor& value) {
                payload.push_back(
                    {std::string(name), name == "ciphertext" ? sealedData(value, read.size()) : value.value()});
            });
            read.emplace_back(std::move(payload));
        });
        return read;
    }

    Value sealedData(json::Cursor& value, std::size_t place) {
        if (const auto raw = value.rawString();
            raw && raw->size() >= longTextLength && base64::escapesOnlySlashes(*raw)) {
            sealed_.push_back({place, *raw});
            return "";
        }
        return value.value();
    }

    std::vector<SealedText> sealed_;
};

Bytes& sealedDataAt(SecurePocketEncryptedItem& item, std::size_t place) {
    return place == manifestPlace ? item.encryptedManifest : item.encryptedPayloads.at(place).ciphertext;
}

[[noreturn]] void throwNotBase64() {
    throw CodingError(CodingError::Case::dataCorrupted, "The text is not Base64.");
}

/// How much sealed data is encoded at once: whole groups of three bytes, so that only the last piece is padded.
constexpr std::size_t encodedPieceBytes = 3 * 16 * 1024;

/// The item's text with an empty string in the place of each sealed datum.
Bytes withoutSealedData(const SecurePocketEncryptedItem& item) {
    SecurePocketEncryptedItem shell{item.id, item.cipherSuite, {}, {}, item.createdAt};
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        shell.encryptedPayloads.push_back({payload.id, {}, payload.plaintextByteCount, payload.ciphertextByteCount});
    }
    return json::encode(shell, pocketCoding);
}

} // namespace

SecurePocketEncryptedItem decodeItemFile(Bytes text) {
    // With room to spare the text is read where it lies, which is where the long texts are then decoded from.
    if (text.capacity() - text.size() < json::readingPadding) {
        text.reserve(text.size() + json::readingPadding);
    }
    ItemTextReader reader;
    Value shell;
    json::read(text, [&](json::Cursor& root) { shell = reader.read(root); });
    auto item = coding::decode<SecurePocketEncryptedItem>(shell, pocketCoding);

    // The longest, nearly all of a large item, is decoded into the text's own buffer once the rest is out of it, so
    // that only one large buffer is ever touched.
    const std::vector<SealedText>& sealed = reader.sealed();
    const auto longest =
        std::ranges::max_element(sealed, {}, [](const SealedText& text) { return text.digits.size(); });
    for (auto text = sealed.begin(); text != sealed.end(); ++text) {
        if (text != longest) {
            auto data = base64::decodeEscapingSlashes(text->digits);
            if (!data) {
                throwNotBase64();
            }
            sealedDataAt(item, text->place) = std::move(*data);
        }
    }
    if (longest != sealed.end()) {
        const auto begin = static_cast<std::size_t>(longest->digits.data() - asText(text).data());
        if (!base64::decodeEscapingSlashesInPlace(text, begin, longest->digits.size())) {
            throwNotBase64();
        }
        sealedDataAt(item, longest->place) = std::move(text);
    }
    return item;
}

ItemFileWriter::ItemFileWriter(const SecurePocketEncryptedItem& item) : item_(item), shell_(withoutSealedData(item)) {}

void ItemFileWriter::write(const std::function<void(ByteView)>& put) const {
    const SecurePocketEncryptedItem& item = item_;
    const std::string_view text = asText(shell_);
    std::size_t written = 0;
    Bytes digits;
    // The members come in the order of the text, whose keys are sorted: the manifest before the payloads. No string
    // can hold such a member, since a quotation mark in a string is escaped.
    const auto putSealedData = [&](std::string_view member, ByteView data) {
        const std::string emptyMember = fmt::format("\"{}\":\"\"", member);
        const std::size_t found = text.find(emptyMember, written);
        if (found == std::string_view::npos) {
            throw CodingError(CodingError::Case::invalidValue, "The item's text has no place for its sealed data.");
        }
        const std::size_t contents = found + emptyMember.size() - 1;
        put(asBytes(text.substr(written, contents - written)));
        for (std::size_t start = 0; start < data.size(); start += encodedPieceBytes) {
            digits.clear();
            base64::appendEncodedEscapingSlashes(digits,
                                                 data.subspan(start, std::min(encodedPieceBytes, data.size() - start)));
            put(digits);
        }
        written = contents;
    };
    putSealedData("encryptedManifest", item.encryptedManifest);
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        putSealedData("ciphertext", payload.ciphertext);
    }
    put(asBytes(text.substr(written)));
}

std::int64_t ItemFileWriter::sizeBound() const {
    std::uint64_t digits = base64::encodedSize(item_.encryptedManifest.size());
    for (const SecurePocketEncryptedBlob& payload : item_.encryptedPayloads) {
        digits += base64::encodedSize(payload.ciphertext.size());
    }
    return std::ssize(shell_) + static_cast<std::int64_t>(2 * digits);
}

Bytes encodeItemFile(const SecurePocketEncryptedItem& item) {
    Bytes text;
    ItemFileWriter(item).write([&](ByteView piece) { append(text, piece); });
    return text;
}

} // namespace parvex::pocket
