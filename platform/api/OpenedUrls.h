#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"
#include "libs/foundation/Url.h"

namespace parvex::platform {

/// Carries files and links to the running instance of an application. Only the same user's processes can send.
class OpenedUrls : public Interface {
public:
    using Handler = std::function<void(const std::vector<Url>&)>;

    /// Makes this process the receiver for its bundle identifier; the holder of the instance lock does that.
    /// The handler runs on the main thread.
    virtual Subscription receive(Handler handler) = 0;

    /// False when no instance took them.
    [[nodiscard]] virtual bool deliver(std::string_view bundleIdentifier, const std::vector<Url>& urls) = 0;
};

} // namespace parvex::platform
