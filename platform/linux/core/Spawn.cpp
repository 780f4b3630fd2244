#include "platform/linux/core/Spawn.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace parvex::platform {

namespace {

void check(const Command& command, int errorNumber) {
    if (errorNumber != 0) {
        throw LaunchError(command.executable, errorNumber);
    }
}

/// A NUL would silently cut a word short.
char* word(const Command& command, const std::string& text) {
    check(command, text.find('\0') == std::string::npos ? 0 : EINVAL);
    return const_cast<char*>(text.c_str());
}

void addFileActions(posix_spawn_file_actions_t& actions, const Command& command, const SpawnOptions& options) {
    for (int stream = STDIN_FILENO; const int source : {options.input, options.output, options.error}) {
        check(command, source >= 0 ? ::posix_spawn_file_actions_adddup2(&actions, source, stream)
                                   : ::posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0));
        ++stream;
    }
    check(command, ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1));
    if (command.workingFolder) {
        check(command,
              ::posix_spawn_file_actions_addchdir_np(&actions, word(command, command.workingFolder->native())));
    }
}

void setAttributes(posix_spawnattr_t& attributes, SpawnOptions::Grouping grouping) {
    sigset_t signals;
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    ::sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    switch (grouping) {
    case SpawnOptions::Grouping::ours: break;
    case SpawnOptions::Grouping::ownGroup: flags |= POSIX_SPAWN_SETPGROUP; break;
    case SpawnOptions::Grouping::ownSession: flags |= POSIX_SPAWN_SETSID; break;
    }
    ::posix_spawnattr_setflags(&attributes, flags);
}

} // namespace

pid_t spawn(const Command& command, const SpawnOptions& options) {
    std::vector<char*> words{word(command, command.executable.native())};
    for (const std::string& argument : command.arguments) {
        words.push_back(word(command, argument));
    }
    words.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    check(command, ::posix_spawn_file_actions_init(&actions));
    const ScopeExit destroyActions([&] { ::posix_spawn_file_actions_destroy(&actions); });
    addFileActions(actions, command, options);

    posix_spawnattr_t attributes;
    check(command, ::posix_spawnattr_init(&attributes));
    const ScopeExit destroyAttributes([&] { ::posix_spawnattr_destroy(&attributes); });
    setAttributes(attributes, options.grouping);

    pid_t child = 0;
    check(command, ::posix_spawn(&child, words.front(), &actions, &attributes, words.data(), environ));
    return child;
}

} // namespace parvex::platform
