// What the tests' small file system leaves behind when the run that mounted
// it is killed: nothing mounted, so that no later run meets a stale tmpfs.

#include "support/KilledWrites.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether another file system than its folder's is mounted at `path`, as
// this process sees it.
bool MountedAt(const std::string& path)
{
    struct stat at {};
    struct stat folder {};
    return stat(path.c_str(), &at) == 0 && stat((path + "/..").c_str(), &folder) == 0 && at.st_dev != folder.st_dev;
}

} // namespace

// A run killed while its tmpfs is mounted leaves none mounted.
TEST(SmallFileSystem, KilledRunLeavesNothingMounted)
{
    QTemporaryDir dir;
    const std::string at = dir.path().toStdString() + "/small";
    const pid_t run = fork();
    if (run == 0) {
        const SmallFileSystem disk(dir, "1m");
        if (disk.Mounted() && MountedAt(at))
            raise(SIGKILL);
        _exit(1);
    }
    const int end = EndOf(run);
    if (end == 1)
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    ASSERT_EQ(end, -SIGKILL);
    const bool left = MountedAt(at);
    if (left)
        umount2(at.c_str(), MNT_DETACH); // not to leave it to the next run
    EXPECT_FALSE(left);
}
