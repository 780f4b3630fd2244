#include "platform/linux/core/UserFolders.h"

#include "platform/linux/core/Environment.h"
#include "platform/linux/core/ShellVariables.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

namespace parvex::platform {

namespace {

constexpr unsigned ownerOnly = 0700;

Path homeFolder() {
    if (const auto home = environmentPath("HOME")) {
        return *home;
    }
    passwd account{};
    passwd* found = nullptr;
    std::array<char, 16'384> buffer{};
    ::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &found);
    return found != nullptr ? found->pw_dir : "/";
}

Path baseFolder(const FileSystem& files, const char* variable, std::string_view defaultInHome) {
    return files.resolved(environmentPath(variable).value_or(homeFolder() / defaultInHome));
}

/// Its name is in the user's language.
Path desktopFolder(const FileSystem& files) {
    constexpr std::string_view inHome = "$HOME/";
    const auto setting =
        readShellVariable(files, configurationFolder(files) / "user-dirs.dirs", "XDG_DESKTOP_DIR").value_or("");
    if (setting.starts_with(inHome)) {
        return homeFolder() / setting.substr(inHome.size());
    }
    return setting.starts_with('/') ? Path(setting) : homeFolder() / "Desktop";
}

/// Anybody can take a name in a shared folder first, so what is found there is not trusted.
bool claimPrivateFolder(const FileSystem& files, const Path& folder) {
    try {
        files.createFolders(folder, ownerOnly);
        const auto status = files.status(folder);
        return status && status->type == FileStatus::Type::folder && status->owner == ::geteuid() &&
               (status->permissions & 0777) == ownerOnly;
    } catch (const FileError&) {
        return false;
    }
}

/// Not in XDG_RUNTIME_DIR: that is a small piece of memory, and whole archives are staged here.
Path temporaryFolder(const FileSystem& files, const Path& caches) {
    const std::string name = fmt::format("parvex-{}", ::geteuid());
    for (const Path& parent : {files.resolved(environmentPath("TMPDIR").value_or("/tmp")), caches}) {
        if (claimPrivateFolder(files, parent / name)) {
            return parent / name;
        }
    }
    throw FileError(FileError::Case::other, caches / name, EACCES);
}

bool isNameCharacter(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '.' || character == '-' ||
           character == '_';
}

/// X reads the number as `strtoul` does, so ":40", ":040" and ": +40" are one display. Anything else stays as it is.
std::string_view displayNumber(std::string_view number) {
    std::string_view digits = number.substr(std::min(number.find_first_not_of(" \t\n\v\f\r"), number.size()));
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return number;
    }
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
}

} // namespace

std::string sessionOfDisplay(std::string_view display) {
    if (display.empty()) {
        return {};
    }
    const std::size_t colon = display.rfind(':');
    std::string_view host = display.substr(0, colon == std::string_view::npos ? 0 : colon);
    std::string_view number = colon == std::string_view::npos ? display : display.substr(colon + 1);
    number = displayNumber(number.substr(0, number.find('.'))); // the screen, which the same desktop shows
    // A transport named before the host reaches the same server as the host alone.
    if (host.starts_with("unix/")) {
        host.remove_prefix(5);
    } else if (host.starts_with("tcp/") && host.size() > 4) {
        host.remove_prefix(4);
    }
    if (host == "unix") {
        host = {};
    }
    std::string name = "display-";
    if (!host.empty()) {
        name.append(host).push_back('-');
    }
    name.append(number);
    // Whatever else a variable holds still names one file, and never one above.
    std::ranges::replace_if(name, [](char character) { return !isNameCharacter(character); }, '_');
    return name;
}

Folders userFolders(const FileSystem& files) {
    const Path data = baseFolder(files, "XDG_DATA_HOME", ".local/share");
    const Path caches = baseFolder(files, "XDG_CACHE_HOME", ".cache");
    return {
        .home = files.resolved(homeFolder()),
        .applicationSupport = data,
        .applications = files.resolved(homeFolder() / "Applications"),
        .caches = caches,
        .desktop = files.resolved(desktopFolder(files)),
        .temporary = temporaryFolder(files, caches),
        .groupContainers = files.resolved(data / "parvex/groups"),
        .session = sessionOfDisplay(environmentText("DISPLAY").value_or("")),
    };
}

Path configurationFolder(const FileSystem& files) {
    return baseFolder(files, "XDG_CONFIG_HOME", ".config");
}

Path preferencesFolder(const FileSystem& files) {
    return configurationFolder(files) / "parvex";
}

} // namespace parvex::platform
