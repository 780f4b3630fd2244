#include "platform/linux/core/KeyCodes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace parvex::platform {
namespace {

TEST(KeyCodesTest, EveryKeyOfAFullKeyboardGoesThereAndBack) {
    const std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {KEY_ESC, KEY_NUMLOCK},       {KEY_KP7, KEY_KPDOT},   {KEY_102ND, KEY_F12},        {KEY_KPENTER, KEY_KPSLASH},
        {KEY_RIGHTALT, KEY_RIGHTALT}, {KEY_HOME, KEY_DELETE}, {KEY_LEFTMETA, KEY_COMPOSE}, {KEY_F13, KEY_F20},
    };
    for (const auto& [first, last] : ranges) {
        for (std::uint32_t code = first; code <= last; ++code) {
            const auto keyCode = keyCodeFromEvdev(code);
            ASSERT_TRUE(keyCode) << code;
            EXPECT_EQ(evdevFromKeyCode(*keyCode), code);
        }
    }
}

TEST(KeyCodesTest, TranslatesTheCodesOfX11) {
    EXPECT_EQ(keyCodeFromX11(9), keys::escape);
    EXPECT_EQ(keyCodeFromX11(38), 0) << "A";
    EXPECT_EQ(x11FromKeyCode(keys::keypadEnter), 104U);
    EXPECT_EQ(keyCodeFromX11(0), std::nullopt);
    EXPECT_EQ(x11FromKeyCode(63), std::nullopt) << "Fn lies beyond X's range";
}

} // namespace
} // namespace parvex::platform
