#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Url.h"
#include "platform/api/RegisteredService.h"
#include "platform/api/SystemLog.h"

namespace parvex::app {

inline constexpr std::string_view unregisterLoginItemSwitch = "--cindral-unregister-login-item-and-exit";
/// Given by an instance that is about to quit to its successor, which then waits for the locks.
inline constexpr std::string_view relaunchSwitch = "--cindral-relaunch";

/// What the program was started with.
struct CommandLine {
    std::vector<std::string> switches;
    std::vector<Url> urls; ///< the files and links to open

    /// An argument is a file when something has that name or when it is no link. "--" ends the switches. The
    /// toolkit's own options, such as the "-session <id>" of a session manager, are passed over with their values.
    [[nodiscard]] static CommandLine parse(std::span<const std::string> arguments, const Path& workingFolder,
                                           const FileSystem& files);

    [[nodiscard]] bool has(std::string_view name) const;
};

/// Carries out `unregisterLoginItemSwitch` and gives the exit status, which only the login item decides.
[[nodiscard]] int unregisterServices(platform::RegisteredService& daemon, platform::RegisteredService& loginItem,
                                     const platform::Logger& log);

} // namespace parvex::app
