// The one file writer against real file-system cases: links, other owners,
// read-only folders, special files, a full disk, stops and signals. Every
// case checks the target's bytes and inode before and after, and that no
// temporary file is left beside it.
#include "base/AtomicFile.h"
#include "base/Messages.h"
#include "base/Error.h"
#include "base/FileName.h"
#include "picture/PictureFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/xattr.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tesserin;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

std::string bytesOf(const std::string &path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return "<cannot open: " + std::string(std::strerror(errno)) + ">";
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, std::size_t(n));
    ::close(fd);
    return out;
}

void putBytes(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

struct stat lstatOf(const std::string &path)
{
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

struct stat statOf(const std::string &path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Every name in a folder, hidden ones too, sorted.
std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void save(const std::string &path, const std::string &content)
{
    AtomicFile file(fileNameFromBytes(QByteArray::fromStdString(path)));
    file.write(content.data(), content.size());
    file.commit();
}

// Runs body in a child process as user nobody; true when it exited with 0.
// The child never executes another program, so the build folder's own
// permissions do not matter.
template <typename Body>
bool asNobody(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(::geteuid(), 0u) << "these cases make devices and give files to other users: run them as root";
        // Reachable by nobody for the cases that drop privileges.
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
        m_root = m_dir.path().toStdString();
    }
    std::string at(const std::string &name) const { return m_root + "/" + name; }

    QTemporaryDir m_dir;
    std::string m_root;
};

TEST_F(AtomicFileTest, PlainFileIsReplacedKeepingItsMode)
{
    putBytes(at("f"), "old");
    ::chmod(at("f").c_str(), 0640);
    const ino_t before = statOf(at("f")).st_ino;
    save(at("f"), "new");
    EXPECT_EQ(bytesOf(at("f")), "new");
    EXPECT_NE(statOf(at("f")).st_ino, before); // a new file took the name
    EXPECT_EQ(statOf(at("f")).st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(m_root), std::vector<std::string>{"f"});

    save(at("g"), "fresh"); // a new name is made with the usual mode
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(at("g")).st_mode & 07777, 0666u & ~mask);
}

TEST_F(AtomicFileTest, HardLinkIsWrittenInPlace)
{
    putBytes(at("f"), "old content");
    ASSERT_EQ(::link(at("f").c_str(), at("other").c_str()), 0);
    const ino_t before = statOf(at("f")).st_ino;
    save(at("f"), "new");
    EXPECT_EQ(statOf(at("f")).st_ino, before);
    EXPECT_EQ(bytesOf(at("other")), "new"); // both names see it, shorter too
    EXPECT_EQ(namesIn(m_root), (std::vector<std::string>{"f", "other"}));
}

TEST_F(AtomicFileTest, OwnerAndGroupOfAnotherUserKept)
{
    putBytes(at("f"), "old");
    ASSERT_EQ(::chown(at("f").c_str(), kNobody, kNogroup), 0);
    ::chmod(at("f").c_str(), 0604);
    save(at("f"), "new by root");
    const struct stat st = statOf(at("f"));
    EXPECT_EQ(bytesOf(at("f")), "new by root");
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNogroup);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(namesIn(m_root), std::vector<std::string>{"f"});
}

// Cases run as another user: root would ignore the folder's permissions.
TEST_F(AtomicFileTest, UnprivilegedUserWritesInPlaceWhereRenameWouldChangeTheFile)
{
    // A read-only folder holding a writable file.
    ASSERT_EQ(::mkdir(at("ro").c_str(), 0755), 0);
    putBytes(at("ro/f"), "old old old");
    ::chmod(at("ro/f").c_str(), 0666);
    ::chmod(at("ro").c_str(), 0555);
    // A writable folder holding a writable file of root's.
    ASSERT_EQ(::mkdir(at("rw").c_str(), 0777), 0);
    putBytes(at("rw/f"), "old");
    ::chmod(at("rw/f").c_str(), 0666);
    const ino_t roInode = statOf(at("ro/f")).st_ino;
    const ino_t rwInode = statOf(at("rw/f")).st_ino;

    EXPECT_TRUE(asNobody([&] {
        try {
            save(at("ro/f"), "new");
            save(at("rw/f"), "new");
            return true;
        } catch (const Error &) {
            return false;
        }
    }));
    for (const char *name : {"ro/f", "rw/f"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(at(name)), "new");
        EXPECT_EQ(statOf(at(name)).st_uid, 0u);
    }
    EXPECT_EQ(statOf(at("ro/f")).st_ino, roInode);
    EXPECT_EQ(statOf(at("rw/f")).st_ino, rwInode);
    EXPECT_EQ(namesIn(at("ro")), std::vector<std::string>{"f"});
    EXPECT_EQ(namesIn(at("rw")), std::vector<std::string>{"f"});

    // Where the file itself is not writable either, the user reads why.
    ::chmod(at("ro/f").c_str(), 0644);
    EXPECT_TRUE(asNobody([&] {
        try {
            save(at("ro/f"), "x");
        } catch (const Error &e) {
            return e.message() == QStringLiteral("ファイルへのアクセスが拒否されました");
        }
        return false;
    }));
    EXPECT_EQ(bytesOf(at("ro/f")), "new");
}

