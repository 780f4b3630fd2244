#include "libs/shared-core/Localization.h"

#include "libs/shared-core/StringTable.h"

#include <algorithm>

#include <unicode/locdspnm.h>

namespace parvex {
namespace {

constexpr std::string_view english = "en";
constexpr std::string_view languageFolderSuffix = ".lproj";
constexpr std::uint64_t maximumTableBytes = 16 * 1024 * 1024;

struct Localization {
    std::string language{english};
    StringTable table;
    StringTable keyNames;
};

Localization& current() {
    static Localization localization;
    return localization;
}

Path tablePath(const platform::Bundle& bundle, std::string_view language,
               std::string_view name = "Localizable.strings") {
    return bundle.resources() / std::string(language).append(languageFolderSuffix) / name;
}

std::optional<StringTable> readTable(const FileSystem& files, const Path& path) {
    const auto contents = files.tryRead(path, maximumTableBytes, Links::follow);
    return contents ? parseStringTable(asText(*contents)) : std::nullopt;
}

/// The tags that would serve, the closest first. "zh_TW.UTF-8" is served by "zh-Hant", but not by "zh-Hans".
std::vector<std::string> tagsServing(const std::string& preferred) {
    icu::Locale locale(preferred.c_str());
    const std::string language = locale.getLanguage();
    const std::string region = locale.getCountry();
    UErrorCode status = U_ZERO_ERROR;
    locale.addLikelySubtags(status);
    const std::string script = locale.getScript();
    return {preferred, language + "-" + script + "-" + region, language + "-" + region, language + "-" + script,
            language};
}

std::string chooseLanguage(const std::vector<std::string>& available, const std::vector<std::string>& preferred) {
    for (const std::string& wish : preferred) {
        for (const std::string& tag : tagsServing(wish)) {
            // The keys are English, so that needs no table.
            if (tag == english || std::ranges::find(available, tag) != available.end()) {
                return tag;
            }
        }
    }
    return std::string(english);
}

} // namespace

std::vector<std::string> availableLanguages(const FileSystem& files, const platform::Bundle& bundle) {
    std::vector<std::string> languages;
    try {
        for (const std::string& name : files.list(bundle.resources())) {
            if (name.ends_with(languageFolderSuffix)) {
                languages.push_back(name.substr(0, name.size() - languageFolderSuffix.size()));
            }
        }
    } catch (const FileError&) {
        return {};
    }
    std::erase_if(languages, [&](const std::string& language) {
        return files.typeOf(tablePath(bundle, language), Links::follow) != FileStatus::Type::regular;
    });
    std::ranges::sort(languages);
    return languages;
}

void loadLocalization(const FileSystem& files, const platform::Bundle& bundle,
                      const std::vector<std::string>& preferredLanguages) {
    std::string language = chooseLanguage(availableLanguages(files, bundle), preferredLanguages);
    auto table = readTable(files, tablePath(bundle, language));
    auto keyNames = readTable(files, tablePath(bundle, language, "KeyNames.strings"));
    current() = table
                    ? Localization{std::move(language), std::move(*table), std::move(keyNames).value_or(StringTable{})}
                    : Localization{};
}

std::string appLanguageLocale() {
    return current().language;
}

std::string languageDisplayName(std::string_view languageTag) {
    const icu::Locale locale(std::string(languageTag).c_str());
    UDisplayContext context = UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU;
    const std::unique_ptr<icu::LocaleDisplayNames> names(icu::LocaleDisplayNames::createInstance(locale, &context, 1));
    icu::UnicodeString name;
    std::string converted;
    names->localeDisplayName(locale, name).toUTF8String(converted);
    return converted.empty() ? std::string(languageTag) : converted;
}

std::string localizedString(std::string_view key) {
    const StringTable& table = current().table;
    const auto entry = table.find(key);
    return entry != table.end() ? entry->second : std::string(key);
}

std::string localizedKeyName(std::string_view key) {
    const StringTable& keyNames = current().keyNames;
    const auto entry = keyNames.find(key);
    return entry != keyNames.end() ? entry->second : localizedString(key);
}

std::string localizedQuotedTexts(std::string_view line) {
    const StringTable& table = current().table;
    std::string result;
    std::size_t copied = 0;
    std::size_t open = line.find('"');
    while (open != std::string_view::npos) {
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view quoted = line.substr(open + 1, close - open - 1);
        std::string_view words = quoted;
        for (std::size_t blank = quoted.find(' '); blank != std::string_view::npos;
             blank = quoted.find(' ', blank + 1)) {
            const std::size_t end = quoted.find_first_of(" =", blank + 1);
            if (end != std::string_view::npos && end > blank + 1 && quoted[end] == '=') {
                words = quoted.substr(0, blank);
                break;
            }
        }
        const auto entry = table.find(words);
        if (entry == table.end()) {
            open = close; // it may open a quote of its own
            continue;
        }
        result.append(line.substr(copied, open + 1 - copied)).append(entry->second);
        copied = open + 1 + words.size();
        open = line.find('"', close + 1);
    }
    return result.append(line.substr(copied));
}

} // namespace parvex
