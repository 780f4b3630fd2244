#pragma once

#include "libs/finder-features/SupportedFinderApp.h"

namespace parvex::finder {

class FinderOpenActionError : public Error {
public:
    enum class Case { missingBundleIdentifier, commandTooLong, emptySelection };

    explicit FinderOpenActionError(Case kind, std::string identifier = {}, std::size_t maximumBytes = 0);

    Case kind;
    std::string identifier;   ///< for `missingBundleIdentifier`: the application's
    std::size_t maximumBytes; ///< for `commandTooLong`
};

/// Turns "open this selection in that application" into one line for the shell. Every path in it is one quoted word.
struct FinderOpenActionService {
    static constexpr std::size_t maximumCommandBytes = 131'072;

    /// Throws `FinderOpenActionError`. An override counts only for an application that has a template of its own.
    [[nodiscard]] std::string shellCommand(const SupportedFinderApp& app, const FinderSelection& selection,
                                           const CommandTemplateOverrides& commandTemplateOverrides = {}) const;

    /// What the extension has to send for the application to build that command.
    [[nodiscard]] std::vector<FileUrl> relayURLs(const SupportedFinderApp& app, const FinderSelection& selection) const;

    /// Nothing for an empty selection or a link that would be too long.
    [[nodiscard]] std::optional<Url> codexDeepLinkURL(const FinderSelection& selection) const;
    [[nodiscard]] std::optional<Url> claudeCodeDeepLinkURL(const FinderSelection& selection) const;

    FinderPathResolver pathResolver;
};

} // namespace parvex::finder
