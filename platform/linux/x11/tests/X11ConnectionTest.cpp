#include "platform/linux/x11/X11Connection.h"

#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/DummyXorg.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>
#include <poll.h>

namespace parvex::platform {
namespace {

class X11ConnectionTest : public testing::Test {
protected:
    SimulatedSystemLog log;
    RunLoop runLoop{log};
    std::optional<test::DummyXorg> server{std::in_place};
    std::unique_ptr<X11Connection> connection = X11Connection::open(runLoop, server->display());
};

TEST_F(X11ConnectionTest, DeliversAnEventThatWasReadWhileWaitingForAReply) {
    int count = 0;
    const auto selected = connection->selectEvents(connection->root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    connection->selectEvents(connection->root(), XCB_EVENT_MASK_FOCUS_CHANGE).reset();
    const auto observing = connection->observeEvents([&](const auto&) { ++count; });
    const std::uint32_t value = 7;
    xcb_change_property(connection->get(), XCB_PROP_MODE_REPLACE, connection->root(), connection->atom("TEST"),
                        XCB_ATOM_CARDINAL, 32, 1, &value);

    EXPECT_THAT(connection->numbers(connection->root(), "TEST"), testing::ElementsAre(7));
    EXPECT_EQ(count, 0);
    runLoop.dispatch();
    EXPECT_EQ(count, 1);
}

TEST_F(X11ConnectionTest, FailsQuietlyAndSleepsOnceTheServerIsGone) {
    int lossCount = 0;
    const auto observing = connection->observeLoss([&] { ++lossCount; });
    server.reset();
    ASSERT_TRUE(test::waitUntil([&] {
        runLoop.dispatch();
        return lossCount == 1;
    }));

    EXPECT_THAT(connection->numbers(connection->root(), "TEST"), testing::IsEmpty());
    EXPECT_FALSE(connection->succeeded(xcb_no_operation_checked(connection->get())));
    pollfd loop{.fd = runLoop.descriptor(), .events = POLLIN};
    EXPECT_EQ(poll(&loop, 1, 0), 0);
    EXPECT_EQ(X11Connection::open(runLoop, "no display"), nullptr);
}

} // namespace
} // namespace parvex::platform
