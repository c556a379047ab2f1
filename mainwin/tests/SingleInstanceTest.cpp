// One interactive copy of the main program per workstation: the mutex, the search for a
// previous main window by class and caption, and the request that it show itself; a
// second copy started as a process of its own against a first copy in this process.
#include <QApplication>
#include <QElapsedTimer>

#include "core/RunningPrograms.h"
#include "mainwin/qvlmainu.h"
#include "mainwin/tests/MainwinFixture.h"
#include "platform/bus/Window.h"
#include "platform/win/NamedMutex.h"
#include "platform/win/Process.h"

namespace mainwintest {
namespace {

// These tests stay within one process: a second NamedMutex object or a bus window made by the test
// plays the part of the other copy.
class SingleInstance : public MainwinTest {
protected:
    // The program name goes in front as argument 0, so the lists in the tests begin with the first
    // real parameter: {"D"} becomes "qvlmain", "D".
    void Params(std::vector<std::string> params) {
        params.insert(params.begin(), "qvlmain");
        SetCommandLine(std::move(params));
    }
};

TEST_F(SingleInstance, TheCheckRunsOnlyForAnInteractiveStart) {
    // "*" as the first parameter turns the check off, but " *" with a blank before it does not.
    // The rows with a second parameter expect no check either, even where the first one is empty.
    const struct {
        std::vector<std::string> params;
        bool applies;
    } cases[] = {
        {{}, true},          {{"D"}, true},       {{"d"}, true},          {{"#"}, true},
        {{"*"}, false},      {{"x", "CONFLICT", "AB"}, false},        {{"", "SMITH  "}, false},
        {{"*", "x"}, false}, {{" *"}, true},
    };
    for (const auto& c : cases) {
        Params(c.params);
        EXPECT_EQ(SingleInstanceCheckApplies(), c.applies) << ::testing::PrintToString(c.params);
    }
}

TEST_F(SingleInstance, NoPreviousWindowStartsHoldingTheMutex) {
    Params({});
    win::NamedMutex mutex(SingleInstanceMutexName);
    EXPECT_EQ(FindPrevInstance(mutex, 0), PrevInstance::Start);
    // The mutex has to stay with the caller's object after the search returns, since that is what
    // keeps the next copy out.
    EXPECT_TRUE(mutex.Held());
    win::NamedMutex other(SingleInstanceMutexName);
    EXPECT_FALSE(other.TryAcquire()) << "a copy started meanwhile waits";
}

TEST_F(SingleInstance, ACopyThatCannotGetTheMutexEndsSilently) {
    Params({});
    win::NamedMutex first(SingleInstanceMutexName);
    // The first object lives to the end of the test, so the mutex is taken during the whole of the
    // second one's attempt.
    ASSERT_TRUE(first.TryAcquire());
    win::NamedMutex second(SingleInstanceMutexName);
    EXPECT_EQ(FindPrevInstance(second, 0), PrevInstance::Busy);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(SingleInstance, OnlyTheSameClassAndCaptionIsThePreviousCopy) {
    Params({"D"});
    int restored = 0;
    // Class and caption match without regard to case, as the second row shows, but the blanks
    // before the caption and the year in it count: "Quorvant'25" without its blanks is not the
    // previous copy.
    const struct {
        const char* windowClass;
        std::string caption;
        bool restorable;
        PrevInstance result;
        std::vector<std::string> traces;
    } cases[] = {
        {SuiteClass::Qvlmain, MainWindowCaption(), true, PrevInstance::Yielded, {"After PrevWnd", "PrevWnd <> 0"}},
        {"tqvlmainf", "     QUORVANT'25", true, PrevInstance::Yielded, {"After PrevWnd", "PrevWnd <> 0"}},
        {SuiteClass::Qvlmain, "     Quorvant'24", true, PrevInstance::Start, {"After PrevWnd"}},
        {SuiteClass::Qvlmain, "Quorvant'25", true, PrevInstance::Start, {"After PrevWnd"}},
        {SuiteClass::Transactions, MainWindowCaption(), true, PrevInstance::Start, {"After PrevWnd"}},
        // Found, but it cannot be asked to show itself: nobody to yield to.
        {SuiteClass::Qvlmain, MainWindowCaption(), false, PrevInstance::Start, {"After PrevWnd", "PrevWnd <> 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.windowClass) + " \"" + c.caption + "\"");
        restored = 0;
        ui_->ClearShown();
        // Window and mutex belong to a single turn of the loop; a window left from the first row
        // would be found by the later rows that expect none.
        bus::Window previous(c.windowClass, c.caption);
        if (c.restorable) previous.SetRestoreHandler([&] { ++restored; });
        win::NamedMutex mutex(SingleInstanceMutexName);
        EXPECT_EQ(FindPrevInstance(mutex, 0), c.result);
        // The request goes out exactly once for a yield; a window that was not found, or has no
        // handler, leaves the count at 0.
        EXPECT_EQ(restored, c.result == PrevInstance::Yielded ? 1 : 0);
        EXPECT_EQ(mutex.Held(), c.result == PrevInstance::Start) << "a copy that yields lets the mutex go";
        EXPECT_EQ(Texts(), c.traces);
    }
}

// The executable of this build, linked into the workstation's program folder so that a
// copy started from there knows that folder as its own.
std::string InstallProgram(Workstation& ws) {
    const stdfs::path built = stdfs::path(Workstation::Built("qvlmain"));
    const stdfs::path target = ws.ProgramHost() / "qvlmain";
    std::error_code ec;
    // With an error code the link does not throw when it fails, for instance across file systems
    // or when the target is already there; the copy then takes its place, and a failure of the
    // copy does throw.
    stdfs::create_hard_link(built, target, ec);
    if (ec) stdfs::copy_file(built, target, stdfs::copy_options::overwrite_existing);
    return target.string();
}

int MainWindowsOnTheBus() {
    int n = 0;
    bus::EnumWindows([&](const bus::WindowInfo& w) {
        if (w.className == SuiteClass::Qvlmain) ++n;
        // Returning true keeps the enumeration going, so the count covers all windows of the
        // class, those of other processes included.
        return true;
    });
    return n;
}

// Here the first copy is the main window of this process and the second a real process, so the
// test has to keep this process's event loop running while it waits.
class TwoStarts : public MainwinTest {
protected:
    void StartFirstCopy() {
        StartToMainMenu();
        ASSERT_NE(QvlMainF->AppWindow(), nullptr);
        // Minimized first, so that a restore shows in the window's state; the messages are
        // processed to let the change take effect before a second copy starts.
        QvlMainF->showMinimized();
        ui::ProcessMessages();
    }
};

TEST_F(TwoStarts, TheSecondCopyRestoresTheFirstAndEnds) {
    StartFirstCopy();
    bool restored = false;
    // The handler notes the request and also does the restoring, which the check of isMinimized
    // below depends on.
    QvlMainF->AppWindow()->SetRestoreHandler([&] {
        restored = true;
        bus::RestoreWidget(*QvlMainF);
    });
    const std::optional<std::string> hdBefore = ws_.HostValue("HD");

    win::Process second = win::StartProgram(InstallProgram(ws_), {});
    ASSERT_TRUE(second.Valid());
    // The first copy answers the request from its event loop while the second one runs.
    QElapsedTimer guard;
    guard.start();
    // The condition also holds once two minutes (120000 ms) have passed, so the end of the wait
    // proves nothing by itself; the assertion after it tells an ended copy from a hanging one.
    ui::WaitFor([&] { return !second.Running() || guard.hasExpired(120000); }, 5);
    ASSERT_FALSE(second.Running()) << "a second copy that shows anything waits for an answer";
    // Starts at 1 so that the 0 expected below can only come from the process.
    std::uint32_t code = 1;
    ASSERT_TRUE(second.GetExitCode(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(restored) << "the first copy was asked to show itself";
    EXPECT_FALSE(QvlMainF->isMinimized());
    EXPECT_EQ(ws_.HostValue("HD"), hdBefore) << "the second copy ended before reading the settings";
    EXPECT_EQ(MainWindowsOnTheBus(), 1);
}

TEST_F(TwoStarts, WithStarBothRun) {
    StartFirstCopy();
    bool restored = false;
    QvlMainF->AppWindow()->SetRestoreHandler([&] { restored = true; });

    win::Process second = win::StartProgram(InstallProgram(ws_), {"*"});
    ASSERT_TRUE(second.Valid());
    QElapsedTimer guard;
    guard.start();
    // Three ways out: both windows are there, the second copy has ended early, or the time is up.
    // The two checks that follow pass only for the first.
    ui::WaitFor([&] { return MainWindowsOnTheBus() == 2 || !second.Running() || guard.hasExpired(120000); }, 5);
    EXPECT_TRUE(second.Running()) << "the second copy did not yield";
    EXPECT_EQ(MainWindowsOnTheBus(), 2);
    EXPECT_FALSE(restored);
    // The second copy would go on running with its window open, so the test ends it and waits for
    // it to be gone from the program folder it was started in.
    second.Kill();
    second.WaitForExit(60000);
}

}  // namespace
}  // namespace mainwintest
