#include "platform/linux/SystemBus.h"

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/ScopedEnvironment.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace parvex::platform {
namespace {

// Every service of the machine asks from a queue of its own, and the main thread asks too, all over one connection.
TEST(SystemBusTest, CallsFromManyThreadsAtOnceEachGetTheirOwnAnswer) {
    const test::ScopedEnvironment busEnvironment{test::sharedSessionBus().environment()};
    const BusObject bus{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"};
    const BusObject absent{"org.example.Absent", "/org/example/Absent", "org.example.Absent"};
    constexpr int threadCount = 8;
    constexpr int callsEach = 200;
    std::atomic<int> wrongAnswers = 0;
    {
        std::vector<std::jthread> threads;
        for (int index = 0; index < threadCount; ++index) {
            threads.emplace_back([&, asksTheBus = index % 2 == 0] {
                for (int call = 0; call < callsEach; ++call) {
                    const BusObject::Answer answer = asksTheBus ? bus.call("GetId") : absent.call("Ping");
                    const bool isRight = asksTheBus
                                             ? answer && !answer.value.toString().isEmpty()
                                             : answer.outcome == BusObject::Outcome::absent &&
                                                   answer.errorName == "org.freedesktop.DBus.Error.ServiceUnknown";
                    wrongAnswers += isRight ? 0 : 1;
                }
            });
        }
    }
    EXPECT_EQ(wrongAnswers, 0);
}

} // namespace
} // namespace parvex::platform
