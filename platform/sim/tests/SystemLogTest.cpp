#include "libs/foundation/Path.h"
#include "platform/sim/SimulatedSystemLog.h"

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

/// Whether a line of the level compiles with a value of that type.
template <class Value>
concept TakenAtNotice = requires(const Logger& log, const Value& value) { log.notice("value={}", value); };
template <class Value>
concept TakenAtError = requires(const Logger& log, const Value& value) { log.error("value={}", value); };
template <class Value>
concept TakenAtDebug = requires(const Logger& log, const Value& value) { log.debug("value={}", value); };

template <class Value>
constexpr bool isTakenAboveDebug = TakenAtNotice<Value> && TakenAtError<Value>;
template <class Value>
constexpr bool isRefusedAboveDebug = !TakenAtNotice<Value> && !TakenAtError<Value>;

// A plain text, of whatever type, is refused above the debug level; marked texts and numbers are taken.
static_assert(TakenAtDebug<std::string> && TakenAtDebug<const char*>);
static_assert(isRefusedAboveDebug<std::string>);
static_assert(isRefusedAboveDebug<std::string_view>);
static_assert(isRefusedAboveDebug<const char*>);
static_assert(isRefusedAboveDebug<char>);
static_assert(isRefusedAboveDebug<Path>);
static_assert(isTakenAboveDebug<Private>);
static_assert(isTakenAboveDebug<Public>);
static_assert(isTakenAboveDebug<int>);
static_assert(isTakenAboveDebug<std::size_t>);
static_assert(isTakenAboveDebug<bool>);
static_assert(isTakenAboveDebug<double>);

/// Whether a line of the level compiles with that as its format.
template <class Text>
concept FormatAtError = requires(const Logger& log, const Text& format) { log.error(format); };
template <class Text>
concept FormatAtDebug = requires(const Logger& log, const Text& format) { log.debug(format); };

// A format made while running could hold anything, and is refused at every level; one written in the code is taken.
static_assert(!FormatAtError<decltype(fmt::runtime(std::string()))>);
static_assert(!FormatAtDebug<decltype(fmt::runtime(std::string()))>);
static_assert(FormatAtError<char[5]> && FormatAtDebug<char[5]>);

TEST(SystemLog, ShowsPublicValuesAndConcealsPrivateOnes) {
    SimulatedSystemLog log;
    const Logger logger(log, "com.example", "tests");
    logger.error("move failed requestID={} path={} count={}", Public("8D03A1F2"), Private("/home/me/Secret Plans"), 2);
    EXPECT_THAT(log.messages(), testing::ElementsAre("move failed requestID=8D03A1F2 path=<private> count=2"));
    EXPECT_THAT(log.privateMessages(),
                testing::ElementsAre("move failed requestID=8D03A1F2 path=/home/me/Secret Plans count=2"));
}

} // namespace
} // namespace parvex::platform
