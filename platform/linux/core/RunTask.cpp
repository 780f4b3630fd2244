#include "platform/linux/core/RunTask.h"

#include "platform/api/SystemLog.h"

namespace parvex::platform {

void runTask(const Task& task, SystemLog& log) {
    const auto report = [&](std::string_view description) {
        Logger(log, "com.vellomarco.Cindral", "scheduler").error("task failed error={}", Private{description});
    };
    try {
        task();
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("unknown exception");
    }
}

} // namespace parvex::platform
