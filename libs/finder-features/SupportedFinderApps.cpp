#include "libs/finder-features/SupportedFinderApps.h"

#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Apps = SupportedFinderApps;
using Strategy = AppOpenStrategy::Case;
using enum FinderPathArgumentMode;

struct Opening {
    Strategy strategy;
    std::string_view commandTemplate;
};

struct Row {
    BuiltInApp app;
    const char* displayName;
    std::optional<const char*> bundleIdentifier;
    FinderPathArgumentMode pathArgumentMode;
    Opening opening;
    std::optional<const char*> alternateDisplayName;
};

constexpr auto none = std::nullopt;
constexpr Opening byName{Strategy::openApplicationName};
constexpr Opening byIdentifier{Strategy::openBundleIdentifier};

constexpr Opening command(std::string_view commandTemplate) {
    return {Strategy::shellCommandTemplate, commandTemplate};
}

constexpr std::string_view codexTemplate =
    "if [ -x '/Applications/Codex.app/Contents/Resources/codex' ]; then "
    "'/Applications/Codex.app/Contents/Resources/codex' app {paths} >/dev/null 2>&1 & "
    "else open -b 'com.openai.codex' {paths}; fi";

constexpr auto terminalRows = std::to_array<Row>({
    {Apps::terminal, "Terminal", "com.apple.Terminal", firstDirectory, byName},
    {Apps::iTerm, "iTerm", "com.googlecode.iterm2", firstDirectory, byName, "iTerm2"},
    {Apps::hyper, "Hyper", "co.zeit.hyper", firstDirectory, byName},
    {Apps::alacritty, "Alacritty", "io.alacritty", firstDirectory,
     command("open -na Alacritty --args --working-directory {path}")},
    {Apps::kitty, "kitty", none, firstDirectory,
     command("open -na kitty --args --single-instance --instance-group 1 --directory {path}")},
    {Apps::wezTerm, "WezTerm", none, firstDirectory, command("open -na wezterm --args start --cwd {path}")},
    {Apps::tabby, "Tabby", "org.tabby", firstDirectory, command("open -na tabby --args --directory {path}")},
    {Apps::warp, "Warp", "dev.warp", firstDirectory, byName},
    {Apps::ghostty, "Ghostty", none, firstDirectory, byName},
    {Apps::kaku, "Kaku", none, firstDirectory, byName},
});

constexpr auto editorRows = std::to_array<Row>({
    {Apps::textEdit, "TextEdit", "com.apple.TextEdit", allSelectedItems, byIdentifier},
    {Apps::xcode, "Xcode", "com.apple.Xcode", allSelectedItems, byIdentifier},
    {Apps::visualStudioCode, "Visual Studio Code", "com.microsoft.VSCode", allSelectedItems, byName},
    {Apps::atom, "Atom", "com.github.atom", allSelectedItems, byName},
    {Apps::sublimeText, "Sublime Text", "com.sublimetext.3", allSelectedItems, byName},
    {Apps::visualStudioCodeInsiders, "Visual Studio Code - Insiders", "com.microsoft.VSCodeInsiders", allSelectedItems,
     byName},
    {Apps::vsCodium, "VSCodium", "com.visualstudio.code.oss", allSelectedItems, byName},
    {Apps::bbEdit, "BBEdit", "com.barebones.bbedit", allSelectedItems, byName},
    {Apps::textMate, "TextMate", "com.macromates.TextMate", allSelectedItems, byName},
    {Apps::cotEditor, "CotEditor", "com.coteditor.CotEditor", allSelectedItems, byIdentifier},
    {Apps::macVim, "MacVim", "org.vim.MacVim", allSelectedItems, byName},
    {Apps::typora, "Typora", none, allSelectedItems, byName},
    {Apps::nova, "Nova", "com.panic.Nova", allSelectedItems, byName},
    {Apps::zed, "Zed", none, allSelectedItems, byName},
    {Apps::cursor, "Cursor", "com.todesktop.230313mzl4w4u92", allSelectedItems, byName},
    {Apps::codex, "Codex", "com.openai.codex", allWorkspaceDirectories, command(codexTemplate)},
    {Apps::claude, "Claude", "com.anthropic.claudefordesktop", firstDirectory, byIdentifier},
    {Apps::neovim, "neovim", none, allSelectedItems, command("open -na kitty --args /opt/homebrew/bin/nvim {paths}")},
    {Apps::emacs, "Emacs", "org.gnu.Emacs", allSelectedItems, byName},
    {Apps::appCode, "AppCode", "com.jetbrains.appcode", allSelectedItems, byName},
    {Apps::clion, "CLion", "com.jetbrains.clion", allSelectedItems, byName},
    {Apps::fleet, "Fleet", "com.jetbrains.fleet", allSelectedItems, byName},
    {Apps::goLand, "GoLand", "com.jetbrains.goland", allSelectedItems, byName},
    {Apps::intelliJIDEA, "IntelliJ IDEA", "com.jetbrains.intellij", allSelectedItems, byName, "IntelliJ IDEA CE"},
    {Apps::phpStorm, "PhpStorm", "com.jetbrains.PhpStorm", allSelectedItems, byName},
    {Apps::pyCharm, "PyCharm", "com.jetbrains.pycharm", allSelectedItems, byName, "PyCharm CE"},
    {Apps::rubyMine, "RubyMine", "com.jetbrains.rubymine", allSelectedItems, byName},
    {Apps::webStorm, "WebStorm", "com.jetbrains.webstorm", allSelectedItems, byName},
    {Apps::androidStudio, "Android Studio", none, allSelectedItems, byName},
});

