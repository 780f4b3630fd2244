#pragma once

#include "tests/support/PrivateSessionBus.h"

namespace parvex::test {

/// A real Secret Service on a private bus. A later one in the same home folder finds the same secrets.
class PrivateKeyring {
public:
    /// A locked keyring stays locked, since there is nothing on the bus that could ask for its password.
    enum class State { unlocked, locked };

    /// Returns once the service answers.
    PrivateKeyring(const PrivateSessionBus& bus, const Path& home, State state = State::unlocked);
    /// Returns once the bus has forgotten the service.
    ~PrivateKeyring();

private:
    const PrivateSessionBus& bus_;
    std::optional<ChildProcess> daemon_;
};

} // namespace parvex::test
