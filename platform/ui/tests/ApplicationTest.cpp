/*
 * Exercises termination, the main loop, exception guards and waiting against a running Qt event
 * loop. Tests of the loop plant their work with AtLoopStart, enter RunEventLoop and check the
 * recorded variables once it has returned. Most tests hold a ScriptedUi, through which they queue
 * answers and read what was shown; one installs the real Qt seam instead. The terminate flag, the
 * installed seam and the application title are process-wide, so what one test leaves behind can
 * reach the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedSeam.h"
#include "testsupport/EventOrder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace ui;

// Runs work once the main loop has started; the timer dies with the test.
struct AtLoopStart {
    // A zero timer fires only when an event loop runs, so the object can be built before
    // RunEventLoop and must stay alive until the loop has returned.
    explicit AtLoopStart(std::function<void()> work) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, std::move(work));
        timer.start(0);
    }
    QTimer timer;
};

TEST(Terminate, EverySeamCallThenReturnsAtOnceWithCancel) {
    testsupport::QtApp();
    testsupport::ScriptedUi script;
    // Both steps pushed below are meant to stay in the queue.
    script.AllowUnusedAnswers();
    bool driven = false;
    script->PushModal([&](QDialog&) {
        driven = true;
        return mrOk;
    });
    script->PushAnswer(mrYes);

    Terminate();
    EXPECT_TRUE(Terminated());
    QDialog form;
    std::string value = "v";
    EXPECT_EQ(ShowModal(form), mrCancel);
    EXPECT_EQ(MessageDlg("Exit?", mtConfirmation, mbYesNo), mrCancel);
    EXPECT_EQ(MessageBox("Exit?", "Quorvant", MB_YESNO), IDCANCEL);
    ShowMessage("Not shown");
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_EQ(value, "v");
    EXPECT_EQ(OpenFileName("Open", "C:\\", ""), std::nullopt);
    EXPECT_EQ(SelectFolder("Folder", "C:\\"), std::nullopt);

    EXPECT_FALSE(driven);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(script->Shown().empty());
    // The modal step and the answer are both still there, which shows that the calls were stopped
    // before they reached the scripted Do... functions.
    EXPECT_EQ(script->AnswersLeft(), 2u);
}

TEST(RunEventLoop, ReturnsAtOnceWhenTerminatedBeforeItStarts) {
    QApplication& app = testsupport::QtApp();
    testsupport::ScriptedUi script;
    bool ran = false;
    AtLoopStart work([&] {
        ran = true;
        // Gives a loop that did start a way to end, with a code that differs from the expected 0.
        QCoreApplication::exit(7);
    });
    Terminate();
    const LoopEnd end = RunEventLoop(app);
    EXPECT_TRUE(end.terminated);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_FALSE(ran);
}

TEST(RunEventLoop, EndsWhenTerminatedDuringStartUp) {
    QApplication& app = testsupport::QtApp();
    testsupport::ScriptedUi script;
    bool laterHandlerRan = false;
    // The handler that terminates still finishes; the loop ends once control is back.
    AtLoopStart work([&] {
        Terminate();
        laterHandlerRan = true;
    });
    const LoopEnd end = RunEventLoop(app);
    EXPECT_TRUE(end.terminated);
    EXPECT_TRUE(laterHandlerRan);
}

TEST(RunEventLoop, TerminateFromAnotherThreadEndsTheLoop) {
    QApplication& app = testsupport::QtApp();
    testsupport::ScriptedUi script;
    std::thread worker;
    // The loop cannot return before this handler has, so worker is assigned by the time it is
    // joined. The join is required: destroying a joinable std::thread ends the process.
    AtLoopStart work([&] { worker = std::thread([] { Terminate(); }); });
    const LoopEnd end = RunEventLoop(app);
    worker.join();
    EXPECT_TRUE(end.terminated);
}

TEST(RunEventLoop, UsersQuitIsNotTermination) {
    QApplication& app = testsupport::QtApp();
    testsupport::ScriptedUi script;
    // An ordinary exit leaves the terminate flag alone, and its code must come through
    // RunEventLoop unchanged.
    AtLoopStart work([] { QCoreApplication::exit(5); });
    const LoopEnd end = RunEventLoop(app);
    EXPECT_FALSE(end.terminated);
    EXPECT_EQ(end.exitCode, 5);
}

TEST(Terminate, ClosesAModalFormOfTheQtSeam) {
    QApplication& app = testsupport::QtApp();
    // A flag still set from earlier would make ShowModal return mrCancel without opening the form,
    // and the result check would pass for the wrong reason.
    ClearTerminateForTest();
    std::unique_ptr<Seam> previous = InstallSeam(nullptr);  // the real seam
    QDialog form;
    ModalResult result = mrNone;
    QTimer terminateLater;
    terminateLater.setSingleShot(true);
    QObject::connect(&terminateLater, &QTimer::timeout, [] { Terminate(); });
    AtLoopStart work([&] {
        // Started before ShowModal, which blocks: the timer then fires inside the form's own event
        // loop.
        terminateLater.start(10);
        result = ShowModal(form);
    });
    const LoopEnd end = RunEventLoop(app);
    // Puts the earlier seam back; the Qt seam that this call returns is discarded and destroyed.
    InstallSeam(std::move(previous));
    ClearTerminateForTest();

    EXPECT_TRUE(end.terminated);
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(form.isVisible());
}

TEST(Guarded, SilentAbortEndsTheHandlerQuietly) {
    testsupport::ScriptedUi script;
    bool after = false;
    // False tells the caller that the work was cut off by an exception; the empty lambda below
    // shows true for work that completes.
    EXPECT_FALSE(Guarded([&] {
        throw rtl::ESilentAbort("A record lock was encountered.");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(script->Shown().empty());
    EXPECT_TRUE(Guarded([] {}));
}

TEST(Guarded, OtherExceptionsBecomeOneErrorBox) {
    testsupport::ScriptedUi script;
    SetApplicationTitle("Quorvant");
    // The byte above 0x7F shows that the exception's text reaches the box unconverted. The int
    // thrown next has no message, so a fixed text stands in.
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("'12x' is not a valid integer value \x84"); }));
    EXPECT_FALSE(Guarded([] { throw 42; }));
    // The title would otherwise carry over into later tests.
    SetApplicationTitle("");

    const std::vector<ShownText>& shown = script->Shown();
    // ASSERT rather than EXPECT, because indexing shown[0] and shown[1] needs both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ShownKind::MessageBox);
    EXPECT_EQ(shown[0].text, "'12x' is not a valid integer value \x84");
    EXPECT_EQ(shown[0].caption, "Quorvant");
    // These flags give a single OK button, so neither box needs a scripted answer.
    EXPECT_EQ(shown[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(shown[1].text, "An unexpected error ended the operation.");
}

TEST(GuardedSlot, KeepsExceptionsOutOfQtSignals) {
    testsupport::QtApp();
    testsupport::ScriptedUi script;
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, GuardedSlot([&] {
                         ++clicks;
                         throw std::runtime_error("Boom");
                     }));
    // click() calls the slot directly, so an escaping exception would surface here. The second
    // click shows that the connection still works after the first throw.
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(script->Texts(), (std::vector<std::string>{"Boom", "Boom"}));
}

TEST(WaitFor, ReturnsWhenTheConditionHolds) {
    testsupport::QtApp();
    testsupport::ScriptedUi script;
    bool ready = false;
    QTimer later;
    later.setSingleShot(true);
    // The timer belongs to the waiting thread, so ready can change only if WaitFor lets events
    // run.
    QObject::connect(&later, &QTimer::timeout, [&] { ready = true; });
    later.start(20);
    EXPECT_TRUE(WaitFor([&] { return ready; }, 5));
    EXPECT_TRUE(ready);
    EXPECT_TRUE(WaitFor([] { return true; }, 1000));
}

TEST(WaitFor, ReturnsFalseWhenTheApplicationQuits) {
    QApplication& app = testsupport::QtApp();
    testsupport::ScriptedUi script;
    // The optionals tell a wait that returned false from one that was never reached.
    std::optional<bool> waited;
    std::optional<bool> afterQuit;
    QTimer quitLater;
    quitLater.setSingleShot(true);
    QObject::connect(&quitLater, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    AtLoopStart work([&] {
        quitLater.start(20);
        waited = WaitFor([] { return false; }, 5);
        // Once quitting, a new wait does not start at all.
        afterQuit = WaitFor([] { return false; }, 5);
    });
    const LoopEnd end = RunEventLoop(app);
    // The exit came while the wait was running inside the main loop, and its code must still reach
    // RunEventLoop's result.
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_EQ(waited, false);
    EXPECT_EQ(afterQuit, false);
}

TEST(WaitFor, ReturnsFalseWhenTerminated) {
    QApplication& app = testsupport::QtApp();
    testsupport::ScriptedUi script;
    std::optional<bool> waited;
    QTimer terminateLater;
    terminateLater.setSingleShot(true);
    QObject::connect(&terminateLater, &QTimer::timeout, [] { Terminate(); });
    AtLoopStart work([&] {
        terminateLater.start(20);
        waited = WaitFor([] { return false; }, 5);
    });
    EXPECT_TRUE(RunEventLoop(app).terminated);
    EXPECT_EQ(waited, false);
    // The main loop is over but the flag remains set. As the condition never holds, returning at
    // all shows that the flag ended the wait.
    EXPECT_FALSE(WaitFor([] { return false; }, 5));
}

TEST(Pause, RunsTheEventLoopOnTheApplicationsThreadOnly) {
    testsupport::QtApp();
    std::vector<std::string> events;
    QObject receiver;
    // A queued call is only posted here; it runs when this thread next processes events.
    QMetaObject::invokeMethod(&receiver, [&] { events.push_back("posted"); }, Qt::QueuedConnection);
    std::thread worker([&] { events.push_back(Pause(1) ? "worker slept" : "worker cut short"); });
    // Joining blocks without running events, so "posted" must still be waiting afterwards and
    // comes only with the Pause below. It also keeps the two threads from touching events at once.
    worker.join();
    EXPECT_TRUE(Pause(1));
    events.push_back("paused");
    EXPECT_EQ(events, (std::vector<std::string>{"worker slept", "posted", "paused"}));
}

TEST(Pause, TheApplicationsEndCutsItShort) {
    for (const testsupport::ProgramEnd& end : testsupport::ProgramEnds) {
        SCOPED_TRACE(end.name);
        // Built anew for each way of ending, so that every round begins with its own script.
        testsupport::ScriptedUi script;
        std::vector<std::string> events;
        testsupport::EndWhileWaiting(
            end, [&] { events.push_back("end"); },
            [&] {
                // Long enough that only the end can stop it.
                events.push_back(Pause(60000) ? "paused" : "cut short");
                events.push_back(Pause(60000) ? "paused again" : "not begun");
            });
        // The first pause is under way when the end comes; the second is asked for afterwards and
        // must return false as well.
        EXPECT_EQ(events, (std::vector<std::string>{"end", "cut short", "not begun"}));
    }
}

TEST(ProcessMessages, RunsWhatIsWaiting) {
    QApplication& app = testsupport::QtApp();
    bool ran = false;
    QObject receiver;
    QMetaObject::invokeMethod(&receiver, [&] { ran = true; }, Qt::QueuedConnection);
    // Nothing has run yet, so the change seen below is the work of ProcessMessages.
    EXPECT_FALSE(ran);
    ProcessMessages();
    EXPECT_TRUE(ran);
    (void)app;
}

}  // namespace
