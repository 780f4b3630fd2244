#include "libs/pocket-storage/ItemFile.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"

#include <bit>
#include <map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <fmt/format.h>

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

/// The payload whose ciphertext stands at this place, or `manifestPlace` for the sealed manifest.
constexpr std::size_t manifestPlace = SIZE_MAX;

std::optional<std::size_t> sealedDataAt(const std::vector<Frame>& frames) {
    if (frames.size() == 1 && frames[0].isObject && frames[0].key == "encryptedManifest") {
        return manifestPlace;
    }
    if (frames.size() == 3 && frames[0].isObject && frames[0].key == "encryptedPayloads" && !frames[1].isObject &&
        frames[2].isObject && frames[2].key == "ciphertext") {
        return frames[1].index;
    }
    return std::nullopt;
}

/// Where a string ends, and whether each escape in it is that of "/", the only one that Base64 text can need.
struct StringEnd {
    std::size_t end = std::string_view::npos;
    bool escapesOnlySlashes = true;
};

/// Skips ahead to the first quote, or backslash before anything but "/", from there on. Base64 text holds an escaped
/// slash some sixty characters apart and nothing else to stop at, so that 64 characters are judged at once.
std::size_t skipEscapedSlashes(std::string_view text, std::size_t at) {
#ifdef __SSE2__
    constexpr std::size_t blockSize = 16;
    constexpr std::size_t chunk = 4 * blockSize;
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i slash = _mm_set1_epi8('/');
    const auto stopsIn = [&](const char* block) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i following = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 1));
        // Where every backslash comes before a slash, none is itself escaped, so each escapes that slash.
        return _mm_or_si128(_mm_cmpeq_epi8(characters, quote),
                            _mm_andnot_si128(_mm_cmpeq_epi8(following, slash), _mm_cmpeq_epi8(characters, backslash)));
    };
    // A character more, to see what follows the last one.
    for (; at + chunk < text.size(); at += chunk) {
        const char* const characters = text.data() + at;
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(stopsIn(characters), stopsIn(characters + blockSize)),
                         _mm_or_si128(stopsIn(characters + 2 * blockSize), stopsIn(characters + 3 * blockSize)));
        if (_mm_movemask_epi8(stops) != 0) {
            break;
        }
    }
    for (; at + blockSize < text.size(); at += blockSize) {
        if (const auto stops = static_cast<unsigned>(_mm_movemask_epi8(stopsIn(text.data() + at))); stops != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(stops));
        }
    }
#endif
    return at;
}

/// Of the string whose contents begin there: one pass finds its end and judges its escapes.
StringEnd findStringEnd(std::string_view text, std::size_t at) {
    StringEnd found;
    for (at = skipEscapedSlashes(text, at); at < text.size(); at = skipEscapedSlashes(text, at)) {
        if (text[at] == '"') {
            found.end = at;
            break;
        }
        if (text[at] == '\\') {
            if (at + 1 < text.size() && text[at + 1] != '/') {
                found.escapesOnlySlashes = false;
            }
            ++at; // past the escaped character, which may be a quote
        }
        ++at;
    }
    return found;
}

/// A long string at a place of sealed data, whose contents are the text from `begin` to `end`.
struct Candidate {
    std::size_t begin;
    std::size_t end;
    std::size_t place;
    bool escapesOnlySlashes;

    [[nodiscard]] std::size_t length() const { return end - begin; }
};

/// A string's contents, which the rest of the text keeps as the replacement.
struct Cut {
    std::size_t begin;
    std::size_t end;
    std::string_view replacement;
};

struct LiftedData {
    /// The text without the lifted contents.
    Bytes rest;
    std::optional<Bytes> manifest;
    std::map<std::size_t, Bytes> payloads;

    void keep(std::size_t place, Bytes data) {
        if (place == manifestPlace) {
            manifest = std::move(data);
        } else {
            payloads[place] = std::move(data);
        }
    }
};

