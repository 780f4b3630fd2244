#include "libs/foundation/Lifetime.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

TEST(Lifetime, DisarmsCallbacksWhenInvalidatedOrDestroyed) {
    auto lifetime = std::make_unique<Lifetime>();
    int sum = 0;
    const auto add = [&](int amount) { sum += amount; };
    auto early = lifetime->guard(add);
    early(1);
    lifetime->invalidate();
    auto late = lifetime->guard(add);
    early(10);
    late(100);
    lifetime.reset();
    late(1000);
    EXPECT_EQ(sum, 101);
}

TEST(Lifetime, ScopesCleanUpAndNest) {
    bool flag = false;
    int cleanUps = 0;
    {
        const ScopedFlag outer(flag);
        {
            const ScopedFlag inner(flag);
            const ScopeExit kept([&] { ++cleanUps; });
            ScopeExit dismissed([&] { cleanUps += 10; });
            dismissed.dismiss();
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
    EXPECT_EQ(cleanUps, 1);
}

} // namespace
} // namespace parvex
