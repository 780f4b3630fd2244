#include "platform/linux/x11/X11Connection.h"

#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/DummyXorg.h"
#include "tests/support/WaitUntil.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <xcb/randr.h>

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

TEST_F(X11ConnectionTest, AtomsAndExtensionsAskedForAheadAreThoseTheServerGivesWhenAskedLater) {
    const xcb_atom_t known = connection->atom("TEST");
    connection->prefetch({"TEST", "_NET_WORKAREA", "PARVEX_PREFETCHED"}, {&xcb_randr_id});
    const auto other = X11Connection::open(runLoop, server->display());

    EXPECT_EQ(connection->atom("TEST"), known);
    EXPECT_EQ(connection->atom("PARVEX_PREFETCHED"), other->atom("PARVEX_PREFETCHED"));
    EXPECT_EQ(connection->atom("_NET_WORKAREA"), other->atom("_NET_WORKAREA"));
    EXPECT_NE(connection->atom("_NET_WORKAREA"), XCB_ATOM_NONE);
    EXPECT_EQ(connection->atom("PARVEX_NOT_PREFETCHED"), other->atom("PARVEX_NOT_PREFETCHED"));
    const auto randr = connection->extension(xcb_randr_id);
    ASSERT_TRUE(randr.has_value());
    EXPECT_EQ(randr->major_opcode, other->extension(xcb_randr_id)->major_opcode);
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
