#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Signal.h"

#include <map>
#include <string>
#include <string_view>

namespace parvex::platform {

/// Named announcements inside the process, delivered before `post` returns. Main thread only.
class NotificationCenter {
public:
    Subscription observe(std::string_view name, std::function<void()> handler) {
        return signals_[std::string(name)].subscribe(std::move(handler));
    }

    void post(std::string_view name) { signals_[std::string(name)].emit(); }

private:
    std::map<std::string, Signal<>> signals_;
};

/// Named announcements between the user's processes. They carry nothing, and several may arrive as one.
class DistributedNotifications : public Interface {
public:
    /// On the main thread, where the handler runs too.
    virtual Subscription observe(std::string_view name, std::function<void()> handler) = 0;
    virtual void post(std::string_view name) = 0;
};

} // namespace parvex::platform
