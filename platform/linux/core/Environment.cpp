#include "platform/linux/core/Environment.h"

#include <cstdlib>

namespace parvex::platform {

std::optional<std::string> environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<Path> environmentPath(const char* name) {
    const auto value = environmentText(name);
    return value && value->starts_with('/') ? std::optional<Path>(*value) : std::nullopt;
}

} // namespace parvex::platform
