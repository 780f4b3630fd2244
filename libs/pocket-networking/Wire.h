#pragma once

#include "libs/foundation/Coding.h"
#include "libs/pocket-networking/WireChecks.h"

/// What the records of the Tresk API have in common. A record's `members` table gives each member's name and, after
/// it, its rule:
///
///     member("deviceName", &Self::deviceName, rule::text);
///
/// The one table serves for encoding, decoding and checking.
namespace parvex::pocket {

/// Not the vault's own word, which begins in lower case.
inline constexpr std::string_view wireCipherSuite = "SecurePocketV1";
inline constexpr std::int64_t wireFormatVersion = 1;

inline constexpr coding::Options wireCoding{.dates = coding::Dates::iso8601AnyPrecision, .escapesSlashes = false};

/// With or without a fraction of a second. Throws `CodingError`.
[[nodiscard]] Date decodeISO8601Date(const Value& value);

/// A date that is read by `decodeISO8601Date`.
struct WireDate : Date {
    WireDate(Date date = {}) : Date(date) {}

    [[nodiscard]] Value encoded() const { return Date(*this); }
    [[nodiscard]] static WireDate decoded(const Value& value, const coding::Options&) {
        return decodeISO8601Date(value);
    }
};

/// A rule throws `invalidResponse` at a value that breaks it. Every validator of a record is a rule too.
namespace rule {

void text(const std::string& value);
void notNegative(std::int64_t value);
void cipherSuite(const std::string& value);
void formatVersion(std::int64_t value);
void serverURL(const Url& value);

} // namespace rule

/// An absent value passes. A list may hold `maximumListCount` elements, and each must pass.
template <class Rule, class Checked>
void applyRule(const Rule& rule, const Checked& value) {
    if constexpr (std::invocable<Rule, Checked>) {
        rule(value);
    } else if constexpr (std::ranges::range<Checked>) {
        require(value.size() <= maximumListCount);
        for (const auto& element : value) {
            applyRule(rule, element);
        }
    } else if (value) {
        applyRule(rule, *value);
    }
}

/// The validator that holds a record to the rules of its table.
template <class Record>
struct MemberRules {
    void operator()(const Record& record) const {
        auto check = [&](std::string_view, [[maybe_unused]] auto field, const auto&... rules) {
            (applyRule(rules, record.*field), ...);
        };
        Record::members(check);
    }
};

template <class Record>
void validateMembers(const Record& record) {
    MemberRules<Record>()(record);
}

} // namespace parvex::pocket
