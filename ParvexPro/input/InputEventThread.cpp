#include "ParvexPro/input/InputEventThread.h"

namespace parvex::input {

platform::SerialQueue& InputEventThread::acquire() {
    const std::scoped_lock lock(lock_);
    if (!thread_) {
        thread_ = scheduler_.makeQueue("com.vellomarco.ParvexPro.InputEventThread");
    }
    ++activeClientCount_;
    return *thread_;
}

void InputEventThread::release() {
    const std::scoped_lock lock(lock_);
    if (activeClientCount_ == 0) {
        return;
    }
    --activeClientCount_;
    if (activeClientCount_ == 0) {
        thread_.reset();
    }
}

bool InputEventThread::isRunning() const {
    const std::scoped_lock lock(lock_);
    return thread_ != nullptr;
}

} // namespace parvex::input