TEST_F(AtomicFileTest, LinksAreFollowedAndStay)
{
    ASSERT_EQ(::mkdir(at("sub").c_str(), 0755), 0);
    putBytes(at("sub/target"), "old");
    ASSERT_EQ(::symlink("sub/target", at("link").c_str()), 0);
    ASSERT_EQ(::symlink("link", at("link2").c_str()), 0); // a link to a link
    const ino_t before = statOf(at("sub/target")).st_ino;
    save(at("link2"), "new");
    EXPECT_TRUE(S_ISLNK(lstatOf(at("link")).st_mode));
    EXPECT_TRUE(S_ISLNK(lstatOf(at("link2")).st_mode));
    EXPECT_EQ(bytesOf(at("sub/target")), "new");
    EXPECT_NE(statOf(at("sub/target")).st_ino, before);
    EXPECT_EQ(namesIn(at("sub")), std::vector<std::string>{"target"});

    // A dangling link makes its target, and stays a link.
    ASSERT_EQ(::symlink("sub/missing", at("dangling").c_str()), 0);
    save(at("dangling"), "made");
    EXPECT_TRUE(S_ISLNK(lstatOf(at("dangling")).st_mode));
    EXPECT_EQ(bytesOf(at("sub/missing")), "made");
}

TEST_F(AtomicFileTest, LinkLoopIsAnErrorAndTheLinksStay)
{
    ASSERT_EQ(::symlink("b", at("a").c_str()), 0);
    ASSERT_EQ(::symlink("a", at("b").c_str()), 0);
    try {
        save(at("a"), "x");
        ADD_FAILURE() << "a loop was written";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("不正なファイル名です")) << e.message().toStdString();
    }
    for (const char *name : {"a", "b"})
        EXPECT_TRUE(S_ISLNK(lstatOf(at(name)).st_mode)) << name;
    EXPECT_EQ(namesIn(m_root), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AtomicFileTest, SpecialFilesAreWrittenInPlaceNeverReplaced)
{
    // A FIFO with a reader waiting.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    const int reader = ::open(at("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const ino_t fifoInode = lstatOf(at("fifo")).st_ino;
    save(at("fifo"), "through the pipe");
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), ssize_t(16));
    EXPECT_STREQ(got, "through the pipe");
    ::close(reader);
    EXPECT_TRUE(S_ISFIFO(lstatOf(at("fifo")).st_mode));
    EXPECT_EQ(lstatOf(at("fifo")).st_ino, fifoInode);

    // Our own character devices, made here: a sink and one that is always full.
    ASSERT_EQ(::mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    ASSERT_EQ(::mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    save(at("null"), "gone");
    try {
        save(at("full"), "no room");
        ADD_FAILURE() << "writing to a full device succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), msg::diskFull());
    }
    for (const char *name : {"null", "full"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(S_ISCHR(lstatOf(at(name)).st_mode));
    }
    EXPECT_EQ(lstatOf(at("full")).st_rdev, makedev(1, 7));
    EXPECT_EQ(namesIn(m_root), (std::vector<std::string>{"fifo", "full", "null"}));
}

// A small disk of its own, unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const std::string &path) : m_path(path)
    {
        ::mkdir(path.c_str(), 0755);
        m_mounted = ::mount("tesserin-test", path.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
        m_error = errno;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    std::string error() const { return std::strerror(m_error); }

private:
    std::string m_path;
    bool m_mounted = false;
    int m_error = 0;
};

// However the file is written (replaced, or in place for a second name or
// a folder the user may not write), a full disk fails before the target
// changes and leaves no other name behind.
TEST_F(AtomicFileTest, FullDiskIsAnErrorAndKeepsTheOldFile)
{
    enum class How { Replaced, HardLink, ReadOnlyFolderAsNobody };
    const struct {
        const char *name;
        How how;
    } cases[] = {{"replaced", How::Replaced}, {"hard link", How::HardLink}, {"read-only folder", How::ReadOnlyFolderAsNobody}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disk = at(std::string("disk-") + c.name);
        const SmallDisk mount(disk);
        ASSERT_TRUE(mount.mounted()) << "cannot mount a small tmpfs at " << disk << " (" << mount.error()
                                     << "); these cases need root and tmpfs";
        const std::string target = disk + "/out.csv";
        putBytes(target, std::string(20 * 1024, 'o'));
        std::vector<std::string> names{"out.csv"};
        if (c.how == How::HardLink) {
            ASSERT_EQ(::link(target.c_str(), (disk + "/second").c_str()), 0);
            names.push_back("second");
        }
        const ino_t before = statOf(target).st_ino;
        // 80 KiB fit neither beside the 20 KiB there nor in their place (64 KiB in all).
        const std::string content(80 * 1024, 'n');
        const auto fullDiskRefused = [&] {
            try {
                save(target, content);
            } catch (const Error &e) {
                return e.message() == msg::diskFull();
            }
            return false;
        };
        if (c.how == How::ReadOnlyFolderAsNobody) {
            ::chmod(target.c_str(), 0666);
            ::chmod(disk.c_str(), 0555);
            EXPECT_TRUE(asNobody(fullDiskRefused));
        } else {
            EXPECT_TRUE(fullDiskRefused());
        }
        EXPECT_TRUE(bytesOf(target) == std::string(20 * 1024, 'o')) << "the old content changed";
        EXPECT_EQ(statOf(target).st_ino, before);
        EXPECT_EQ(namesIn(disk), names);
    }
}

// A stop signal that comes while a file is rewritten in place waits for the
// copy: the file holds all of the new content, and the program then ends of
// that signal. The signal is sent the moment the target's size changes.
TEST_F(AtomicFileTest, SignalDuringInPlaceWriteWaitsForTheWholeFile)
{
    putBytes(at("f"), "old");
    ASSERT_EQ(::link(at("f").c_str(), at("second").c_str()), 0);
    const std::string piece(1 << 20, 'c');
    constexpr int kPieces = 64;
    const struct stat before = statOf(at("f"));
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(fileNameFromBytes(QByteArray::fromStdString(at("f"))));
        for (int i = 0; i < kPieces; ++i)
            file.write(piece.data(), piece.size());
        file.commit();
        ::_exit(0);
    }
    bool changed = false;
    while (!changed && ::waitpid(child, nullptr, WNOHANG) == 0) {
        const struct stat now = statOf(at("f"));
        changed = now.st_size != before.st_size;
    }
    ASSERT_TRUE(changed) << "the child ended before the file changed";
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    const std::string got = bytesOf(at("second"));
    EXPECT_EQ(got.size(), piece.size() * kPieces);
    EXPECT_TRUE(got == std::string(piece.size() * kPieces, 'c')) << "the file was cut in the middle";
    EXPECT_EQ(namesIn(m_root), (std::vector<std::string>{"f", "second"}));
}

// Every temporary that exists at once is removed by a signal, however many
// saves are open together.
TEST_F(AtomicFileTest, SignalRemovesEveryOpenTemporary)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<std::unique_ptr<AtomicFile>> files;
        for (int i = 0; i < 70; ++i) {
            files.push_back(std::make_unique<AtomicFile>(fileNameFromBytes(QByteArray::fromStdString(at("f" + std::to_string(i))))));
            files.back()->write("x", 1);
        }
        ::kill(::getpid(), SIGINT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_EQ(namesIn(m_root), std::vector<std::string>{});
}

// The temporary is named after its file, and what a killed run left is
// cleaned at the next save into that folder: only files of that pattern,
// of this user, no longer held by a writer and not just made.
TEST_F(AtomicFileTest, TemporariesAreNamedAndStaleOnesCleaned)
{
    const auto backdate = [&](const std::string &name) {
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, at(name).c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    };
    putBytes(at(".out.csv.tesserin-Ab12Cd"), "stale of ours");
    backdate(".out.csv.tesserin-Ab12Cd");
    putBytes(at(".fresh.tesserin-Ab12Cd"), "just made");
    putBytes(at(".theirs.tesserin-Ab12Cd"), "another user's");
    backdate(".theirs.tesserin-Ab12Cd");
    ASSERT_EQ(::chown(at(".theirs.tesserin-Ab12Cd").c_str(), kNobody, kNogroup), 0);
    putBytes(at(".notes.tesserin-toolongname"), "not our pattern");
    backdate(".notes.tesserin-toolongname");
    putBytes(at(".keep.XXXXXX"), "not ours");
    backdate(".keep.XXXXXX");

    // A save still running holds its temporary, however old it looks.
    AtomicFile running(fileNameFromBytes(QByteArray::fromStdString(at("running"))));
    running.write("r", 1);
    std::string runningTemp;
    for (const std::string &name : namesIn(m_root))
        if (name.rfind(".running.tesserin-", 0) == 0)
            runningTemp = name;
    ASSERT_EQ(runningTemp.size(), std::string(".running.tesserin-XXXXXX").size()) << "no temporary named after its file";
    backdate(runningTemp);

    save(at("out.csv"), "new");
    EXPECT_EQ(namesIn(m_root), (std::vector<std::string>{".fresh.tesserin-Ab12Cd", ".keep.XXXXXX", ".notes.tesserin-toolongname",
                                                         runningTemp, ".theirs.tesserin-Ab12Cd", "out.csv"}));
    running.commit();
    EXPECT_EQ(bytesOf(at("running")), "r");
}

// Names so long that no temporary name fits beside them are written in
// place, new or old, and a failed save of a new one leaves nothing.
TEST_F(AtomicFileTest, LongestNamesAreSavedInPlace)
{
    for (const std::size_t length : {200u, 238u, 239u, 248u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        save(at(name), "first");
        EXPECT_EQ(bytesOf(at(name)), "first");
        save(at(name), "second");
        EXPECT_EQ(bytesOf(at(name)), "second");
        EXPECT_EQ(namesIn(m_root), std::vector<std::string>{name});
        ::unlink(at(name).c_str());
        {
            AtomicFile stopped(fileNameFromBytes(QByteArray::fromStdString(at(name))));
            stopped.write("never", 5);
        }
        EXPECT_EQ(namesIn(m_root), std::vector<std::string>{});
    }
}

// Extended attributes (here a user attribute and an ACL) stay with the file
// when it is replaced, and it gets no others.
TEST_F(AtomicFileTest, ExtendedAttributesAreKept)
{
    putBytes(at("f"), "old");
    ASSERT_EQ(::setxattr(at("f").c_str(), "user.origin", "scanner", 7, 0), 0) << std::strerror(errno);
    // user::rw- user:nobody:r-- group::r-- mask::r-- other::---
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const Entry acl[] = {{0x01, 6, ~0u}, {0x02, 4, kNobody}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    std::string aclValue("\x02\0\0\0", 4);
    aclValue.append(reinterpret_cast<const char *>(acl), sizeof acl);
    ASSERT_EQ(::setxattr(at("f").c_str(), "system.posix_acl_access", aclValue.data(), aclValue.size(), 0), 0)
        << std::strerror(errno);
    const ino_t before = statOf(at("f")).st_ino;
    save(at("f"), "new");
    EXPECT_EQ(bytesOf(at("f")), "new");
    EXPECT_NE(statOf(at("f")).st_ino, before);
    char value[64] = {};
    EXPECT_EQ(::getxattr(at("f").c_str(), "user.origin", value, sizeof value), 7);
    EXPECT_STREQ(value, "scanner");
    std::string gotAcl(256, '\0');
    const ssize_t n = ::getxattr(at("f").c_str(), "system.posix_acl_access", gotAcl.data(), gotAcl.size());
    ASSERT_GT(n, 0) << std::strerror(errno);
    gotAcl.resize(std::size_t(n));
    EXPECT_EQ(gotAcl, aclValue);
    EXPECT_EQ(statOf(at("f")).st_mode & 0777, 0640u);

    // A file without an ACL gets none from its folder's default ACL when it
    // is replaced.
    ASSERT_EQ(::mkdir(at("shared").c_str(), 0755), 0);
    ASSERT_EQ(::setxattr(at("shared").c_str(), "system.posix_acl_default", aclValue.data(), aclValue.size(), 0), 0)
        << std::strerror(errno);
    putBytes(at("shared/plain"), "old");
    ASSERT_EQ(::removexattr(at("shared/plain").c_str(), "system.posix_acl_access"), 0) << std::strerror(errno);
    ::chmod(at("shared/plain").c_str(), 0600);
    save(at("shared/plain"), "new");
    EXPECT_EQ(bytesOf(at("shared/plain")), "new");
    EXPECT_LT(::getxattr(at("shared/plain").c_str(), "system.posix_acl_access", nullptr, 0), 0);
    EXPECT_EQ(statOf(at("shared/plain")).st_mode & 0777, 0600u);
}

// A link that leads to a pipe (/dev/fd/N, a shell's process substitution)
// is opened as the kernel opens it, and the pipe gets the bytes.
TEST_F(AtomicFileTest, LinkToAPipeIsWrittenThroughIt)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string name = "/dev/fd/" + std::to_string(pipeEnds[1]);
    ASSERT_EQ(::symlink(name.c_str(), at("out").c_str()), 0);
    for (const std::string &via : {name, at("out")}) {
        SCOPED_TRACE(via);
        save(via, "piped");
        char got[16] = {};
        EXPECT_EQ(::read(pipeEnds[0], got, sizeof got), 5);
        EXPECT_STREQ(got, "piped");
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_TRUE(S_ISLNK(lstatOf(at("out")).st_mode));
}

TEST_F(AtomicFileTest, StoppedWriteLeavesTheOldFile)
{
    putBytes(at("f"), "old");
    const ino_t before = statOf(at("f")).st_ino;
    {
        AtomicFile file(fileNameFromBytes(QByteArray::fromStdString(at("f"))));
        file.write(std::string(3 << 20, 'y').data(), 3 << 20); // past the buffer: on disk already
    } // destroyed without commit
    EXPECT_EQ(bytesOf(at("f")), "old");
    EXPECT_EQ(statOf(at("f")).st_ino, before);
    EXPECT_EQ(namesIn(m_root), std::vector<std::string>{"f"});
}

TEST_F(AtomicFileTest, SignalDuringSaveLeavesNoTemporaryFile)
{
    putBytes(at("f"), "old");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            AtomicFile file(fileNameFromBytes(QByteArray::fromStdString(at("f"))));
            file.write(std::string(2 << 20, 'z').data(), 2 << 20);
            ::kill(::getpid(), signal);
            ::_exit(0); // only reached when the signal did not end us
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(bytesOf(at("f")), "old");
        EXPECT_EQ(namesIn(m_root), std::vector<std::string>{"f"});
    }
}

QString units(std::initializer_list<char16_t> codes)
{
    QString s;
    for (char16_t c : codes)
        s.append(QChar(c));
    return s;
}

TEST(FileName, BytesAndNamesMapBothWaysWithoutLoss)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text; // what the bytes read as
    };
    const std::vector<Case> cases{
        {"ascii", "plain.jpg", QStringLiteral("plain.jpg")},
        {"utf8", "\xe7\x94\xbb\xe5\x83\x8f.bmp", QStringLiteral("画像.bmp")},
        {"four bytes", "\xf0\x9f\x8e\xa8", QString::fromUcs4(U"\U0001F3A8")},
        {"lone ff", "bad\xffname.jpg", QStringLiteral("bad") + QChar(0xDCFF) + QStringLiteral("name.jpg")},
        // Shift_JIS bytes may hold a valid UTF-8 sequence by chance.
        {"shift_jis", "\x89\xe6\x91\x9c", units({0xDC89, 0x645C})},
        {"overlong slash", "\xc0\xaf", units({0xDCC0, 0xDCAF})},
        {"encoded surrogate", "\xed\xa0\x80", units({0xDCED, 0xDCA0, 0xDC80})},
        {"cut sequence", "a\xe7\x94", units({u'a', 0xDCE7, 0xDC94})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileNameFromBytes(c.bytes), c.text);
        EXPECT_EQ(fileNameBytes(c.text), c.bytes);
    }
    const char *argv[] = {"tesserin-batch", "--save", "out\x82\xa0.bmp"};
    EXPECT_EQ(argumentsFromArgv(3, argv),
              (QStringList{QStringLiteral("tesserin-batch"), QStringLiteral("--save"),
                           QStringLiteral("out") + QChar(0xDC82) + QChar(0xDCA0) + QStringLiteral(".bmp")}));
}

TEST(FileName, PictureSavedAndOpenedUnderItsExactBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = dir.path().toLocal8Bit();
    const QString name = fileNameFromBytes(folder + "/bad\xffname\x89\xe6.bmp");
    Picture p(3, 2);
    p.setPixel(1, 1, {9, 8, 7});
    writePicture(name, p, PictureFormat::Bmp);
    EXPECT_EQ(namesIn(folder.toStdString()), std::vector<std::string>{"bad\xffname\x89\xe6.bmp"});
    EXPECT_EQ(readPicture(name, PictureFormat::Bmp), p);
}

} // namespace
