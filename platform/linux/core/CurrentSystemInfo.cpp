#include "platform/linux/core/CurrentSystemInfo.h"

#include "libs/foundation/Text.h"
#include "platform/linux/core/Environment.h"
#include "platform/linux/core/ShellVariables.h"

#include <algorithm>

#include <fmt/format.h>
#include <sys/utsname.h>

namespace parvex::platform {

namespace {

/// What this program was built for, by the names that the product gives it; the machine may run more than that.
constexpr std::string_view buildArchitecture =
#if defined(__aarch64__)
    "arm64";
#elif defined(__x86_64__)
    "x86_64";
#else
    "";
#endif

std::string systemVersion(const FileSystem& files, const utsname& kernel) {
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (const auto name = readShellVariable(files, file, "PRETTY_NAME")) {
            return fmt::format("{}, {} {}", *name, kernel.sysname, kernel.release);
        }
    }
    return fmt::format("{} {}", kernel.sysname, kernel.release);
}

std::string messagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto locale = environmentText(variable)) {
            return *locale;
        }
    }
    return {};
}

/// "de_DE.UTF-8@euro" is "de-DE".
std::string languageTag(std::string_view locale) {
    return text::replacingAll(locale.substr(0, locale.find_first_of(".@")), "_", "-");
}

std::vector<std::string> preferredLanguages() {
    const std::string locales = environmentText("LANGUAGE").value_or("") + ':' + messagesLocale();
    std::vector<std::string> tags;
    for (const std::string_view locale : text::split(locales, ':', text::EmptyPieces::drop)) {
        std::string tag = languageTag(locale);
        if (!tag.empty() && tag != "C" && tag != "POSIX" && std::ranges::find(tags, tag) == tags.end()) {
            tags.push_back(std::move(tag));
        }
    }
    return tags.empty() ? std::vector<std::string>{"en"} : tags;
}

} // namespace

SystemInfo currentSystemInfo(const FileSystem& files) {
    utsname kernel{};
    ::uname(&kernel);
    const std::string architecture = buildArchitecture.empty() ? kernel.machine : std::string(buildArchitecture);
    return {systemVersion(files, kernel), architecture, preferredLanguages()};
}

} // namespace parvex::platform
