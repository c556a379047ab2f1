// A data folder that workstations share while running as different users of one group:
// what the record manager makes there takes the usual mode and the folder's group, and
// a link planted at the lock file's name is never followed.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/btrieve/LockFile.h"
#include "platform/btrieve/tests/RecordsFixture.h"
#include "testsupport/FileModes.h"

namespace {

using namespace btrtest;
namespace stdfs = std::filesystem;
using detail::LockFile;
using testsupport::GroupOf;
using testsupport::ModeOf;
using testsupport::ScopedUmask;

int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

std::string Journal(const std::string& dataFile) { return dataFile + "-journal"; }

std::string ReadAll(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the data file and writes a record in a transaction; the journal's mode and group
// are taken while the transaction holds it.
void MakeAndWrite(const std::string& path, std::string& journalMode, std::optional<gid_t>& journalGroup) {
    ASSERT_EQ(Create(path, PeopleSpec()), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    ASSERT_EQ(Tx(OpBeginTransaction), StatusOk);
    std::string rec = Person("A", "A1", "first");
    ASSERT_EQ(h.Insert(rec), StatusOk);
    journalMode = ModeOf(Journal(path));
    journalGroup = GroupOf(Journal(path));
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
}

TEST_F(BtrieveFiles, DataFilesLockFilesAndJournalsTakeWhatTheUmaskLeavesOf0666) {
    const std::string tmpl = People({{"T", "T1", ""}}, "Tmpl.clo");
    for (const mode_t mask : {mode_t(002), mode_t(022), mode_t(027)}) {
        SCOPED_TRACE("umask " + testsupport::Octal(mask));
        ScopedUmask umask(mask);
        const std::string usual = testsupport::Octal(0666 & ~mask);
        const std::string path = PathOf("m" + testsupport::Octal(mask) + ".lf");
        std::string journalMode;
        std::optional<gid_t> journalGroup;
        MakeAndWrite(path, journalMode, journalGroup);
        EXPECT_EQ(ModeOf(path), usual);
        EXPECT_EQ(ModeOf(LockFile::PathFor(path)), usual);
        EXPECT_EQ(journalMode, usual) << "a journal copies its data file's mode";
        const std::string replaced = PathOf("r" + testsupport::Octal(mask) + ".lf");
        ASSERT_EQ(ReplaceFile(tmpl, replaced), StatusOk);
        EXPECT_EQ(ModeOf(replaced), usual);
    }
}

TEST_F(BtrieveFiles, FilesMadeInASetgidFolderKeepTheFoldersGroup) {
    const std::optional<gid_t> group = testsupport::SecondGroup();
    if (!group) GTEST_SKIP() << "this user has no second group to give the folder";
    ASSERT_TRUE(testsupport::MakeSetgidFolder(folder_, *group)) << std::strerror(errno);
    ScopedUmask umask(002);
    const std::string path = PathOf("Grouped.lf");
    std::string journalMode;
    std::optional<gid_t> journalGroup;
    MakeAndWrite(path, journalMode, journalGroup);
    EXPECT_EQ(GroupOf(path), group);
    EXPECT_EQ(GroupOf(LockFile::PathFor(path)), group);
    EXPECT_EQ(journalGroup, group);
    ASSERT_EQ(ReplaceFile(path, PathOf("Copy.lf")), StatusOk);
    EXPECT_EQ(GroupOf(PathOf("Copy.lf")), group);
}

// The record manager's peer, run as another user whose one group is `group`: runs the
// commands and answers what it printed.
std::string RunPeerAs(uid_t user, gid_t group, const std::string& commands) {
    int toPeer[2], fromPeer[2];
    if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::dup2(toPeer[0], 0) < 0 || ::dup2(fromPeer[1], 1) < 0 || ::setgroups(1, &group) != 0 ||
            ::setgid(group) != 0 || ::setuid(user) != 0)
            ::_exit(126);
        char* argv[] = {const_cast<char*>(QV_BTRIEVE_PEER), nullptr};
        ::execv(QV_BTRIEVE_PEER, argv);
        ::_exit(127);
    }
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    // The commands are a few lines: they fit the pipe without a reader.
    const ssize_t written = ::write(toPeer[1], commands.data(), commands.size());
    ::close(toPeer[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fromPeer[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(fromPeer[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (written != static_cast<ssize_t>(commands.size())) return "write failed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return out + "peer ended with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return out;
}

TEST_F(BtrieveFiles, ADataFileMadeByAnotherUserOfTheGroupOpensAndTakesWrites) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the peer as a second user; the modes have a test of their own";
    constexpr uid_t kOtherUser = 65534;
    const gid_t shared = *testsupport::SecondGroup();
    // The other user reaches the folder through its group only.
    ASSERT_EQ(::chmod(machine_.Home().c_str(), 0711), 0);
    ASSERT_EQ(::chown(folder_.c_str(), 0, shared), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 02770), 0);
    ScopedUmask umask(002);
    const std::string path = People({{"A", "A1", "made here"}});
    ASSERT_EQ(Tx(OpReset), StatusOk);

    const std::string replies = RunPeerAs(kOtherUser, shared,
                                          "open 1 0 " + path + "\nop " + std::to_string(OpInsert) + " 1 0 " +
                                              Hex(Person("B", "B1", "by peer")) + " -\nexit\n");
    std::istringstream lines(replies);
    std::string opened, inserted;
    std::getline(lines, opened);
    std::getline(lines, inserted);
    EXPECT_EQ(opened, std::to_string(StatusOk)) << replies;
    EXPECT_EQ(inserted.substr(0, inserted.find(' ')), std::to_string(StatusOk)) << replies;

    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    EXPECT_EQ(Walk(h, 2, 12), (std::vector<std::string>{"A     A1", "B     B1"}));
}

// A link planted at the lock file's name: to a file of someone else's, or to a name
// that does not exist yet.
TEST_F(BtrieveFiles, ALinkPlantedAtTheLockFilesNameIsNotFollowed) {
    const stdfs::path outside = machine_.Home() / "outside";
    stdfs::create_directories(outside);
    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case c : {Case{"to a file", true}, Case{"to no file", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = People({{"A", "A1", ""}}, std::string(c.targetExists ? "e" : "n") + ".lf");
        ASSERT_EQ(Tx(OpReset), StatusOk);
        const stdfs::path lock = LockFile::PathFor(path);
        const stdfs::path target = outside / (c.targetExists ? "precious" : "absent");
        if (c.targetExists) std::ofstream(target, std::ios::binary) << "precious";
        ASSERT_TRUE(stdfs::remove(lock));
        stdfs::create_symlink(target, lock);

        // The lock file cannot be had, as in a folder that is read-only to us: the file
        // opens for reading only, and whatever needs the lock is refused.
        {
            Handle exclusive;
            EXPECT_EQ(exclusive.Open(path, OpenExclusive), StatusAccessDenied);
        }
        Handle h;
        EXPECT_EQ(h.Open(path), StatusOk);
        std::string rec = Person("B", "B1", "");
        EXPECT_EQ(h.Insert(rec), StatusAccessDenied);
        EXPECT_EQ(Create(path, PeopleSpec()), StatusCreateError);
        EXPECT_EQ(h.RecordCount(), 1);

        EXPECT_TRUE(stdfs::is_symlink(lock));
        if (c.targetExists) {
            EXPECT_EQ(ReadAll(target), "precious");
            // Nothing holds a lock on the target.
            const int fd = ::open(target.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_len = 0;
            ASSERT_EQ(::fcntl(fd, F_OFD_GETLK, &fl), 0);
            EXPECT_EQ(fl.l_type, F_UNLCK);
            ::close(fd);
        } else {
            EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(target))) << "the lock file was made through the link";
        }
        ASSERT_EQ(Tx(OpReset), StatusOk);
    }
}

}  // namespace
