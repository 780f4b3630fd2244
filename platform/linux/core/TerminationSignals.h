#pragma once

#include "platform/linux/core/RunLoop.h"

namespace parvex::platform {

/// Turns SIGTERM, SIGINT and SIGHUP into a call on the loop's thread until the subscription ends. One at a time.
/// A signal that the process was started ignoring, as under nohup, stays ignored.
Subscription observeTerminationSignals(RunLoop& runLoop, Task handler);

} // namespace parvex::platform
