// Files made in a folder that several users of one group share: the usual mode (0666
// less the umask), the folder's group on a setgid folder, and no link followed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TempHome.h"
#include "platform/fs/Files.h"
#include "testsupport/FileModes.h"

namespace {

namespace stdfs = std::filesystem;
using NewFiles = fstest::TempHome;
using testsupport::ModeOf;
using testsupport::Octal;
using testsupport::ScopedUmask;

TEST_F(NewFiles, WrittenAndCopiedFilesTakeWhatTheUmaskLeavesOf0666) {
    const stdfs::path data = driveC() / "QVDATA";
    WriteHost(driveC() / "QV" / "Plain.clo", "template");
    WriteHost(driveC() / "QV" / "Fixed.clo", "read-only template");
    ::chmod((driveC() / "QV" / "Plain.clo").c_str(), 0644);
    ::chmod((driveC() / "QV" / "Fixed.clo").c_str(), 0444);
    stdfs::create_directories(data);
    for (const mode_t mask : {mode_t(002), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE("umask " + Octal(mask));
        ScopedUmask umask(mask);
        // The rule for a new file: umask 022 leaves 0644 and 077 leaves 0600.
        const mode_t usual = 0666 & ~mask;
        // The mask in the name gives each pass new target files, so a mode left by an earlier pass
        // cannot be what is measured.
        const std::string n = Octal(mask);
        ASSERT_TRUE(fs::WriteFileAtomic("C:\\QVDATA\\Written" + n, "bytes"));
        EXPECT_EQ(ModeOf(data / ("Written" + n)), Octal(usual));
        ASSERT_TRUE(fs::CopyFile("C:\\QV\\Plain.clo", "C:\\QVDATA\\Plain" + n, true));
        EXPECT_EQ(ModeOf(data / ("Plain" + n)), Octal(usual)) << "not the template's own mode";
        ASSERT_TRUE(fs::CopyFile("C:\\QV\\Fixed.clo", "C:\\QVDATA\\Fixed" + n, true));
        // The write bits go from what the umask leaves: 0444 under 022, 0400 under 077.
        EXPECT_EQ(ModeOf(data / ("Fixed" + n)), Octal(usual & ~0222)) << "a read-only template stays read-only";
    }
}

TEST_F(NewFiles, TheUsualModeFollowsTheUmaskAndReadingLeavesIt) {
    for (const mode_t mask : {mode_t(0), mode_t(002), mode_t(022), mode_t(027), mode_t(077)}) {
        ScopedUmask umask(mask);
        EXPECT_EQ(Octal(fs::NewFileMode()), Octal(0666 & ~mask));
        // umask() reads the mask only by setting it: it returns the previous one, and passing the
        // same value leaves the process as it was.
        EXPECT_EQ(Octal(::umask(mask)), Octal(mask)) << "the umask as it was";
    }
}

TEST_F(NewFiles, TemporaryAndOpenedFilesTakeTheUsualMode) {
    ScopedUmask umask(002);
    stdfs::path temp;
    // The descriptor is the result and the chosen path comes back in temp. Umask 002 makes the
    // mode check telling, as a file made by mkstemp would have 0600 rather than 0664.
    const int fd = fs::CreateTempBeside(work_ / "Target.lf", temp);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(temp.parent_path(), work_);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(temp.filename().string().rfind(std::string(fs::kTempPrefix), 0), 0u) << temp;
    EXPECT_EQ(ModeOf(temp), "0664");

    const int made = fs::OpenNoFollow(work_ / "made.txt", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(made, 0);
    ::close(made);
    EXPECT_EQ(ModeOf(work_ / "made.txt"), "0664");
    // With no folder to hold the file, the result is a negative descriptor.
    EXPECT_LT(fs::CreateTempBeside(work_ / "missing" / "x", temp), 0);
}

TEST_F(NewFiles, OpeningNeverGoesThroughALinkAtTheName) {
    WriteHost(work_ / "precious", "precious");
    stdfs::create_symlink(work_ / "precious", work_ / "to-file");
    // A dangling link needs its own case: an ordinary open with O_CREAT would make the file it
    // points to.
    stdfs::create_symlink(work_ / "absent", work_ / "to-nothing");
    for (const char* link : {"to-file", "to-nothing"}) {
        for (const int flags : {O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_CREAT | O_APPEND, O_RDWR | O_CREAT, O_RDONLY}) {
            SCOPED_TRACE(std::string(link) + " flags " + std::to_string(flags));
            // Cleared so that an ELOOP left by the pass before cannot satisfy the check below.
            errno = 0;
            EXPECT_EQ(fs::OpenNoFollow(work_ / link, flags), -1);
            EXPECT_EQ(errno, ELOOP);
        }
    }
    // O_TRUNC through the first link would have emptied this file, and O_CREAT through the second
    // would have made the absent one. symlink_status looks at the name itself, so even a link left
    // there would be noticed.
    EXPECT_EQ(ReadHost(work_ / "precious"), "precious");
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(work_ / "absent")));
    // A link among the folders is an ordinary way to the file, as a drive letter's is.
    stdfs::create_symlink(driveC(), work_ / "drive");
    const int fd = fs::OpenNoFollow(work_ / "drive" / "through.txt", O_WRONLY | O_CREAT | O_EXCL);
    EXPECT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(stdfs::is_regular_file(driveC() / "through.txt"));
}

TEST_F(NewFiles, FilesMadeInASetgidFolderKeepTheFoldersGroup) {
    const std::optional<gid_t> group = testsupport::SecondGroup();
    if (!group) GTEST_SKIP() << "this user has no second group to give the folder";
    const stdfs::path data = driveC() / "QVDATA";
    stdfs::create_directories(data);
    // The setgid bit makes new entries take the folder's group in place of the process's own. A
    // file made in another folder and renamed into this one would keep the group it was made with.
    ASSERT_TRUE(testsupport::MakeSetgidFolder(data, *group)) << std::strerror(errno);
    WriteHost(driveC() / "QV" / "Plain.clo", "template");

    ASSERT_TRUE(fs::WriteFileAtomic("C:\\QVDATA\\Written", "bytes"));
    ASSERT_TRUE(fs::CopyFile("C:\\QV\\Plain.clo", "C:\\QVDATA\\Copied", true));
    stdfs::path temp;
    const int fd = fs::CreateTempBeside(data / "Target", temp);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const int opened = fs::OpenNoFollow(data / "Opened", O_WRONLY | O_CREAT | O_EXCL);
    ASSERT_GE(opened, 0);
    ::close(opened);
    // The four paths stand for an atomic write, a copy, a temporary file and a plain open, since
    // each may create its file in its own way.
    for (const stdfs::path& p : {data / "Written", data / "Copied", temp, data / "Opened"})
        EXPECT_EQ(testsupport::GroupOf(p), group) << p;
}

}  // namespace
