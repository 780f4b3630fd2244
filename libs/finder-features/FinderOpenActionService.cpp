#include "libs/finder-features/FinderOpenActionService.h"

#include "libs/finder-features/SupportedFinderApps.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Text.h"

#include <fmt/format.h>

namespace parvex::finder {
namespace {

using Case = FinderOpenActionError::Case;

constexpr std::size_t maximumLinkBytes = 8192;
constexpr std::string_view zeroWidthSpace = "\u200B";
constexpr std::string_view firstPathPlaceholder = "{path}";
constexpr std::string_view allPathsPlaceholder = "{paths}";
constexpr std::string_view pathWord = "PATH";
constexpr std::array caseNames{"missingBundleIdentifier", "commandTooLong", "emptySelection"};

struct QuotedPaths {
    std::string first;
    std::string all;
};

QuotedPaths quotedPaths(std::span<const FileUrl> urls) {
    std::vector<std::string> words;
    for (const FileUrl& url : urls) {
        words.push_back(text::shellQuoted(url.path.native()));
    }
    return {words.front(), text::joined(words, " ")};
}

/// Neither the variable, nor an assignment to it, nor part of a longer name.
bool isPathWordAt(std::string_view command, std::size_t place) {
    const auto binds = [&](std::size_t index, char mark) {
        const auto byte = static_cast<unsigned char>(index < command.size() ? command[index] : ' ');
        return text::isAsciiAlphanumeric(byte) || byte == '_' || byte == static_cast<unsigned char>(mark);
    };
    return command.substr(place).starts_with(pathWord) && (place == 0 || !binds(place - 1, '$')) &&
           !binds(place + pathWord.size(), '=');
}

/// One pass that never looks at what it inserted: a file may well be named like a placeholder.
std::string expandCommandTemplate(std::string_view commandTemplate, const QuotedPaths& paths) {
    const bool hasPlaceholders =
        text::contains(commandTemplate, firstPathPlaceholder) || text::contains(commandTemplate, allPathsPlaceholder);
    std::string command;
    bool didInsert = false;
    std::size_t place = 0;
    const auto insert = [&](std::string_view placeholder, const std::string& words) {
        command += words;
        place += placeholder.size();
        didInsert = true;
    };
    // Past the limit the command is refused anyway, and a template full of placeholders could grow it to gigabytes.
    while (place < commandTemplate.size() && command.size() <= FinderOpenActionService::maximumCommandBytes) {
        const std::string_view rest = commandTemplate.substr(place);
        if (rest.starts_with(firstPathPlaceholder)) {
            insert(firstPathPlaceholder, paths.first);
        } else if (rest.starts_with(allPathsPlaceholder)) {
            insert(allPathsPlaceholder, paths.all);
        } else if (!hasPlaceholders && isPathWordAt(commandTemplate, place)) {
            insert(pathWord, paths.all);
        } else {
            command += commandTemplate[place++];
        }
    }
    return didInsert ? command : command + ' ' + paths.all;
}

std::string strategyCommand(const SupportedFinderApp& app, const QuotedPaths& paths,
                            const CommandTemplateOverrides& overrides) {
    if (const auto builtIn = app.shellCommandTemplate()) {
        const auto stored = overrides.find(app.identifier);
        const auto chosen = stored != overrides.end() ? cleanText(stored->second) : std::nullopt;
        return expandCommandTemplate(chosen.value_or(*builtIn), paths);
    }
    if (app.openStrategy.kind == AppOpenStrategy::Case::openApplicationName) {
        return fmt::format("open -a {} {}", text::shellQuoted(app.displayName), paths.all);
    }
    if (!app.bundleIdentifier) {
        throw FinderOpenActionError(Case::missingBundleIdentifier, app.identifier);
    }
    return fmt::format("open -b {} {}", text::shellQuoted(*app.bundleIdentifier), paths.all);
}

std::string openCommand(const Url& link) {
    return "open " + text::shellQuoted(link.text());
}

std::string codexShellCommand(const std::optional<Url>& link, const QuotedPaths& paths) {
    const std::string fallback = strategyCommand(SupportedFinderApps::codex(), paths, {});
    return link ? openCommand(*link) + " || " + fallback : fallback;
}

std::optional<Url> deepLink(std::string scheme, std::string host, const std::vector<QueryItem>& items) {
    const Url link{.scheme = std::move(scheme), .host = std::move(host), .path = "/new", .query = makeQuery(items)};
    return link.text().size() <= maximumLinkBytes ? std::optional(link) : std::nullopt;
}

std::optional<Url> claudeLink(std::span<const FileUrl> arguments) {
    return arguments.empty() ? std::nullopt : deepLink("claude", "code", {{"folder", arguments.front().path}});
}

} // namespace

FinderOpenActionError::FinderOpenActionError(Case kind, std::string identifier, std::size_t maximumBytes)
    : Error(genericErrorDescription("FinderOpenActionError", caseNames.at(static_cast<std::size_t>(kind)))),
      kind(kind),
      identifier(std::move(identifier)),
      maximumBytes(maximumBytes) {}

std::string FinderOpenActionService::shellCommand(const SupportedFinderApp& app, const FinderSelection& selection,
                                                  const CommandTemplateOverrides& commandTemplateOverrides) const {
    const auto arguments = pathResolver.argumentURLs(selection, app.pathArgumentMode);
    if (arguments.empty()) {
        throw FinderOpenActionError(Case::emptySelection);
    }
    const bool isClaude = app.identifier == SupportedFinderApps::claude.identifier;
    std::string command;
    if (app.identifier == SupportedFinderApps::codex.identifier) {
        command = codexShellCommand(codexDeepLinkURL(selection), quotedPaths(arguments));
    } else if (const auto link = isClaude ? claudeLink(arguments) : std::nullopt) {
        command = openCommand(*link);
    } else {
        command = strategyCommand(app, quotedPaths(arguments), commandTemplateOverrides);
    }
    if (command.size() > maximumCommandBytes) {
        throw FinderOpenActionError(Case::commandTooLong, {}, maximumCommandBytes);
    }
    return command;
}

std::vector<FileUrl> FinderOpenActionService::relayURLs(const SupportedFinderApp& app,
                                                        const FinderSelection& selection) const {
    // The link to Codex names the first selected item itself, not only its folder.
    return app.identifier == SupportedFinderApps::codex.identifier
               ? selection.urls()
               : pathResolver.argumentURLs(selection, app.pathArgumentMode);
}

std::optional<Url> FinderOpenActionService::codexDeepLinkURL(const FinderSelection& selection) const {
    if (selection.isEmpty()) {
        return std::nullopt;
    }
    const FileUrl& item = selection.urls().front();
    const std::string prompt(pathResolver.isDirectory(item.path) ? zeroWidthSpace : item.path.native());
    return deepLink("codex", "threads", {{"path", pathResolver.directoryURL(item).path}, {"prompt", prompt}});
}

std::optional<Url> FinderOpenActionService::claudeCodeDeepLinkURL(const FinderSelection& selection) const {
    return claudeLink(pathResolver.argumentURLs(selection, SupportedFinderApps::claude().pathArgumentMode));
}

} // namespace parvex::finder
