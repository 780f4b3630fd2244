#pragma once

#include "libs/finder-features/SupportedFinderApp.h"

namespace parvex::finder {

/// Names a row of the catalogue, which calling it gives: `SupportedFinderApps::terminal().displayName`.
struct BuiltInApp {
    std::string_view identifier;

    [[nodiscard]] const SupportedFinderApp& operator()() const;
};

/// The catalogue of applications that a selection can be handed to, and the making of the user's own entries.
struct SupportedFinderApps {
    static constexpr BuiltInApp terminal{"terminal"};
    static constexpr BuiltInApp iTerm{"iterm"};
    static constexpr BuiltInApp hyper{"hyper"};
    static constexpr BuiltInApp alacritty{"alacritty"};
    static constexpr BuiltInApp kitty{"kitty"};
    static constexpr BuiltInApp wezTerm{"wezterm"};
    static constexpr BuiltInApp tabby{"tabby"};
    static constexpr BuiltInApp warp{"warp"};
    static constexpr BuiltInApp ghostty{"ghostty"};
    static constexpr BuiltInApp kaku{"kaku"};

    static constexpr BuiltInApp textEdit{"textedit"};
    static constexpr BuiltInApp xcode{"xcode"};
    static constexpr BuiltInApp visualStudioCode{"visual-studio-code"};
    static constexpr BuiltInApp atom{"atom"};
    static constexpr BuiltInApp sublimeText{"sublime-text"};
    static constexpr BuiltInApp visualStudioCodeInsiders{"visual-studio-code-insiders"};
    static constexpr BuiltInApp vsCodium{"vscodium"};
    static constexpr BuiltInApp bbEdit{"bbedit"};
    static constexpr BuiltInApp textMate{"textmate"};
    static constexpr BuiltInApp cotEditor{"coteditor"};
    static constexpr BuiltInApp macVim{"macvim"};
    static constexpr BuiltInApp typora{"typora"};
    static constexpr BuiltInApp nova{"nova"};
    static constexpr BuiltInApp zed{"zed"};
    static constexpr BuiltInApp cursor{"cursor"};
    static constexpr BuiltInApp codex{"codex"};
    static constexpr BuiltInApp claude{"claude"};
    static constexpr BuiltInApp neovim{"neovim"};
    static constexpr BuiltInApp emacs{"emacs"};
    static constexpr BuiltInApp appCode{"appcode"};
    static constexpr BuiltInApp clion{"clion"};
    static constexpr BuiltInApp fleet{"fleet"};
    static constexpr BuiltInApp goLand{"goland"};
    static constexpr BuiltInApp intelliJIDEA{"intellij-idea"};
    static constexpr BuiltInApp phpStorm{"phpstorm"};
    static constexpr BuiltInApp pyCharm{"pycharm"};
    static constexpr BuiltInApp rubyMine{"rubymine"};
    static constexpr BuiltInApp webStorm{"webstorm"};
    static constexpr BuiltInApp androidStudio{"android-studio"};

    static constexpr BuiltInApp githubDesktop{"github-desktop"};
    static constexpr BuiltInApp gitKraken{"gitkraken"};
    static constexpr BuiltInApp fork{"fork"};

    static constexpr std::string_view customIdentifierPrefix = "custom.";

    [[nodiscard]] static const std::vector<SupportedFinderApp>& terminals();
    [[nodiscard]] static const std::vector<SupportedFinderApp>& editors();
    [[nodiscard]] static const std::vector<SupportedFinderApp>& utilities();
    [[nodiscard]] static const std::vector<SupportedFinderApp>& all();
    /// The rows whose command template the user may replace.
    [[nodiscard]] static const std::vector<SupportedFinderApp>& commandTemplateCustomizable();

    /// The built-in row with exactly that identifier.
    [[nodiscard]] static std::optional<SupportedFinderApp> app(std::string_view identifier);

    [[nodiscard]] static bool isCustomIdentifier(std::string_view identifier) {
        return identifier.starts_with(customIdentifierPrefix);
    }

    /// The name a user sees. A built-in row's goes through the string table, since some rows stand for the desktop's
    /// own default programs; a user-defined application keeps the name it was added with.
    [[nodiscard]] static std::string shownName(const SupportedFinderApp& app);

    /// Cleans every field. The same arguments always give the same identifier.
    [[nodiscard]] static SupportedFinderApp customApp(std::string_view displayName,
                                                      const std::optional<std::string>& bundleIdentifier,
                                                      const std::optional<std::string>& applicationPath,
                                                      FinderAppCategory category,
                                                      std::optional<FinderPathArgumentMode> pathArgumentMode = {},
                                                      const std::optional<AppOpenStrategy>& openStrategy = {});

    /// The normalized path, when a folder is there.
    [[nodiscard]] static std::optional<Path>
    existingApplicationBundleURL(const std::optional<std::string>& applicationPath, const FileSystem& files);
};

} // namespace parvex::finder
