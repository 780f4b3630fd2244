#include "platform/linux/xinput/XInputEvents.h"

#include "platform/linux/xinput/InputSession.h"

namespace parvex::platform {

XInputEvents::XInputEvents(Queue& mainQueue, SystemLog& log, const Bundle& bundle)
    : log_(log, "com.vellomarco.Cindral", "input"),
      guardProgram_(bundle.path / "Contents/Helpers/input-guard"),
      taps_(mainQueue, [this] { thread_.post([this] { session_->followDemand(); }); }),
      thread_("com.vellomarco.ParvexPro.xinput", log) {}

XInputEvents::~XInputEvents() {
    if (thread_.isStarted()) {
        thread_.sync([this] { session_.reset(); });
    }
}

std::unique_ptr<EventTap> XInputEvents::makeTap(TapRequest request) {
    // Once there are taps the thread may be waiting for a handler on this one, so it is never waited for again.
    if (!isOpen_) {
        thread_.sync([this] { session(); });
    }
    return isOpen_ ? taps_.add(std::move(request)) : nullptr;
}

void XInputEvents::post(const InputEvent& event) {
    {
        const std::scoped_lock lock(postedMutex_);
        posted_.push_back(event);
    }
    thread_.post([this] {
        if (InputSession* open = session()) {
            open->sendPosted();
        } else {
            std::ignore = takePosted();
        }
    });
}

InputSession* XInputEvents::session() {
    if (!session_) {
        session_ = InputSession::open({thread_.loop(), taps_, [this] { return takePosted(); }, guardProgram_, log_});
        isOpen_ = session_ != nullptr;
    }
    return session_.get();
}

std::vector<InputEvent> XInputEvents::takePosted() {
    const std::scoped_lock lock(postedMutex_);
    return std::exchange(posted_, {});
}

} // namespace parvex::platform
