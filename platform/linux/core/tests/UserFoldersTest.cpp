#include "platform/linux/core/UserFolders.h"

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

TEST(UserFolders, EachXDisplayIsADesktopOfItsOwn) {
    const std::pair<std::string_view, std::string_view> sessions[] = {
        {":0", "display-0"},
        {":0.1", "display-0"},
        {"unix:0", "display-0"},
        {":12", "display-12"},
        {":012", "display-12"},
        {": +12.0", "display-12"},
        {":00", "display-0"},
        {"unix/:12", "display-12"},
        {"unix/unix:12", "display-12"},
        {"localhost:10.0", "display-localhost-10"},
        {"localhost:010", "display-localhost-10"},
        {"tcp/localhost:10", "display-localhost-10"},
        {":1x", "display-1x"},
        {":-1", "display--1"},
        {"/tmp/../x:3", "display-_tmp_.._x-3"},
        {"", ""},
    };
    for (const auto& [display, session] : sessions) {
        EXPECT_EQ(sessionOfDisplay(display), session) << display;
    }
    const Folders folders{.session = "display-1"};
    EXPECT_EQ(folders.sessionPath("/data/InstanceLocks/app.lock"), "/data/InstanceLocks/display-1/app.lock");
    EXPECT_EQ(Folders().sessionPath("/data/InstanceLocks/app.lock"), "/data/InstanceLocks/app.lock");
}

} // namespace
} // namespace parvex::platform
