#include "platform/linux/core/LinuxVolumes.h"

#include <gmock/gmock.h>

namespace parvex::platform {
namespace {

TEST(LinuxVolumesTest, ShowsTheRootAndMediaWithTheirNamesUnescaped) {
    EXPECT_THAT(LinuxVolumes::visibleMountPoints("/dev/sda1 / ext4 rw 0 0\n"
                                                 "proc /proc proc rw 0 0\n"
                                                 "/dev/sdb1 /media/me/My\\040Disk\\134040 vfat rw 0 0\n"
                                                 "/dev/sdc1 /mediacenter ext4 rw 0 0\n"
                                                 "damaged\n"),
                testing::ElementsAre("/", "/media/me/My Disk\\040"));
}

} // namespace
} // namespace parvex::platform
