#include "platform/linux/core/PlatformTools.h"

#include "libs/foundation/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <fmt/format.h>

namespace parvex::platform {

namespace {

struct PlatformTool {
    std::string_view path;
    std::string_view standIn; ///< empty when there is none
};

constexpr auto platformTools = std::to_array<PlatformTool>({
    {"/usr/bin/codesign", "codesign"},
    {"/usr/bin/defaults", ""},
    {"/usr/bin/hdiutil", ""},
    {"/usr/bin/open", "open"},
    {"/usr/bin/osascript", ""},
    {"/usr/bin/pluginkit", "pluginkit"},
});

const PlatformTool* findTool(std::string_view word, std::string_view PlatformTool::* column) {
    const auto tool = std::ranges::find(platformTools, word, column);
    return !word.empty() && tool != platformTools.end() ? &*tool : nullptr;
}

bool runsShellScript(const Command& command) {
    const auto& arguments = command.arguments;
    return (command.executable == "/bin/sh" || command.executable == "/bin/zsh") && arguments.size() >= 2 &&
           (arguments[0] == "-c" || arguments[0] == "-lc");
}

/// The word that the script starts with, quotes and all; empty when it starts with a separator.
std::string_view firstWord(std::string_view script) {
    constexpr std::string_view separators = " \t\n;&|()<>`";
    char quote = '\0';
    std::size_t length = 0;
    for (; length < script.size(); ++length) {
        const char character = script[length];
        if (character == '\\' && quote != '\'') {
            ++length;
        } else if (quote != '\0') {
            quote = character == quote ? '\0' : quote;
        } else if (character == '\'' || character == '"') {
            quote = character;
        } else if (separators.find(character) != std::string_view::npos) {
            break;
        }
    }
    return script.substr(0, length);
}

/// Only whole words without quotes count, so the file names in a command, which are quoted, stay as they are.
std::string scriptWithStandIns(std::string_view script, const Path& helpers) {
    std::string result;
    bool namesStandIn = false;
    while (!script.empty()) {
        const std::string_view word = script.substr(0, std::max<std::size_t>(firstWord(script).size(), 1));
        script.remove_prefix(word.size());
        if (const auto* tool = findTool(word, &PlatformTool::path); tool != nullptr && !tool->standIn.empty()) {
            result += text::shellQuoted((helpers / tool->standIn).string());
        } else {
            result += word;
            namesStandIn = namesStandIn || findTool(word, &PlatformTool::standIn) != nullptr;
        }
    }
    // In the script and not in the environment, because a login shell sets its own search path first.
    return namesStandIn ? fmt::format("PATH={}:\"$PATH\"; {}", text::shellQuoted(helpers.string()), result) : result;
}

} // namespace

Command withStandIns(Command command, const Path& helpers) {
    if (const auto* tool = findTool(command.executable.native(), &PlatformTool::path)) {
        if (tool->standIn.empty()) {
            throw LaunchError(command.executable, ENOENT);
        }
        command.executable = helpers / tool->standIn;
    } else if (runsShellScript(command)) {
        command.arguments[1] = scriptWithStandIns(command.arguments[1], helpers);
    }
    return command;
}

} // namespace parvex::platform
