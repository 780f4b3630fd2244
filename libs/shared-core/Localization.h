#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Bundle.h"

#include <variant>

namespace parvex {

/// The language tags of the string tables that the bundle ships ("Resources/<tag>.lproj/Localizable.strings"), sorted.
[[nodiscard]] std::vector<std::string> availableLanguages(const FileSystem& files, const platform::Bundle& bundle);

/// Chooses the process's table: that of the first preferred language that the bundle ships, else English. Called
/// once at start-up, before other threads exist; until then every key stands for itself.
void loadLocalization(const FileSystem& files, const platform::Bundle& bundle,
                      const std::vector<std::string>& preferredLanguages);

/// The locale in which numbers and dates are shown.
[[nodiscard]] std::string appLanguageLocale();
/// A language's name in that language.
[[nodiscard]] std::string languageDisplayName(std::string_view languageTag);

/// The key is the English text, and the answer when the table has no entry.
[[nodiscard]] std::string localizedString(std::string_view key);

/// The name of a key of the keyboard. A language's KeyNames.strings words the names that are also other texts, where
/// its keyboards call those keys otherwise ("Help" is the Insert key of a PC, but the Help menu stays Help); any other
/// name reads as `localizedString` gives it.
[[nodiscard]] std::string localizedKeyName(std::string_view key);

/// A line of the diagnostic log keeps its own words, but what it quotes of ours, such as a reason or an error, is shown
/// in the user's words as the status rows show it: each quoted text, or its words before the first "name=value" field,
/// that the table has an entry for. A quote inside a quote is taken on its own.
[[nodiscard]] std::string localizedQuotedTexts(std::string_view line);

using FormatArgument = std::variant<std::string_view, std::int64_t, double>;

/// Fills "%@", "%d", "%.2f" and their positional forms ("%1$@"); "%%" is a percent sign. Inserted text is not
/// searched again, and a placeholder without an argument stays as it is. Digits are not grouped.
[[nodiscard]] std::string fillFormat(std::string_view format, std::initializer_list<FormatArgument> arguments);

template <class... Arguments>
[[nodiscard]] std::string localizedFormat(std::string_view key, const Arguments&... arguments) {
    [[maybe_unused]] const auto converted = []<class Type>(const Type& argument) -> FormatArgument {
        if constexpr (std::integral<Type>) {
            return static_cast<std::int64_t>(argument);
        } else if constexpr (std::floating_point<Type>) {
            return static_cast<double>(argument);
        } else {
            return std::string_view(argument);
        }
    };
    return fillFormat(localizedString(key), {converted(arguments)...});
}

/// A file size for people, in powers of 1,000: "12 KB", "1.5 MB".
[[nodiscard]] std::string localizedByteCount(std::uint64_t byteCount);
/// A medium date and a short time, in the user's time zone.
[[nodiscard]] std::string localizedDateTime(Date date);

} // namespace parvex
