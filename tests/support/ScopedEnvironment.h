#pragma once

#include <map>
#include <optional>
#include <string>

namespace parvex::test {

/// Changes variables of the real environment for one scope; an absent value removes one. No other thread may run.
class ScopedEnvironment {
public:
    using Variables = std::map<std::string, std::optional<std::string>>;

    explicit ScopedEnvironment(const Variables& variables = {});
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

    void set(const std::string& name, const std::optional<std::string>& value);

private:
    Variables former_;
};

} // namespace parvex::test
