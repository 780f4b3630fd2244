#include "platform/linux/core/TerminationSignals.h"

#include "libs/foundation/SystemCalls.h"

#include <cerrno>
#include <csignal>
#include <map>

#include <sys/eventfd.h>

namespace parvex::platform {
namespace {

// Never closed: a handler may still be running on another thread when the subscription ends. A signalfd would need
// no handler, but a mask in every thread, which each program that we start would inherit.
int arrivals = -1;

void noteArrival(int /*signal*/) {
    const int interruptedError = errno;
    ::eventfd_write(arrivals, 1);
    errno = interruptedError;
}

} // namespace

Subscription observeTerminationSignals(RunLoop& runLoop, Task handler) {
    if (arrivals < 0) {
        arrivals = checkedCall(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd");
    }
    const auto watch = std::make_shared<Subscription>(runLoop.watch(arrivals, [handler = std::move(handler)] {
        if (eventfd_t count = 0; ::eventfd_read(arrivals, &count) == 0) {
            handler();
        }
    }));

    struct sigaction action = {};
    action.sa_handler = noteArrival;
    action.sa_flags = SA_RESTART;
    std::map<int, struct sigaction> formerActions;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, nullptr, &formerActions[number]);
        if (formerActions[number].sa_handler != SIG_IGN) {
            ::sigaction(number, &action, nullptr);
        }
    }
    return Subscription([watch, formerActions] {
        for (const auto& [number, former] : formerActions) {
            ::sigaction(number, &former, nullptr);
        }
        watch->reset();
    });
}

} // namespace parvex::platform
