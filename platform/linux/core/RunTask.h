#pragma once

#include "platform/api/Scheduler.h"

namespace parvex::platform {

class SystemLog;

/// Runs a task at the top of a thread or loop: an exception that leaves it is logged and goes no further.
void runTask(const Task& task, SystemLog& log);

} // namespace parvex::platform
