/*
 * Checks that a named mutex shuts out other processes and other objects in the same process, and
 * that it comes free on release, on destruction and when its owner is killed. The cross-process
 * tests fork a child with StartHolder, wait in HolderHasIt until it reports ownership, and only
 * then probe from the parent. The child holds on until its release pipe delivers a byte, so pipe
 * traffic and not timing decides who owns the mutex.
 */
#include <signal.h>
#include <sys/stat.h>

#include "TempHome.h"
#include "platform/win/NamedMutex.h"

namespace {

namespace stdfs = std::filesystem;
using win::NamedMutex;
using NamedMutexTest = wintest::TempHome;

constexpr const char* kName = "Quorvant Main\\Instance/1";

// A child that takes the mutex, says so on one pipe and lets go when told on the other.
struct Holder {
    pid_t pid = -1;
    int ready = -1;
    int release = -1;
};

Holder StartHolder(const char* name) {
    int up[2], down[2];
    // A failed pipe leaves pid at -1, the same value a failed fork gives, so one check of pid > 0
    // covers both.
    if (::pipe(up) != 0 || ::pipe(down) != 0) return {};
    Holder h;
    h.pid = ::fork();
    if (h.pid == 0) {
        ::close(up[0]);
        ::close(down[1]);
        NamedMutex m(name);
        const char ok = m.TryAcquire() ? 'Y' : 'N';
        if (::write(up[1], &ok, 1) != 1) ::_exit(2);
        char c;
        (void)!::read(down[0], &c, 1);
        // _exit runs no destructors, so the child lets go explicitly.
        m.Release();
        ::_exit(ok == 'Y' ? 0 : 1);
    }
    ::close(up[1]);
    ::close(down[0]);
    h.ready = up[0];
    h.release = down[1];
    return h;
}

bool HolderHasIt(const Holder& h) {
    char c = 0;
    // The parent closed its copy of the write end, so a child that dies early gives end of file
    // here, not a hang.
    return ::read(h.ready, &c, 1) == 1 && c == 'Y';
}

TEST_F(NamedMutexTest, ASecondHolderWaitsForTheFirst) {
    Holder h = StartHolder(kName);
    ASSERT_GT(h.pid, 0);
    ASSERT_TRUE(HolderHasIt(h));

    NamedMutex m(kName);
    EXPECT_FALSE(m.TryAcquire());
    EXPECT_FALSE(m.Wait(0));
    EXPECT_FALSE(m.Wait(30));
    EXPECT_FALSE(m.Held());
    NamedMutex other("Quorvant Main\\Instance/2");  // another name is another mutex
    EXPECT_TRUE(other.TryAcquire());

    ASSERT_EQ(::write(h.release, "x", 1), 1);
    EXPECT_TRUE(m.Wait(-1));
    EXPECT_TRUE(m.Held());
    EXPECT_EQ(ExitCodeOf(h.pid), 0);
    ::close(h.ready);
    ::close(h.release);
}

TEST_F(NamedMutexTest, TheKernelReleasesAKilledHolder) {
    Holder h = StartHolder(kName);
    ASSERT_GT(h.pid, 0);
    ASSERT_TRUE(HolderHasIt(h));
    NamedMutex m(kName);
    EXPECT_FALSE(m.TryAcquire());

    ASSERT_EQ(::kill(h.pid, SIGKILL), 0);
    // Death by signal is reported as 128 plus its number, here 128 + 9 = 137.
    EXPECT_EQ(ExitCodeOf(h.pid), 128 + SIGKILL);
    EXPECT_TRUE(m.TryAcquire());
    ::close(h.ready);
    ::close(h.release);
}

TEST_F(NamedMutexTest, HoldersInOneProcessAndTheRunFolder) {
    {
        NamedMutex first(kName);
        NamedMutex second(kName);
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_TRUE(first.TryAcquire());  // already held by this object
        EXPECT_FALSE(second.TryAcquire());
        first.Release();
        EXPECT_FALSE(first.Held());
        EXPECT_TRUE(second.TryAcquire());
    }
    // The destructor let go.
    NamedMutex again(kName);
    EXPECT_TRUE(again.TryAcquire());

    struct stat st {};
    ASSERT_EQ(::stat((home_ / "run").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // One plain file in the run folder, whatever the name held.
    std::vector<std::string> files;
    for (const auto& e : stdfs::directory_iterator(home_ / "run")) files.push_back(e.path().filename());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].find('/'), std::string::npos);
    EXPECT_EQ(files[0].find('\\'), std::string::npos);
    EXPECT_EQ(files[0].find(' '), std::string::npos);

    NamedMutex empty("");
    EXPECT_TRUE(empty.TryAcquire());
    // Far longer than the 255 bytes a file name may usually have, so it cannot serve as one
    // unchanged.
    NamedMutex longName(std::string(1000, 'q'));
    EXPECT_TRUE(longName.TryAcquire());
}

}  // namespace
