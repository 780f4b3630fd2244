#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

namespace parvex::test {

namespace {

void assign(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const Variables& variables) {
    for (const auto& [name, value] : variables) {
        set(name, value);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : former_) {
        assign(name, value);
    }
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
    const char* current = std::getenv(name.c_str());
    former_.try_emplace(name, current != nullptr ? std::optional<std::string>(current) : std::nullopt);
    assign(name, value);
}

} // namespace parvex::test
