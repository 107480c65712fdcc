// Telling a disc from other media by the file system of the program folder.
#include <sys/vfs.h>

#include <gtest/gtest.h>

#include "platform/DiscFileSystem.h"

namespace {

TEST(DiscFileSystem, OnlyIso9660AndUdfCountAsADisc) {
    struct Case {
        long type;
        int result;
        bool disc;
    };
    const Case cases[] = {
        {mrl::kIso9660Magic, 0, true},   {mrl::kUdfMagic, 0, true},
        {0xEF53 /* ext4 */, 0, false},   {0x01021994 /* tmpfs */, 0, false},
        {mrl::kIso9660Magic, -1, false}, // a failed query is no disc
    };
    for (const Case& c : cases) {
        mrl::setStatfsForTesting([c](const char*, struct statfs* info) {
            info->f_type = c.type;
            return c.result;
        });
        EXPECT_EQ(mrl::isOnOpticalDisc(QStringLiteral("/album/")), c.disc) << c.type;
    }
    mrl::setStatfsForTesting({});
    EXPECT_FALSE(mrl::isOnOpticalDisc(QStringLiteral("/tmp")));
}

} // namespace
