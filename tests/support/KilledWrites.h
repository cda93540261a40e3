#pragma once

// For tests of what a write leaves when it is killed part way or cannot
// finish, and of what other users can do beside it: actions run in child
// processes as other users, under a file-size limit, on a small file
// system. Several need root. Header-only.

#include "filesafety/FileDescriptor.h"
#include "filesafety/FileIo.h"
#include "filesafety/FilesBeside.h"
#include "filesafety/OldBytesCopy.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>


// Users besides root and the unprivileged one (nobody, whose group nogroup
// stands for a group that shares files): one who owns a project, and one
// who only puts files beside those of others.
constexpr uid_t kOwner = 65533;
constexpr uid_t kStranger = 65532;

// Starts `action` in a child process as `user` of group `group`, without
// supplementary groups (as the user the tests run as, when that is `user`);
// it runs to its end there.
template <class Action>
inline pid_t StartAs(uid_t user, gid_t group, Action action)
{
    const pid_t child = fork();
    if (child == 0) {
        if (user != geteuid() && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
            _exit(125);
        _exit(action());
    }
    return child;
}

// The child's exit code, or minus the signal that ended it.
inline int EndOf(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 125;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

template <class Action>
inline int InChildAs(uid_t user, gid_t group, Action action)
{
    return EndOf(StartAs(user, group, action));
}

// A write of `data` to `path` by `user` whose files may not grow past
// `limit` bytes. With `killed`, the system ends the process where a write
// passes the limit, as a save killed part way (the result is kKilled);
// otherwise that write fails, as on a full disk.
constexpr int kKilled = -SIGXFSZ;
inline int LimitedSave(uid_t user, gid_t group, const std::string& path, const std::string& data, rlim_t limit,
                bool killed)
{
    return InChildAs(user, group, [&] {
        const rlimit noCore{0, 0};
        const rlimit size{limit, limit};
        std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 125;
        return WriteFileAtomically(path, data) ? 0 : 1;
    });
}

// The result of a write or of putting back, as a child's exit code: 0 done,
// 2 refused for the copy of old bytes at `copy`, 1 anything else.
inline int ResultCode(const FileWriteResult& result, const std::string& copy)
{
    if (result.Succeeded())
        return 0;
    return result.concern == FileWriteResult::Concern::OldBytesCopy && result.file == copy ? 2 : 1;
}

// A temporary folder in memory (/dev/shm) where there is one, else in the
// usual place: a sync costs nothing there, so that writes and reads beside
// a write meet it within its writes as often as they can.
inline QString InMemoryFolderTemplate()
{
    const bool shm = access("/dev/shm", W_OK | X_OK) == 0;
    return (shm ? QStringLiteral("/dev/shm") : QDir::tempPath()) + QStringLiteral("/vx50-XXXXXX");
}

// A folder `name` in `dir` with `mode`, owned by `user` and `group`; `dir`
// is opened to every user.
inline std::string Folder(const QTemporaryDir& dir, const std::string& name, mode_t mode, uid_t user = 0, gid_t group = 0)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    const bool made = chmod(dir.path().toStdString().c_str(), 0755) == 0 && mkdir(path.c_str(), 0700) == 0
        && chown(path.c_str(), user, group) == 0 && chmod(path.c_str(), mode) == 0;
    return made ? path : "";
}

// `size` bytes that differ from block to block of 4096, so that no block of
// one project stands for a block of another.
inline std::string Pattern(std::size_t size, char seed)
{
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>(seed + static_cast<char>(k / 4096 * 7 + k % 251));
    return bytes;
}

// Writes `bytes` into the file at `path` the way a copy command does (open
// with `flags`, write, close), not through the program: a new file by
// default, with O_TRUNC into the file itself.
inline bool PutBytes(const std::string& path, std::string_view bytes, int flags = O_CREAT | O_EXCL)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
    const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && written;
}

// What a save of `newBytes` in place of the file at `path` leaves when it is
// killed once its copy of the old bytes is complete, before it writes the
// file: the copy beside the file (its path; empty when it cannot be made)
// and the file as it was. A test then writes into the file what the save
// would have, or what a crash or a file-size limit would leave of that.
inline std::string CopyOfASaveKilledBeforeItsWrite(const std::string& path, std::string_view newBytes)
{
    struct stat info {};
    const FileDescriptor file(OpenRegularFile(path, O_RDWR, info));
    std::string copyPath;
    const FileDescriptor copy(CreateFileBeside(path, BesideFile::OldContent, 0600, copyPath, &info));
    if (file.Get() < 0 || copy.Get() < 0 || !MakeOldBytesCopy(file.Get(), FileIdentity::Of(info), newBytes, copy.Get()))
        return "";
    return copyPath;
}

// A project of two names ("p.opf", "link") in `folder`, made anew, whose
// save of `newer` over `old` was killed leaving `left` in the file, and the
// copy of its old bytes beside it (its path; empty when not made).
inline std::string KilledSaveIn(const std::string& folder, const std::string& old, const std::string& newer,
                                const std::string& left)
{
    std::filesystem::remove_all(folder);
    const std::string path = folder + "/p.opf";
    if (mkdir(folder.c_str(), 0755) != 0 || !WriteFileAtomically(path, old)
        || link(path.c_str(), (folder + "/link").c_str()) != 0)
        return "";
    const std::string copy = CopyOfASaveKilledBeforeItsWrite(path, newer);
    return !copy.empty() && PutBytes(path, left, O_TRUNC) ? copy : "";
}

