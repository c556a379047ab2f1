// The record layers' lock retries on the machine's clock: while a retry waits, the event
// loop runs (messages from other programs, timers), a handler that reaches the waiting
// slot is refused, and the program's end stops the retry at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BFilesU.h"
#include "core/BtrFiles.h"
#include "core/tests/RecordLayerKit.h"
#include "platform/btrieve/btrv.h"
#include "platform/bus/Atoms.h"
#include "platform/bus/Window.h"
#include "platform/ui/Application.h"
#include "platform/win/Process.h"
#include "testsupport/EventOrder.h"
#include "testsupport/QtApp.h"
#include "tools/standin/Standin.h"

namespace {

using namespace reckit;
using testsupport::Outcome;
using testsupport::PostedWork;

// Only against a hang: no retry below lasts this long unless the event loop stands still.
constexpr int kGuardMs = 60000;

// The key is the client padded to seven characters followed by the suffix padded to seven,
// matching the positions 5 and 12 that Fee fills.
const std::string C1 = "C1     A      ";

// Builds an 80-byte fee record. The amount at 45 is packed into 6 bytes with 2 decimals, and the
// update case below reads it back from there.
std::string Fee(const std::string& client, const std::string& suffix, double amount = 0) {
    return RecordData(80, {{5, client}, {12, suffix}, {20, "250315"}, {45, NumberToPacked(amount, 6, 2)}});
}

// Puts a fee file with two records in slot 10 and leaves it to each test to have another station
// hold a lock on it. Retries run on real time here, so what a test proves is the order of events,
// not a duration.
class WaitingLock : public RecordLayerTest {
protected:
    void SetUp() override {
        RecordLayerTest::SetUp();
        testsupport::QtApp();
        SetLockClock(nullptr);  // real pauses
        LockRetryMs = kGuardMs;
        // Should the guard run out, the question ends the retry.
        for (int i = 0; i < 8; ++i) ui->PushAnswer(ui::mrNo);
        // The lock normally goes long before the guard runs out, so the answers queued above are
        // expected to be left over.
        ui.AllowUnusedAnswers();
        fee = MakeFile("Fee.lf", 80, CaseKeys(), {Fee("C1", "A"), Fee("C2", "A")});
        OpenBtrFile(10, fee, 0);
        SetIndex(10, 1);
    }

