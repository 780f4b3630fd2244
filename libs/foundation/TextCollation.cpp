#include "libs/foundation/Text.h"
#include "libs/foundation/TextIcu.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include <unicode/coll.h>

namespace parvex::text {
namespace {

using detail::check;
using detail::icuPiece;

std::unique_ptr<icu::Collator> makeCollator(Collation collation) {
    // Not the default locale: without LANG that is the POSIX one, which sorts "Z" before "a".
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    check(status);
    collator->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status);
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, collation == Collation::standard ? UCOL_ON : UCOL_OFF, status);
    check(status);
    return collator;
}

constexpr char firstPrintable = ' ';
constexpr char lastPrintable = '~';
/// The most digits, after leading zeros, of a number that the collator gives one weight.
constexpr std::size_t longestPlainNumber = 6;
/// Between the levels of a key.
constexpr char levelSeparator = '\x01';
/// Stands for every number among the characters that the table orders.
constexpr char numberSample = '\0';

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

const icu::Collator& collatorFor(Collation collation) {
    thread_local const auto caseInsensitive = makeCollator(Collation::caseInsensitive);
    thread_local const auto standard = makeCollator(Collation::standard);
    return collation == Collation::standard ? *standard : *caseInsensitive;
}

void appendCollatorKey(const icu::Collator& collator, std::string& keys, std::string_view text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icuPiece(text));
    const std::size_t start = keys.size();
    std::size_t room = static_cast<std::size_t>(unicode.length()) * 2 + 16;
    while (true) {
        keys.resize(start + room);
        const auto length = static_cast<std::size_t>(collator.getSortKey(
            unicode, reinterpret_cast<std::uint8_t*>(keys.data() + start), static_cast<std::int32_t>(room)));
        if (length <= room) {
            // Without the terminating zero, which no other byte of a key is.
            keys.resize(start + (length == 0 ? 0 : length - 1));
            return;
        }
        room = length;
    }
}

std::string collatorKey(const icu::Collator& collator, std::string_view text) {
    std::string key;
    appendCollatorKey(collator, key, text);
    return key;
}

/// From the separator on: empty when the key has no first level.
std::string_view laterLevels(std::string_view key) {
    const std::size_t separator = key.find(levelSeparator);
    return separator == 0 || separator == std::string_view::npos ? std::string_view() : key.substr(separator);
}

/// The order that a collator gives the printable ASCII characters, as a byte each, so that the keys of texts of
/// nothing else are made without it, several times faster. That holds when each such character makes one weight of
/// the first level and the common one of the second and, where digits are numbers, a run of a few of them makes one
/// such weight that begins with a byte of its own and orders by value. The table is made from the collator's own
/// keys, and stays unused when any of that is not so.
class PlainCollation {
public:
    explicit PlainCollation(Collation collation) : isNumeric_(collation == Collation::standard) {
        const icu::Collator& collator = collatorFor(collation);
        std::vector<std::pair<std::string, char>> samples;
        for (char character = firstPrintable; character <= lastPrintable; ++character) {
            if (!(isNumeric_ && isDigit(character))) {
                samples.emplace_back(collatorKey(collator, std::string(1, character)), character);
            }
        }
        if (isNumeric_) {
            samples.emplace_back(collatorKey(collator, "0"), numberSample);
        }
        const std::string common(laterLevels(samples.front().first));
        if (common.empty() ||
            std::ranges::any_of(samples, [&](const auto& sample) { return laterLevels(sample.first) != common; })) {
            return;
        }
        std::ranges::sort(samples);
        std::uint8_t weight = 1;
        for (std::size_t index = 0; index < samples.size(); ++index) {
            if (index > 0 && samples[index].first != samples[index - 1].first) {
                ++weight;
            } else if (index > 0 &&
                       (samples[index].second == numberSample || samples[index - 1].second == numberSample)) {
                return;
            }
            weights_[static_cast<std::uint8_t>(samples[index].second)] = weight;
        }
        isUsable_ = !isNumeric_ || numbersOrderByValue(collator, samples, common);
    }

