#pragma once

#include <string>
#include <vector>

namespace parvex::platform {

struct SystemInfo {
    std::string operatingSystemVersion;          ///< for people to read
    std::string architecture;                    ///< of this build: "arm64" or "x86_64"
    std::vector<std::string> preferredLanguages; ///< language tags such as "de-DE", the first choice first
};

} // namespace parvex::platform
