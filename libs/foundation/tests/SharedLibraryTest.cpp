#include "libs/foundation/SharedLibrary.h"

#include <cstring>

#include <gtest/gtest.h>

namespace parvex {
namespace {

TEST(SharedLibrary, BindsWhatItHasAndSaysWhenSomethingIsMissing) {
    SharedLibrary c("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    c.bind(length, "strlen");
    ASSERT_TRUE(c.isComplete());
    EXPECT_EQ(length("four"), 4U);

    decltype(&std::strlen) absent = length;
    c.bind(absent, "no_such_function_here");
    EXPECT_EQ(absent, nullptr);
    EXPECT_FALSE(c.isComplete());
    c.bind(length, "strlen");
    EXPECT_FALSE(c.isComplete()) << "one missing function is enough";

    SharedLibrary missing("libno-such-library.so.0");
    decltype(&std::strlen) none = length;
    missing.bind(none, "strlen");
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(missing.isComplete());
}

} // namespace
} // namespace parvex
