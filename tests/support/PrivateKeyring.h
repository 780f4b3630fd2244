#pragma once

#include "tests/support/PrivateSessionBus.h"

namespace parvex::test {

/// A real Secret Service on a private bus. A later one in the same home folder finds the same secrets.
class PrivateKeyring {
public:
    /// A locked keyring stays locked, since there is nothing on the bus that could ask for its password. One that asks
    /// has a prompter on the bus that shows the question and never answers, as a person who walks away; it asks for
    /// the password of a new keyring when there is none yet.
    enum class State { unlocked, locked, asking };

    /// Returns once the service answers.
    PrivateKeyring(const PrivateSessionBus& bus, const Path& home, State state = State::unlocked);
    /// Returns once the bus has forgotten the service.
    ~PrivateKeyring();

    /// True once the keyring has put its question to the prompter.
    [[nodiscard]] bool isAsking() const;

private:
    const PrivateSessionBus& bus_;
    std::optional<ChildProcess> prompter_;
    std::optional<ChildProcess> daemon_;
};

} // namespace parvex::test
