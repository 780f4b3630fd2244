#include "platform/linux/core/LinuxDefaultsSuites.h"

namespace parvex::platform {

LinuxDefaultsSuites::LinuxDefaultsSuites(const FileSystem& files, Scheduler& scheduler, Path folder,
                                         std::string standardName)
    : files_(files),
      folder_(std::move(folder)),
      standardName_(std::move(standardName)),
      saveQueue_(scheduler.makeQueue("defaults")) {
    // A save that a crash cut short leaves its temporary beside the file; one under way holds it locked.
    std::ignore = StagingFolder::sweep(files_, folder_, AtomicWriteOptions().temporaryPrefix);
}

Defaults& LinuxDefaultsSuites::standard() {
    return domain(standardName_);
}

Defaults* LinuxDefaultsSuites::suite(std::string_view name) {
    // Leaves room for ".plist.lock".
    constexpr std::size_t longestName = 244;
    return isPlainFileName(name, longestName) ? &domain(std::string(name)) : nullptr;
}

Defaults& LinuxDefaultsSuites::domain(const std::string& name) {
    const std::scoped_lock lock(mutex_);
    return domains_.try_emplace(name, files_, *saveQueue_, folder_ / (name + ".plist")).first->second;
}

} // namespace parvex::platform
