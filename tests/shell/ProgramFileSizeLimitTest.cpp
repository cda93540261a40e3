// The editor run under a limit on the size of the files it writes (as
// `ulimit -f` sets it): a write past the limit fails, and the program goes
// on; the file keeps what it held.

#include "support/KilledWrites.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The editor's executable, built beside the tests'.
std::string ProgramPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vx50").string();
}

// Runs "vx50 --screenshot `png`" (a picture of its window, written as the
// editor writes every file) with SIGXFSZ at its default action, as a shell
// starts a program, and, unless `limit` is 0, the files it writes held to
// `limit` bytes. Its settings go to `config`, what it prints nowhere. The
// exit code, or minus the signal that ended it.
int RunProgram(const std::string& png, rlim_t limit, const std::string& config)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit size{limit, limit};
        std::signal(SIGXFSZ, SIG_DFL);
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0 || dup2(nowhere, STDERR_FILENO) < 0
            || setrlimit(RLIMIT_CORE, &noCore) != 0 || (limit > 0 && setrlimit(RLIMIT_FSIZE, &size) != 0)
            || setenv("QT_QPA_PLATFORM", "offscreen", 1) != 0 || setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0
            || setenv("ASAN_OPTIONS", "detect_leaks=0", 1) != 0)
            _exit(125);
        const std::string program = ProgramPath();
        execl(program.c_str(), program.c_str(), "--screenshot", png.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return EndOf(child);
}

} // namespace

// The picture is larger than the limit, which falls inside a block of it.
// Whether the file it replaces has one name (a new file renamed over it) or
// two (written in place), the program ends by itself, reporting the failed
// write, and the file holds its old bytes under every name, with nothing
// left beside it. Without the limit the same run writes the picture.
TEST(ProgramFileSizeLimit, WritePastTheLimitFailsAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    QTemporaryDir settings;
    const std::string folder = dir.path().toStdString();
    const std::string config = settings.path().toStdString();
    const std::string old = Pattern(3000, 'o');
    constexpr rlim_t kLimit = 4096 + 1000;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two names" : "one name");
        const std::string png = folder + (linked ? "/linked.png" : "/single.png");
        ASSERT_TRUE(WriteFileAtomically(png, old));
        if (linked)
            ASSERT_EQ(link(png.c_str(), (png + ".link").c_str()), 0);

        EXPECT_EQ(RunProgram(png, kLimit, config), 1);
        EXPECT_TRUE(ReadTestFile(png) == old);
        if (linked)
            EXPECT_TRUE(ReadTestFile(png + ".link") == old);
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
    const std::string png = folder + "/unlimited.png";
    ASSERT_EQ(RunProgram(png, 0, config), 0);
    const std::optional<std::string> picture = ReadTestFile(png);
    ASSERT_TRUE(picture && picture->starts_with("\x89PNG"));
    EXPECT_GT(picture->size(), kLimit);
}
