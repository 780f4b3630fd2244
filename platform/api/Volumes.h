#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Path.h"
#include "libs/foundation/Signal.h"

#include <vector>

namespace parvex::platform {

/// The volumes that a file manager shows, by the folders on which they are mounted. Main thread only.
class Volumes : public Interface {
public:
    /// Empty when they cannot be listed.
    [[nodiscard]] virtual std::vector<Path> mounted() const = 0;
    virtual Subscription observeMounts(std::function<void(const Path&)> handler) = 0;
};

} // namespace parvex::platform