    [[nodiscard]] bool covers(std::string_view text) const {
        if (!isUsable_) {
            return false;
        }
        // Digits after leading zeros, in the present run.
        std::size_t digits = 0;
        for (const char character : text) {
            if (character < firstPrintable || character > lastPrintable) {
                return false;
            }
            digits = !isNumeric_ || !isDigit(character) ? 0 : digits + (digits > 0 || character != '0' ? 1 : 0);
            if (digits > longestPlainNumber) {
                return false;
            }
        }
        return true;
    }

    /// A number is written as its weight, its count of digits without leading zeros, and those digits.
    void appendKey(std::string& keys, std::string_view text) const {
        for (std::size_t position = 0; position < text.size();) {
            if (!(isNumeric_ && isDigit(text[position]))) {
                keys.push_back(static_cast<char>(weights_[static_cast<std::uint8_t>(text[position++])]));
                continue;
            }
            std::size_t end = position;
            while (end < text.size() && isDigit(text[end])) {
                ++end;
            }
            while (position + 1 < end && text[position] == '0') {
                ++position;
            }
            keys.push_back(static_cast<char>(weights_[static_cast<std::uint8_t>(numberSample)]));
            keys.push_back(static_cast<char>(end - position));
            keys.append(text.substr(position, end - position));
            position = end;
        }
    }

private:
    /// Whether numbers of up to that many digits each make one weight with the common later levels, all beginning
    /// with a byte that no character's does, and order by value.
    static bool numbersOrderByValue(const icu::Collator& collator,
                                    std::span<const std::pair<std::string, char>> samples, std::string_view common) {
        std::vector<std::string> keys;
        for (const std::string_view number : {"0", "00", "1", "9", "10", "0123", "123", "999999", "000999999"}) {
            keys.push_back(collatorKey(collator, number));
            if (laterLevels(keys.back()) != common || keys.back().front() != keys.front().front()) {
                return false;
            }
        }
        const bool isApart = std::ranges::none_of(samples, [&](const auto& sample) {
            return sample.second != numberSample && sample.first.front() == keys.front().front();
        });
        return isApart && keys[0] == keys[1] && keys[1] < keys[2] && keys[2] < keys[3] && keys[3] < keys[4] &&
               keys[4] < keys[5] && keys[5] == keys[6] && keys[6] < keys[7] && keys[7] == keys[8];
    }

    std::array<std::uint8_t, 128> weights_{};
    bool isNumeric_;
    bool isUsable_ = false;
};

const PlainCollation& plainCollationFor(Collation collation) {
    thread_local const PlainCollation caseInsensitive(Collation::caseInsensitive);
    thread_local const PlainCollation standard(Collation::standard);
    return collation == Collation::standard ? standard : caseInsensitive;
}

} // namespace

CollationKeys::CollationKeys(std::span<const std::string_view> texts, Collation collation) {
    ends_.reserve(texts.size());
    const PlainCollation& plain = plainCollationFor(collation);
    const bool isPlain = std::ranges::all_of(texts, [&](std::string_view text) { return plain.covers(text); });
    if (isPlain) {
        // A number takes two bytes more than its digits; room that is not written to costs nothing.
        keys_.reserve(2 * std::transform_reduce(texts.begin(), texts.end(), std::size_t{0}, std::plus<>(),
                                                [](std::string_view text) { return text.size(); }));
    }
    for (const std::string_view text : texts) {
        if (isPlain) {
            plain.appendKey(keys_, text);
        } else {
            appendCollatorKey(collatorFor(collation), keys_, text);
        }
        ends_.push_back(keys_.size());
    }
}

std::string_view CollationKeys::operator[](std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(keys_).substr(start, ends_[index] - start);
}

std::string collationKey(std::string_view text, Collation collation) {
    return collatorKey(collatorFor(collation), text);
}

std::weak_ordering collate(std::string_view left, std::string_view right, Collation collation) {
    const icu::Collator& collator = collatorFor(collation);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = collator.compareUTF8(icuPiece(left), icuPiece(right), status);
    check(status);
    return order <=> UCOL_EQUAL;
}

} // namespace parvex::text