/// The long strings at the places of sealed data. Malformed JSON is left to the JSON reader.
std::vector<Candidate> findSealedData(std::string_view text) {
    std::vector<Candidate> found;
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
            const StringEnd end = findStringEnd(text, begin);
            if (end.end == std::string_view::npos) {
                return found;
            }
            const std::string_view contents = text.substr(begin, end.end - begin);
            if (!frames.empty() && frames.back().isObject && frames.back().expectsKey) {
                frames.back().key = contents;
                frames.back().expectsKey = false;
            } else if (const auto place = sealedDataAt(frames); place && contents.size() >= liftedLength) {
                found.push_back({begin, end.end, *place, end.escapesOnlySlashes});
            }
            at = end.end;
            break;
        }
        default: break;
        }
        ++at;
    }
    return found;
}

/// Takes the sealed data out of the text, which keeps an empty string in its place. Data that is not Base64 leaves
/// "!" there, which the JSON reader refuses as it would have refused the data; data with other escapes, which may
/// still spell Base64, is left for that reader.
///
/// The longest datum, which is nearly all of a large item, is decoded into the text's own buffer once the rest is
/// out of it, so that only one large buffer is ever touched.
LiftedData liftSealedData(Bytes text) {
    const std::string_view whole = asText(text);
    const std::vector<Candidate> candidates = findSealedData(whole);
    const Candidate* inPlace = nullptr;
    for (const Candidate& candidate : candidates) {
        // Only that with slashes alone is sure to need no other reader should it fail.
        if (candidate.escapesOnlySlashes && (inPlace == nullptr || candidate.length() > inPlace->length())) {
            inPlace = &candidate;
        }
    }

    LiftedData lifted;
    std::vector<Cut> cuts;
    std::optional<std::size_t> inPlaceCut;
    std::size_t restSize = whole.size();
    for (const Candidate& candidate : candidates) {
        if (&candidate == inPlace) {
            inPlaceCut = cuts.size();
            cuts.push_back({candidate.begin, candidate.end, ""});
        } else if (auto data = base64::decodeEscapingSlashes(whole.substr(candidate.begin, candidate.length()))) {
            cuts.push_back({candidate.begin, candidate.end, ""});
            lifted.keep(candidate.place, std::move(*data));
        } else if (candidate.escapesOnlySlashes) {
            cuts.push_back({candidate.begin, candidate.end, "!"});
        } else {
            continue;
        }
        restSize -= candidate.length() - cuts.back().replacement.size();
    }

    // One byte for a "!", and room for the parser to read ahead.
    constexpr std::size_t spareRoom = 1 + 64;
    lifted.rest.reserve(restSize + spareRoom);
    std::size_t read = 0;
    std::size_t inPlaceMark = 0;
    for (std::size_t index = 0; index < cuts.size(); ++index) {
        append(lifted.rest, asBytes(whole.substr(read, cuts[index].begin - read)));
        if (index == inPlaceCut) {
            inPlaceMark = lifted.rest.size();
        }
        append(lifted.rest, asBytes(cuts[index].replacement));
        read = cuts[index].end;
    }
    append(lifted.rest, asBytes(whole.substr(read)));

    if (inPlace != nullptr) {
        if (base64::decodeEscapingSlashesInPlace(text, inPlace->begin, inPlace->length())) {
            lifted.keep(inPlace->place, std::move(text));
        } else {
            lifted.rest.insert(lifted.rest.begin() + static_cast<std::ptrdiff_t>(inPlaceMark), '!');
        }
    }
    return lifted;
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
    LiftedData lifted = liftSealedData(std::move(text));
    auto item = coding::decode<SecurePocketEncryptedItem>(json::parse(lifted.rest), pocketCoding);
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

void writeItemFile(const SecurePocketEncryptedItem& item, const std::function<void(ByteView)>& put) {
    const Bytes shell = withoutSealedData(item);
    const std::string_view text = asText(shell);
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

Bytes encodeItemFile(const SecurePocketEncryptedItem& item) {
    Bytes text;
    writeItemFile(item, [&](ByteView piece) { append(text, piece); });
    return text;
}

std::int64_t itemFileSizeBound(const SecurePocketEncryptedItem& item) {
    std::uint64_t digits = base64::encodedSize(item.encryptedManifest.size());
    for (const SecurePocketEncryptedBlob& payload : item.encryptedPayloads) {
        digits += base64::encodedSize(payload.ciphertext.size());
    }
    return std::ssize(withoutSealedData(item)) + static_cast<std::int64_t>(2 * digits);
}

} // namespace parvex::pocket
