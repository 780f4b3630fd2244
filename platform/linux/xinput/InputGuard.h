#pragma once

#include "libs/foundation/Path.h"
#include "platform/linux/core/Descriptor.h"

#include <sys/types.h>

namespace parvex::platform {

/// While this lives, the "input-guard" program stands by to release every key and button should our process die.
class InputGuard {
public:
    /// Throws `LaunchError`.
    explicit InputGuard(const Path& program);
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;
    ~InputGuard();

private:
    Descriptor lifeline_;
    pid_t process_ = 0;
};

} // namespace parvex::platform