    std::string fee;
    // Handlers and the waiting operation both append here. Since the handlers run inside the wait,
    // their entries must come before the operation's own.
    std::vector<std::string> events;
};

TEST_F(WaitingLock, AMessageFromAnotherProgramIsHandledWhileAReadWaits) {
    OtherStation other(fee);
    ASSERT_EQ(other.LockRecord(1, C1), 0);
    // Only the event loop can call this procedure, and only it lets the lock go. The read below
    // can therefore succeed only if the loop ran during its retries. The 7 returned is the answer
    // the sender gets.
    bus::Window main("TQvlMainF", "     Quorvant'25", [&](bus::UINT, bus::WPARAM, bus::LPARAM lParam) -> bus::LRESULT {
        // The low 16 bits of lParam carry an atom, whose name is the text that was sent.
        events.push_back("message " + bus::GlobalGetAtomName(static_cast<bus::ATOM>(lParam & 0xFFFF)).value_or(""));
        events.push_back(other.Unlock() == 0 ? "let go" : "still held");
        return 7;
    });
    ASSERT_NE(main.Handle(), 0u);
    // The sender has to be in the program folder before it is started, and the window has to exist
    // before that, or the message would have no one to reach.
    ASSERT_TRUE(standin::Install(machine.ProgramFolder(), "Ingestra", "send TQvlMainF|QV_Test_Hello|Hello\n"));
    win::Process sender = win::StartProgram("Ingestra.exe", {});

    TDynCharArr buffer(80);
    // Outcome adds its own entry after the read has returned: "done" here, or the text of the
    // error if the operation raised one.
    events.push_back(Outcome([&] {
        events.push_back(GetEqualRec(10, C1, buffer, SingleNoWaitLock) ? "read" : "not found");
    }));

    EXPECT_EQ(events, (std::vector<std::string>{"message Hello", "let go", "read", "done"}));
    EXPECT_EQ(buffer.Copy(5, 2), "C1");
    EXPECT_TRUE(ui->Shown().empty());
    // The record of what was sent is read only after the sender has ended, when its last line is
    // written.
    ASSERT_EQ(win::WaitForProgram(sender), win::WaitResult::Ended);
    const std::vector<standin::Run> runs =
        standin::ReadRecord(standin::RecordFile(machine.ProgramFolder(), "Ingestra"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Events("sent"), std::vector<std::string>{"7"});
}

TEST_F(WaitingLock, AHandlerThatReachesTheWaitingSlotIsRefused) {
    // Slot 11 holds a file no one locks. It shows that only the waiting slot is closed to a
    // handler, not the whole record layer.
    const std::string elsewhere = MakeFile("Other.lf", 80, CaseKeys(), {Fee("O1", "A")});
    const std::string locked = MakeFile("Locked.lf", 80, CaseKeys());
    OpenBtrFile(11, elsewhere, 0);
    SetIndex(11, 1);
    TDynCharArr buffer(80);
    bool eof = false;
    std::unique_ptr<OtherStation> other;
    struct Case {
        const char* name;
        // Has the other station take its lock; gives the operation that then waits for it.
        std::function<std::function<void()>()> prepare;
        int slot;
        bool older;  // the slot is the older layer's
    };
    const Case cases[] = {
        {"a keyed read",
         [&] {
             other = std::make_unique<OtherStation>(fee);
             EXPECT_EQ(other->LockRecord(1, C1), 0);
             return [&] { EXPECT_TRUE(GetEqualRec(10, C1, buffer, SingleNoWaitLock)); };
         },
         10, false},
        {"an update",
         [&] {
             // The update needs a record read first. That happens without a lock and before the
             // other station takes its own, so it is the update that waits and not this read.
             EXPECT_TRUE(GetEqualRec(10, C1, buffer, NoLock));
             other = std::make_unique<OtherStation>(fee);
             EXPECT_EQ(other->LockRecord(1, C1), 0);
             return [&] { UpdateRec(10, Fee("C1", "A", 99), buffer); };
         },
         10, false},
        {"an open",
         [&] {
             // Here the file itself is held, by an exclusive open, so the wait starts before slot
             // 12 has a file at all.
             other = std::make_unique<OtherStation>(locked, btrieve::OpenExclusive);
             EXPECT_EQ(other->OpenStatus(), 0);
             return [&] { OpenBtrFile(12, locked, 0); };
         },
         12, false},
        {"the older layer's read",
         [&] {
             std::string message;
             // The older layer is set up and given the same fee file in its own slot 3, beside
             // slot 10 of the newer layer.
             BFilesU::InitBtrieve(message);
             BFilesU::OpenBtrFile(3, fee, 0);
             other = std::make_unique<OtherStation>(fee);
             EXPECT_EQ(other->LockRecord(1, C1), 0);
             return [&] { BFilesU::GetFirstRec(3, buffer, eof, SingleNoWaitLock); };
         },
         3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const std::function<void()> wait = c.prepare();
        // Queued before the wait begins, because the operation does not return until the lock is
        // gone. The work runs when the retry lets the event loop turn.
        PostedWork handler([&] {
            TDynCharArr mine(80);
            bool end = false;
            if (c.older) {
                events.push_back(Outcome([&] { BFilesU::StepNextRec(c.slot, mine, end); }));
                events.push_back(Outcome([&] { BFilesU::CloseBtrFile(c.slot); }));
            } else {
                events.push_back(Outcome([&] { GetNextRec(c.slot, mine, end, NoLock); }));
                events.push_back(Outcome([&] { SetIndex(c.slot, 0); }));
                events.push_back(Outcome([&] { CloseBtrFile(c.slot); }));
            }
            // Every other slot serves the handler as usual.
            events.push_back(GetEqualRec(11, "O1     A      ", mine, NoLock) ? "other slot read" : "other slot missed");
            // Ends the other station's hold. Without it the operation would go on retrying until
            // the guard runs out.
            events.push_back(other->Close() == 0 ? "let go" : "still held");
        });
        events.push_back(Outcome(wait));

        const std::string refused =
            c.older ? "Filenumber " + std::to_string(c.slot) + " is not valid!" : "Filenumber is not valid!";
        // The older layer is tried with two calls and the newer with three, so that many refusals
        // come first. The older text also names the slot, as in "Filenumber 3 is not valid!".
        std::vector<std::string> expected(c.older ? 2 : 3, refused);
        expected.insert(expected.end(), {"other slot read", "let go", "done"});
        EXPECT_EQ(events, expected);
        EXPECT_TRUE(ui->Shown().empty());
        // The operation went on with its slot as it was: the same file, the same key.
        if (c.older) {
            EXPECT_TRUE(BFilesU::IsFileOpen(c.slot));
            EXPECT_EQ(buffer.Copy(5, 2), "C1");
            BFilesU::CloseBtrFile(c.slot);
        } else {
            EXPECT_TRUE(IsFileOpen(c.slot));
            // The handler asked for index 0 on this slot; still finding 1 shows the refused call
            // changed nothing.
            EXPECT_EQ(GetIndex(10), 1);
        }
        // Our own lock goes for the next case.
        char none[1] = {0};
        int length = 0;
        BtrFiles[10].BtrFileEngine->Call(btrieve::OpUnlock, none, length);
    }
    EXPECT_EQ(BtrFiles[12].BtrFileName, locked);
    ASSERT_TRUE(GetEqualRec(10, C1, buffer, NoLock));
    // The handler's attempt to step to the next record was refused, so the position stayed on C1.
    // Had it moved, the 99 could have gone to C2, which must still hold 0.
    EXPECT_EQ(PackedToNumber(buffer.Copy(45, 6), 2), 99) << "the update wrote the record it had read";
    ASSERT_TRUE(GetEqualRec(10, "C2     A      ", buffer, NoLock));
    EXPECT_EQ(PackedToNumber(buffer.Copy(45, 6), 2), 0);
}

TEST_F(WaitingLock, TheProgramsEndStopsTheRetryAtOnce) {
    OtherStation other(fee);
    // This lock is held through all the rounds and never released, so only the end of the program
    // can stop the retry.
    ASSERT_EQ(other.LockRecord(1, C1), 0);
    bool ended = false;
    int triesAfterEnd = 0;
    // Sees the calls to the record engine and passes them on unchanged, counting those made after
    // the end was signalled.
    SetBtrCallHook([&](int op, void* pb, void* data, int* length, void* key, int keyNumber) {
        if (ended) ++triesAfterEnd;
        return BTRV(op, pb, data, length, key, keyNumber);
    });
    for (const testsupport::ProgramEnd& end : testsupport::ProgramEnds) {
        SCOPED_TRACE(end.name);
        events.clear();
        ended = false;
        triesAfterEnd = 0;
        TDynCharArr buffer(80);
        const ui::LoopEnd loopEnd = testsupport::EndWhileWaiting(
            end,
            [&] {
                ended = true;
                events.push_back("end");
            },
            [&] { events.push_back(Outcome([&] { GetEqualRec(10, C1, buffer, SingleNoWaitLock); })); });
        EXPECT_EQ(loopEnd.terminated, end.terminated);
        // The interrupted read ends in the lock error rather than returning as if the record were
        // merely not found, and no question is put to the user.
        EXPECT_EQ(events, (std::vector<std::string>{"end", "A record lock was encountered."}));
        EXPECT_EQ(triesAfterEnd, 0);
        EXPECT_TRUE(ui->Shown().empty());
    }
    // The hook refers to this test's local variables, so it must be gone before they are.
    SetBtrCallHook(nullptr);
}

}  // namespace