// The copy that a save of `newer` in place of a project holding `old`,
// killed, left beside the file at `path`, when that project has died since
// and the file at `path` was born at its inode (as a file system gives a
// freed inode to the next file): named as the dead project's copies are,
// its mark naming the inode that the file at `path` has. The dead project
// is made at `dead` (elsewhere: its own inode) and removed. The copy's path;
// empty when it cannot be made.
inline std::string CopyOfADeadProjectAtItsInode(const std::string& path, const std::string& dead,
                                                const std::string& old, std::string_view newer)
{
    struct stat deadInfo {};
    struct stat info {};
    std::string copyPath;
    {
        if (!PutBytes(dead, old))
            return "";
        const FileDescriptor deadFile(OpenRegularFile(dead, O_RDONLY, deadInfo));
        const FileDescriptor copy(CreateFileBeside(path, BesideFile::OldContent, 0600, copyPath, &deadInfo));
        if (deadFile.Get() < 0 || stat(path.c_str(), &info) != 0 || copy.Get() < 0
            || !MakeOldBytesCopy(deadFile.Get(), FileIdentity::Of(info), newer, copy.Get()))
            copyPath.clear();
    }
    return unlink(dead.c_str()) == 0 ? copyPath : "";
}

// `old` with the first `bytes` bytes of `newer` written over it.
inline std::string Overwritten(const std::string& old, const std::string& newer, std::size_t bytes)
{
    return newer.substr(0, bytes) + old.substr(std::min(bytes, old.size()));
}

inline std::vector<std::string> CopiesIn(const std::string& folder)
{
    std::vector<std::string> copies = TemporariesIn(folder);
    std::erase_if(copies, [](const std::string& path) { return !path.ends_with(".old"); });
    return copies;
}

// A tmpfs of `size` (or a file system of another `type` that takes no size)
// mounted at `at` for the object's life. It is mounted in
// a mount namespace of the calling thread's own, which the processes it
// starts share and nothing else sees: a run killed while it is mounted
// leaves nothing mounted, since the namespace ends with its last process.
class SmallFileSystem {
public:
    // Mounted at the folder "small" in `dir`, which is opened to every user.
    SmallFileSystem(const QTemporaryDir& dir, const std::string& size, const char* type = "tmpfs")
        : m_at(dir.path().toStdString() + "/small"),
          m_mounted(chmod(dir.path().toStdString().c_str(), 0755) == 0 && mkdir(m_at.c_str(), 0755) == 0
                    && InOwnMountNamespace()
                    && mount(type, m_at.c_str(), type, 0, size.empty() ? nullptr : ("size=" + size).c_str()) == 0)
    {
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            umount2(m_at.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    const std::string& Folder() const { return m_at; }

    // Takes all the room left but `bytes` with the file at `path`.
    bool FillLeaving(const std::string& path, std::uint64_t bytes) const
    {
        struct statvfs info {};
        if (statvfs(m_at.c_str(), &info) != 0)
            return false;
        const std::uint64_t free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool filled = fd >= 0 && free > bytes && posix_fallocate(fd, 0, static_cast<off_t>(free - bytes)) == 0;
        close(fd);
        return filled;
    }

private:
    // Mounts made from now on stay in a namespace of this thread's own. Its
    // mounts are made slaves first: shared ones would pass new mounts back
    // to the namespace they were copied from.
    static bool InOwnMountNamespace()
    {
        return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) == 0;
    }

    friend class ImageFileSystem;
    std::string m_at;
    bool m_mounted;
};

// An ext4 file system made in an image file in `dir` and mounted through a
// loop device at the folder "ext4" in `dir` for the object's life, in a
// mount namespace of the calling thread's own (as SmallFileSystem's): it
// gives a freed inode number to the next file it makes, and keeps each
// file's time of birth (its inodes are made large enough to hold it). The
// loop device goes with the mount. Needs root, mkfs.ext4 and a free loop
// device.
class ImageFileSystem {
public:
    explicit ImageFileSystem(const QTemporaryDir& dir)
        : m_image(dir.path().toStdString() + "/ext4.img"), m_at(dir.path().toStdString() + "/ext4")
    {
        const std::string quiet = " >/dev/null 2>&1";
        m_mounted = chmod(dir.path().toStdString().c_str(), 0755) == 0 && mkdir(m_at.c_str(), 0755) == 0
            && std::system(("mkfs.ext4 -q -F -I 256 '" + m_image + "' 32M" + quiet).c_str()) == 0
            && SmallFileSystem::InOwnMountNamespace()
            && std::system(("mount -o loop '" + m_image + "' '" + m_at + "'" + quiet).c_str()) == 0
            && chmod(m_at.c_str(), 0755) == 0;
    }
    ~ImageFileSystem()
    {
        if (m_mounted)
            umount2(m_at.c_str(), MNT_DETACH);
    }
    ImageFileSystem(const ImageFileSystem&) = delete;
    ImageFileSystem& operator=(const ImageFileSystem&) = delete;
    bool Mounted() const { return m_mounted; }
    const std::string& Folder() const { return m_at; }

private:
    std::string m_image;
    std::string m_at;
    bool m_mounted = false;
};

