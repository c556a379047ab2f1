// Names found without regard to case in a folder that another process changes: the
// listing kept between look-ups never answers for a folder that changed since.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

#include "TempHome.h"
#include "platform/fs/Paths.h"

namespace {

namespace stdfs = std::filesystem;
using fstest::TempHome;

// Takes the wall clock rather than a monotonic one, because st_mtim and st_ctim are counted on it
// and the cases compare the two.
struct timespec Now() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

// Goes through one nanosecond count so that the borrow from the seconds comes by itself: 10 s and
// 50000 ns less 100000 ns gives 9 s and 999950000 ns. The result has to stay at or after the
// epoch, as a negative count would leave a negative remainder in the nanoseconds.
struct timespec Before(const struct timespec& t, long long nanoseconds) {
    const long long at = static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec - nanoseconds;
    return {static_cast<time_t>(at / 1000000000), static_cast<long>(at % 1000000000)};
}

// Builds the stat by hand with the other fields zero. A real folder would not do, since utimensat
// cannot give it a chosen change time.
struct stat FolderTimes(const struct timespec& mtime, const struct timespec& ctime) {
    struct stat st {};
    st.st_mode = S_IFDIR | 0755;
    st.st_mtim = mtime;
    st.st_ctim = ctime;
    return st;
}

TEST(FolderTimes, AListingIsKeptOnlyWhenALaterChangeMustMoveTheFoldersTimes) {
    const struct timespec now = Now();
    // Zero nanoseconds give the stamp of a filesystem that stores whole seconds. There a second
    // change within the same second leaves the stamp as it was, so a distance of one second is
    // still too little and three are enough.
    const struct timespec wholeSecond = {now.tv_sec, 0};
    struct Case {
        const char* what;
        struct stat folder;
        struct timespec at;
        bool kept;
    };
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
    const struct timespec times[2] = {{981000000, 0}, {981000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// Runs the change in a process of its own and waits for it to end; the change may
// only make system calls.
void InAnotherProcess(const std::function<bool()>& change) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child without running destructors or exit handlers, so it cannot report test
    // results or remove the parent's temporary folder.
    if (pid == 0) ::_exit(change() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

bool MakeFile(const char* path) {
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
    // No file is spelled HFEE.lf exactly, so the answer depends on what the folder holds. HFEE.LF
    // wins over Hfee.lf in the first case because F (0x46) comes before f (0x66) in byte order;
    // after the removal nothing matches and the asked spelling comes back.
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
        stdfs::remove_all(folder);
        WriteHost(folder / "Hfee.lf", "fees");
        WriteHost(folder / "Other.lf", "other");
        AgeFolder(folder);
        // Both look-ups come before the change, so that a listing of the old state can exist when
        // the change is made.
        ASSERT_EQ(fs::ResolvePath(folder.native() + "/HFEE.lf"), folder / "Hfee.lf");
        ASSERT_EQ(fs::FindCaseInsensitive(folder, "other.LF"), "Other.lf");
        const std::string name = folder.native();
        InAnotherProcess([&] { return c.change(name); });
        EXPECT_EQ(fs::ResolvePath(folder.native() + "/HFEE.lf"), folder / c.answer);
        EXPECT_EQ(fs::FindCaseInsensitive(folder, "other.LF"), "Other.lf");
    }
}

TEST_F(Listings, ANameTheKeptListingLacksIsLookedForInTheFolder) {
    const stdfs::path folder = work_ / "QVDATA";
    WriteHost(folder / "Hfee.lf", "fees");
    AgeFolder(folder);
    ASSERT_EQ(fs::FindCaseInsensitive(folder, "hfee.LF"), "Hfee.lf");
    // The name is asked for while it is still absent, so that its absence has been seen before the
    // file is made.
    ASSERT_EQ(fs::FindCaseInsensitive(folder, "newfile.lf"), std::nullopt);
    const std::string made = (folder / "NewFile.lf").native();
    InAnotherProcess([&] { return MakeFile(made.c_str()); });
    EXPECT_EQ(fs::FindCaseInsensitive(folder, "NEWFILE.LF"), "NewFile.lf");
    EXPECT_EQ(fs::ResolvePath(folder.native() + "/newfile.LF"), folder / "NewFile.lf");
}

}  // namespace