constexpr auto utilityRows = std::to_array<Row>({
    {Apps::githubDesktop, "GitHub Desktop", "com.github.GitHubClient", firstDirectory, byName},
    {Apps::gitKraken, "GitKraken", "com.axosoft.gitkraken", firstDirectory,
     command("open -na GitKraken --args --path {path}")},
    {Apps::fork, "Fork", none, firstDirectory, byName},
});

std::vector<SupportedFinderApp> makeApps(std::span<const Row> rows, FinderAppCategory category) {
    std::vector<SupportedFinderApp> apps;
    for (const Row& row : rows) {
        apps.push_back({
            .identifier = std::string(row.app.identifier),
            .displayName = row.displayName,
            .bundleIdentifier = row.bundleIdentifier,
            .category = category,
            .pathArgumentMode = row.pathArgumentMode,
            .openStrategy = {row.opening.strategy, std::string(row.opening.commandTemplate)},
        });
        if (row.alternateDisplayName) {
            apps.back().alternateDisplayNames.emplace_back(*row.alternateDisplayName);
        }
    }
    return apps;
}

} // namespace

const SupportedFinderApp& BuiltInApp::operator()() const {
    return *std::ranges::find(Apps::all(), identifier, &SupportedFinderApp::identifier);
}

const std::vector<SupportedFinderApp>& SupportedFinderApps::terminals() {
    static const auto apps = makeApps(terminalRows, FinderAppCategory::terminal);
    return apps;
}

const std::vector<SupportedFinderApp>& SupportedFinderApps::editors() {
    static const auto apps = makeApps(editorRows, FinderAppCategory::editor);
    return apps;
}

const std::vector<SupportedFinderApp>& SupportedFinderApps::utilities() {
    static const auto apps = makeApps(utilityRows, FinderAppCategory::utility);
    return apps;
}

const std::vector<SupportedFinderApp>& SupportedFinderApps::all() {
    static const auto apps = [] {
        auto joined = terminals();
        joined.insert(joined.end(), editors().begin(), editors().end());
        joined.insert(joined.end(), utilities().begin(), utilities().end());
        return joined;
    }();
    return apps;
}

const std::vector<SupportedFinderApp>& SupportedFinderApps::commandTemplateCustomizable() {
    static const std::vector apps{kitty(), neovim(), gitKraken()};
    return apps;
}

std::optional<SupportedFinderApp> SupportedFinderApps::app(std::string_view identifier) {
    return findApp(all(), identifier);
}

std::string SupportedFinderApps::shownName(const SupportedFinderApp& app) {
    return isCustomIdentifier(app.identifier) ? app.displayName : localizedString(app.displayName);
}

} // namespace parvex::finder
