#include "tests/support/LogFields.h"

namespace parvex::test {
namespace {

using testing::Not;

TEST(LogFields, AreTheKeyValueWordsOfALine) {
    EXPECT_EQ(
        logFieldsOf("wake summary wakeID=1 reason=\"Mac woke from sleep\" lastFlags=raw=10  names=[a,b] end"),
        (LogFields{
            {"wakeID", "1"}, {"reason", "\"Mac woke from sleep\""}, {"lastFlags", "raw=10"}, {"names", "[a,b]"}}));
    EXPECT_EQ(logFieldsOf("a=\"open b=2"), (LogFields{{"a", "\"open b=2"}}));
    EXPECT_EQ(logFieldsOf("empty= x"), (LogFields{{"empty", ""}}));
}

TEST(LogFields, MatchALineThatHoldsThemWhateverElseItSays) {
    const std::string line = "retry attempt result=blackedOut attempt=3 screenLocked=false";
    EXPECT_THAT(line, HasFields({{"result", "blackedOut"}, {"attempt", "3"}}));
    EXPECT_THAT(line, Not(HasFields({{"result", "blacked"}})));
    EXPECT_THAT(line, Not(HasFields({{"attempts", "3"}})));

    const std::string nested =
        "safety restore before={available=true source=panel value=0} after={available=true source=monitor value=1}";
    EXPECT_THAT(nested, Not(HasFields({{"source", "panel"}})));
    EXPECT_THAT(nested, Not(HasFields({{"source", "monitor"}})));
}

} // namespace
} // namespace parvex::test
