#pragma once

#include "platform/api/Workspace.h"

#include <map>

namespace parvex::platform {

/// Under what the mixer keeps a program's volume, and the name it shows for it.
struct ProgramIdentity {
    std::optional<std::string> identifier;
    std::optional<std::string> name;

    bool operator==(const ProgramIdentity&) const = default;
};

using ProgramProperties = std::map<std::string, std::string, std::less<>>;

/// The properties that `identifyProgram` reads.
[[nodiscard]] ProgramProperties identifyingProperties(const ProgramProperties& properties);

/// Tells who is behind a client or a stream from its properties: by the desktop entry that the sandbox names, else the
/// one that the program names, else the one that starts its file; without an entry, by the name the program gives
/// itself, else by its file.
[[nodiscard]] ProgramIdentity identifyProgram(const Workspace& workspace, int pid, const ProgramProperties& properties);

} // namespace parvex::platform
