#include "libs/foundation/Signal.h"

#include <gmock/gmock.h>

namespace parvex {
namespace {

TEST(Signal, AHandlerMayEndAndAddSubscriptions) {
    Signal<> signal;
    std::string heard;
    Subscription first;
    Subscription second;
    Subscription late;
    first = signal.subscribe([&] {
        first.reset();
        second.reset();
        late = signal.subscribe([&] { heard += "late "; });
        heard += "first ";
    });
    second = signal.subscribe([&] { heard += "second "; });
    const Subscription third = signal.subscribe([&] { heard += "third "; });
    signal.emit();
    signal.emit();
    EXPECT_EQ(heard, "first third third late ");
}

TEST(Signal, AHandlerMayDestroyTheSignal) {
    auto signal = std::make_unique<Signal<>>();
    const Subscription first = signal->subscribe([&] { signal.reset(); });
    const Subscription second = signal->subscribe([] { ADD_FAILURE(); });
    signal->emit();
    EXPECT_EQ(signal, nullptr);
}

TEST(Subscription, EndsOnceWhereverItMoves) {
    int ends = 0;
    {
        Subscription first([&] { ++ends; });
        Subscription second(std::move(first));
        EXPECT_EQ(ends, 0);
        second = Subscription([&] { ends += 10; });
        EXPECT_EQ(ends, 1);
    }
    EXPECT_EQ(ends, 11);
}

TEST(Published, TellsOnlyOfChangesAndAfterThem) {
    Published<int> published(1);
    std::vector<int> heard;
    const Subscription subscription = published.subscribe([&](int) { heard.push_back(published.get()); });
    for (const int value : {1, 2, 2, 3}) {
        published.set(value);
    }
    EXPECT_THAT(heard, testing::ElementsAre(2, 3));
}

} // namespace
} // namespace parvex
