/*
 * Runs the path functions against a real folder tree made fresh for each fixture test: drive
 * letters, names in any case, the way back to Windows form, network shares and the program's own
 * folder. A typical test lays out files by host path, asks by Windows path and compares the host
 * path that comes back. Home, current folder, mount table and program folder belong to the whole
 * process, so a test that changes one relies on the fixture's teardown or puts it back itself. The
 * last tests let a child process change a folder between two look-ups.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "TempHome.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace {

namespace stdfs = std::filesystem;
using fstest::TempHome;

// Uses lstat so that a link is judged itself and not its target, and keeps the set-id and sticky
// bits beside the permissions. When lstat fails, the failure is recorded and the zeroed struct
// gives mode 0.
mode_t ModeOf(const stdfs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

using Workstation = TempHome;

TEST_F(Workstation, EnsureWorkstationLaysOutTheMachine) {
    EXPECT_EQ(fs::QuorvantHome(), home_);
    EXPECT_EQ(ModeOf(home_), 0700u);
    EXPECT_EQ(ModeOf(home_ / "run"), 0700u);
    EXPECT_EQ(fs::RunFolder(), home_ / "run");
    EXPECT_TRUE(stdfs::is_directory(home_ / "drive_c" / "WINDOWS"));
    // A drive is a symbolic link named by its lower-case letter; z opens the whole host tree.
    EXPECT_EQ(stdfs::read_symlink(home_ / "drives" / "c"), home_ / "drive_c");
    EXPECT_EQ(stdfs::read_symlink(home_ / "drives" / "z"), "/");
    EXPECT_TRUE(fs::DirectoryExists(fs::WindowsFolder()));
    EXPECT_EQ(fs::WindowsFolder(), "C:\\WINDOWS");

    // A second call keeps a drive that was pointed elsewhere.
    ASSERT_TRUE(fs::MapDrive('c', work_));
    // SetUp has made the first call. This one must leave the c link on work_ rather than restore
    // the default drive_c.
    EXPECT_TRUE(fs::EnsureWorkstation());
    EXPECT_EQ(fs::DriveTarget('C'), work_);
}

TEST_F(Workstation, HomeIsReadOnEveryCall) {
    // Placed under root_ so that teardown removes it too. Nothing has been made there yet, which
    // the check of the default for drive c depends on.
    const stdfs::path other = root_ / "other";
    ::setenv("QUORVANT_HOME", other.c_str(), 1);
    // A home remembered from SetUp would still give home_ here.
    EXPECT_EQ(fs::QuorvantHome(), other);
    EXPECT_EQ(fs::DriveTarget('c'), other / "drive_c");  // the default, before the layout exists
    ASSERT_TRUE(fs::EnsureWorkstation());
    EXPECT_TRUE(stdfs::is_directory(other / "drive_c" / "WINDOWS"));
}

TEST_F(Workstation, DriveLettersMapAndRemap) {
    EXPECT_FALSE(fs::DriveTarget('F').has_value());
    EXPECT_FALSE(fs::FileExists("F:\\QVDATA\\Yclient.lf"));

    WriteHost(work_ / "QVDATA" / "Yclient.lf", "clients");
    ASSERT_TRUE(fs::MapDrive('F', work_));
    EXPECT_EQ(fs::DriveTarget('f'), work_);
    EXPECT_EQ(fs::ResolvePath("F:\\QVDATA\\Yclient.lf"), work_ / "QVDATA" / "Yclient.lf");
    EXPECT_EQ(fs::ResolvePath("f:/qvdata/YCLIENT.LF"), work_ / "QVDATA" / "Yclient.lf");
    // Without a backslash after the colon the path still counts from the drive's root, not from a
    // current folder of that drive as on Windows.
    EXPECT_EQ(fs::ResolvePath("F:QVDATA"), work_ / "QVDATA");
    EXPECT_TRUE(fs::FileExists("F:\\QVDATA\\Yclient.lf"));

    const stdfs::path elsewhere = root_ / "elsewhere";
    stdfs::create_directories(elsewhere);
    // The letter moves to an empty folder, so a target remembered for F: would show itself by the
    // old file still being found.
    ASSERT_TRUE(fs::MapDrive('f', elsewhere));
    EXPECT_EQ(fs::DriveTarget('F'), elsewhere);
    EXPECT_FALSE(fs::FileExists("F:\\QVDATA\\Yclient.lf"));
    EXPECT_FALSE(fs::MapDrive('1', work_));
}

TEST_F(Workstation, NamesResolveWithoutRegardToCase) {
    const stdfs::path file = driveC() / "QVDATA" / "YClient.lf";
    WriteHost(file, "x");
    for (const char* spelling : {"C:\\QVDATA\\YClient.lf", "C:\\QVDATA\\Yclient.lf", "C:\\QVDATA\\YCLIENT.LF",
                                 "c:\\qvdata\\yclient.lf", "C:/QVDATA/Yclient.lf"}) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(fs::ResolvePath(spelling), file);
        EXPECT_TRUE(fs::FileExists(spelling));
    }
    // A host path is resolved the same way.
    EXPECT_EQ(fs::ResolvePath((driveC() / "qvdata" / "YCLIENT.LF").native()), file);
}

TEST_F(Workstation, FoldersThatDifferOnlyInCase) {
    WriteHost(driveC() / "Data" / "Sub" / "a.txt", "in Data");
    WriteHost(driveC() / "DATA" / "sub" / "b.txt", "in DATA");

    // The exact spelling wins at every level ...
    EXPECT_EQ(fs::ResolvePath("C:\\Data\\Sub\\a.txt"), driveC() / "Data" / "Sub" / "a.txt");
    EXPECT_EQ(fs::ResolvePath("C:\\DATA\\sub\\b.txt"), driveC() / "DATA" / "sub" / "b.txt");
    // ... and any other takes the first in byte order ("DATA" before "Data").
    EXPECT_EQ(fs::ResolvePath("C:\\data\\SUB\\b.txt"), driveC() / "DATA" / "sub" / "b.txt");
    // Each level settles on one folder and does not turn back: data takes DATA, whose sub holds
    // only b.txt, so the a.txt in Data/Sub is not found. In the next check Data is exact and only
    // sub has to fall back to Sub.
    EXPECT_FALSE(fs::FileExists("C:\\data\\sub\\a.txt"));
    EXPECT_TRUE(fs::FileExists("C:\\Data\\sub\\a.txt"));
}

TEST_F(Workstation, NewNamesKeepTheirSpelling) {
    stdfs::create_directories(driveC() / "qvdata");
    // The part that exists takes the spelling on disk; from the first missing name on, the asked
    // spelling stays, for one level or for several.
    EXPECT_EQ(fs::ResolvePath("C:\\QVDATA\\NewFile.TXT"), driveC() / "qvdata" / "NewFile.TXT");
    EXPECT_EQ(fs::ResolvePath("C:\\QVDATA\\New\\Deeper\\x.Y"), driveC() / "qvdata" / "New" / "Deeper" / "x.Y");
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\QVDATA\\NewFile.TXT", "n"));
    const auto found = fs::FindFiles("C:\\QVDATA\\*.*");
    // A count of one also shows that the atomic write left no temporary file behind and that the
    // dot entries are not listed.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "NewFile.TXT");
    EXPECT_EQ(fs::ResolvePath("C:\\qvdata\\NEWFILE.txt"), driveC() / "qvdata" / "NewFile.TXT");
}

TEST_F(Workstation, DotsFoldLexically) {
    stdfs::create_directories(driveC() / "a");
    stdfs::create_directories(work_ / "cwd" / "here");
    // The current folder belongs to the whole process, so it is put back at the end. The checks
    // between are non-fatal, and a mismatch does not skip that step.
    const stdfs::path oldCwd = stdfs::current_path();
    stdfs::current_path(work_ / "cwd" / "here");

    EXPECT_EQ(fs::ResolvePath("C:\\a\\.\\b"), driveC() / "a" / "b");
    EXPECT_EQ(fs::ResolvePath("C:\\a\\..\\b"), driveC() / "b");
    EXPECT_EQ(fs::ResolvePath("C:\\..\\..\\b"), driveC() / "b");  // never above the drive's root
    EXPECT_EQ(fs::ResolvePath("/x/../../y"), stdfs::path("/y"));
    // With no drive letter, a leading backslash means the host's root, the same as a slash.
    EXPECT_EQ(fs::ResolvePath("\\x\\..\\y"), stdfs::path("/y"));
    // The dots take cwd/here up to cwd, and HERE then matches the folder here on disk.
    EXPECT_EQ(fs::ResolvePath("..\\HERE\\f"), work_ / "cwd" / "here" / "f");
    EXPECT_EQ(fs::ResolvePath("f.txt"), work_ / "cwd" / "here" / "f.txt");
    // An empty path stays empty and does not become the current folder.
    EXPECT_EQ(fs::ResolvePath(""), stdfs::path());

    stdfs::current_path(oldCwd);
}

TEST_F(Workstation, WindowsFormRoundTrips) {
    const stdfs::path data = work_ / "Share";
    const stdfs::path nested = data / "Inner";
    stdfs::create_directories(nested);
    WriteHost(driveC() / "QVDATA" / "Yclient.lf", "x");
    WriteHost(nested / "f.txt", "x");
    ASSERT_TRUE(fs::MapDrive('F', data));
    ASSERT_TRUE(fs::MapDrive('G', nested));

    struct Case {
        stdfs::path host;
        std::string win;
    };
    // Several drives can cover one host path: f.txt lies under F:, G: and Z:, and the deepest
    // folder, that of G:, decides. A drive's own folder keeps the backslash, as in F:\.
    const Case cases[] = {
        {driveC() / "QVDATA" / "Yclient.lf", "C:\\QVDATA\\Yclient.lf"},
        {driveC(), "C:\\"},
        {data, "F:\\"},
        {nested / "f.txt", "G:\\f.txt"},  // the longest drive folder wins
        {stdfs::path("/"), "Z:\\"},
        {stdfs::path("/usr/bin"), "Z:\\usr\\bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.native());
        EXPECT_EQ(fs::ToWindowsPath(c.host), c.win);
        EXPECT_EQ(fs::ResolvePath(fs::ToWindowsPath(c.host)), c.host);
    }
    // root_ lies above the folders of C:, F: and G:, so only Z: covers it: /tmp/x would become
    // Z:\tmp\x.
    std::string rootWin = "Z:" + root_.native();
    std::replace(rootWin.begin(), rootWin.end(), '/', '\\');
    EXPECT_EQ(fs::ToWindowsPath(root_), rootWin);
    // A name spelled differently comes back with the spelling on disk.
    EXPECT_EQ(fs::ToWindowsPath(fs::ResolvePath("c:\\qvdata\\YCLIENT.LF")), "C:\\QVDATA\\Yclient.lf");
    // A relative host path counts from the current folder.
    const stdfs::path oldCwd = stdfs::current_path();
    stdfs::current_path(nested);
    EXPECT_EQ(fs::ToWindowsPath("f.txt"), "G:\\f.txt");
    stdfs::current_path(oldCwd);
}

TEST_F(Workstation, UncPathsGoThroughTheMountTable) {
    const stdfs::path smbMount = work_ / "mnt point";
    const stdfs::path nfsMount = work_ / "nfs";
    WriteHost(smbMount / "QVDATA" / "Yclient.lf", "x");
    stdfs::create_directories(nfsMount);
    const stdfs::path table = work_ / "mounts";
    // The fields are those of the kernel's mount table: source, target, type, options. A space in
    // a target is written as the octal escape \040, so mnt\040point has to come back as "mnt
    // point". The line "garbage" lacks the fields and is dropped, which leaves three entries with
    // the cifs share at index 1.
    WriteHost(table,
              "sysfs /sys sysfs rw 0 0\n"
              "garbage\n"
              "//FileSrv/Data " + work_.native() + "/mnt\\040point cifs rw,vers=3.0 0 0\n"
              "nas:/export " + nfsMount.native() + " nfs4 rw 0 0\n");
    // Stays in force until teardown clears it, so the shares below are looked up in this table.
    fs::SetMountTableForTest(table);

    const auto entries = fs::ReadMountTable(table);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].source, "//FileSrv/Data");
    EXPECT_EQ(entries[1].target, smbMount.native());
    EXPECT_EQ(entries[1].type, "cifs");

    // Server and share match the mount's source without regard to case; the rest then resolves
    // below the mount's target.
    EXPECT_EQ(fs::ResolvePath("\\\\filesrv\\DATA\\qvdata\\YCLIENT.LF"), smbMount / "QVDATA" / "Yclient.lf");
    EXPECT_EQ(fs::ResolvePath("\\\\filesrv\\DATA\\..\\x"), smbMount / "x");
    EXPECT_TRUE(fs::FileExists("\\\\FILESRV\\data\\QVDATA\\Yclient.lf"));
    // An NFS source is written with a colon, yet nas:/export answers to \\NAS\Export.
    EXPECT_EQ(fs::ResolvePath("\\\\NAS\\Export\\f"), nfsMount / "f");
    // A share that is not mounted is nowhere: no operation can reach it.
    EXPECT_EQ(fs::ResolvePath("\\\\other\\share\\f"), stdfs::path());
    EXPECT_FALSE(fs::ForceDirectories("\\\\other\\share\\f"));
    EXPECT_EQ(fs::ResolvePath("\\\\FileSrv"), stdfs::path());

    EXPECT_TRUE(fs::ReadMountTable(work_ / "missing").empty());
    EXPECT_FALSE(fs::ReadMountTable().empty());  // the real table of this process
}

TEST_F(Workstation, ProgramFolderIsTheExecutablesFolder) {
    // canonical follows the link and gives the real path of the running test program.
    const stdfs::path exe = stdfs::canonical("/proc/self/exe");
    const std::string folder = fs::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // No trailing backslash, because the file name is joined on with one below.
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ(fs::ResolvePath(folder), exe.parent_path());
    EXPECT_EQ(fs::ResolvePath(fs::ProgramFile()), exe);
    EXPECT_EQ(fs::ProgramFile(), folder + "\\" + exe.filename().native());

    fs::SetProgramFolderForTest(driveC() / "QV");
    EXPECT_EQ(fs::ProgramFolder(), "C:\\QV");
    // Only the folder is replaced; the file name is still that of the running program.
    EXPECT_EQ(fs::ProgramFile(), "C:\\QV\\" + exe.filename().native());
}

// Names found without regard to case in a folder that another process changes: the
// listing kept between look-ups never answers for a folder that changed since.

struct timespec Now() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Works on a single count of nanoseconds, so a step across a second needs no special case: 5 s and
// 0 ns less 1 ns gives 4 s and 999999999 ns.
struct timespec Before(const struct timespec& t, long long nanoseconds) {
    const long long at = static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec - nanoseconds;
    return {static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
}

// Only the mode and the two times are filled in, which lets a case pair times that would be hard
// to bring about on a real folder.
struct stat FolderTimes(const struct timespec& mtime, const struct timespec& ctime) {
    struct stat st {};
    st.st_mode = S_IFDIR | 0755;
    st.st_mtim = mtime;
    st.st_ctim = ctime;
    return st;
}

TEST(FolderTimes, AListingIsKeptOnlyWhenALaterChangeMustMoveTheFoldersTimes) {
    const struct timespec now = Now();
    const struct timespec wholeSecond = {now.tv_sec, 0};
    struct Case {
        const char* what;
        struct stat folder;
        struct timespec at;
        bool kept;
    };
    // A change 100000 ns old is too close to now, while one a full second old is far enough. A
    // modification time set back is enough even with the change time at now, but one set ahead is
    // not.
    const Case cases[] = {
        {"changed a moment ago", FolderTimes(Before(now, 100000), Before(now, 100000)), now, false},
        {"changed a second ago", FolderTimes(Before(now, 1000000000), Before(now, 1000000000)), now, true},
        {"its time set back, its change time now", FolderTimes({981000000, 0}, now), now, true},
        {"its time set ahead, its change time now", FolderTimes({4102444800, 0}, now), now, false},
        {"whole seconds, one second ago", FolderTimes(wholeSecond, wholeSecond), {now.tv_sec + 1, 0}, false},
        {"whole seconds, three seconds ago", FolderTimes(wholeSecond, wholeSecond), {now.tv_sec + 3, 0}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(fs::FolderTimesWillMove(c.folder, c.at), c.kept) << c.what;
}

// The folder's modification time set far back, so that a listing read now is kept
// and only the change another process makes can move its times.
void AgeFolder(const stdfs::path& folder) {
    // Index 0 is the access time and index 1 the modification time. The call itself moves the
    // change time to the present, so the folder matches the case above with its time set back.
    const struct timespec times[2] = {{981000000, 0}, {981000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// Runs the change in a process of its own and waits for it to end; the change may
// only make system calls.
void InAnotherProcess(const std::function<bool()>& change) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves by _exit, which skips destructors and buffered output, and hands its result
    // over as the exit status.
    if (pid == 0) ::_exit(change() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal counts as a failure too. A fatal check leaves this helper alone,
    // and the calling test goes on.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

bool MakeFile(const char* path) {
    // O_EXCL refuses a name that exists, so true means that this call made the file.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

using Listings = TempHome;

TEST_F(Listings, ANameAnotherProcessAddsRenamesOrRemovesIsFoundAsItIsNow) {
    const stdfs::path folder = work_ / "QVDATA";
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> change;
        const char* answer;  // the spelling "HFEE.lf" resolves to afterwards
    };
    // The lookup has three ways to go stale: a better match appears, the match changes its
    // spelling, or it goes. HFEE.LF is better than Hfee.lf because it is first in byte order, and
    // with no match left the name comes back as asked.
    const Case cases[] = {
        {"an earlier spelling added", [](const std::string& f) { return MakeFile((f + "/HFEE.LF").c_str()); },
         "HFEE.LF"},
        {"renamed to another case",
         [](const std::string& f) { return ::rename((f + "/Hfee.lf").c_str(), (f + "/HFee.lf").c_str()) == 0; },
         "HFee.lf"},
        {"removed", [](const std::string& f) { return ::unlink((f + "/Hfee.lf").c_str()) == 0; }, "HFEE.lf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same two files, since the one before changed the folder.
        stdfs::remove_all(folder);
        WriteHost(folder / "Hfee.lf", "fees");
        WriteHost(folder / "Other.lf", "other");
        AgeFolder(folder);
        // These look-ups run before the change, so that the old names can already be held in a
        // listing when it comes.
        ASSERT_EQ(fs::ResolvePath(folder.native() + "/HFEE.lf"), folder / "Hfee.lf");
        ASSERT_EQ(fs::FindCaseInsensitive(folder, "other.LF"), "Other.lf");
        const std::string name = folder.native();
        InAnotherProcess([&] { return c.change(name); });
        EXPECT_EQ(fs::ResolvePath(folder.native() + "/HFEE.lf"), folder / c.answer);
        // The neighbour that was not touched must still be found after the change.
        EXPECT_EQ(fs::FindCaseInsensitive(folder, "other.LF"), "Other.lf");
    }
}

TEST_F(Listings, ANameTheKeptListingLacksIsLookedForInTheFolder) {
    const stdfs::path folder = work_ / "QVDATA";
    WriteHost(folder / "Hfee.lf", "fees");
    AgeFolder(folder);
    ASSERT_EQ(fs::FindCaseInsensitive(folder, "hfee.LF"), "Hfee.lf");
    // The miss comes before the file is made: an absence remembered from here would be wrong
    // afterwards.
    ASSERT_EQ(fs::FindCaseInsensitive(folder, "newfile.lf"), std::nullopt);
    // Built before the fork, so that the child has only to open and close the file.
    const std::string made = (folder / "NewFile.lf").native();
    InAnotherProcess([&] { return MakeFile(made.c_str()); });
    EXPECT_EQ(fs::FindCaseInsensitive(folder, "NEWFILE.LF"), "NewFile.lf");
    EXPECT_EQ(fs::ResolvePath(folder.native() + "/newfile.LF"), folder / "NewFile.lf");
}

}  // namespace
