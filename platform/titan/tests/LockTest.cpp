// The lock policy, against locks that another process holds.
#include "platform/titan/LockRetry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/btrieve/Btrieve.h"
#include "platform/titan/Clock.h"
#include "platform/titan/tests/TitanKit.h"
#include "platform/ui/Application.h"
#include "testsupport/EventOrder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace titan;

// One table and one peer process share a file of three records. Time comes from a manual clock, so
// waits of many seconds take none; the peer lets go of its lock from a callback of that clock,
// which runs while the table's operation is still retrying.
class Locks : public ::testing::Test {
protected:
    void SetUp() override {
        titantest::InstallResources();
        clock_ = std::make_shared<TManualClock>();
        // The clock is set for the whole program, so TearDown has to take it out again.
        SetClock(clock_);
        data_ = machine_.DataFolder();
        path_ = data_ + "\\Relat.lc";
        titantest::CreateDataFile(path_, titantest::RelatSpec());
        table_.Name = "RelatTB";
        table_.SetTableName(path_ + ";RES:Relat");
        // Index 1 is the key the peer names in "lock 1 BBBBB", so both sides find the same record
        // by its code.
        table_.SetIndexName("1");
        table_.Open();
        for (const char* code : {"AAAAA", "BBBBB", "CCCCC"}) {
            table_.Insert();
            table_.FieldByName("RelationCode").SetAsString(code);
            table_.Post();
        }
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // peer that has no file.
        ASSERT_EQ(peer_.Status("open " + path_), btrieve::StatusOk);
    }
    void TearDown() override {
        table_.Close();
        SetClock(nullptr);
    }
    // Counts from the last StartClock; nothing else resets it.
    std::uint64_t Elapsed() const { return clock_->NowMs() - start_; }
    void StartClock() { start_ = clock_->NowMs(); }
    // Lets the peer go of its lock once the clock has run for ms.
    void UnlockAfter(std::uint64_t ms, const std::string& command = "unlock") {
        // The time is absolute, counted from start_, so StartClock has to come first. The callback
        // fires when the clock reaches that moment, normally inside a pause of the waiting
        // operation.
        clock_->At(start_ + ms, [this, command] { EXPECT_EQ(peer_.Status(command), btrieve::StatusOk); });
    }

    // Declared first and so destroyed last: the peer and the table are gone before the machine
    // that holds their file.
    testsupport::TempMachine machine_;
    std::shared_ptr<TManualClock> clock_;
    std::string data_, path_;
    TTable table_;
    titantest::Peer peer_;
    std::uint64_t start_ = 0;
};

TEST_F(Locks, WithoutAHandlerALockedRecordFailsAtOnce) {
    ASSERT_EQ(peer_.Status("lock 1 BBBBB"), btrieve::StatusOk);
    // Finding the record succeeds despite the peer's lock; the conflict shows only when Edit asks
    // for a lock of its own.
    ASSERT_TRUE(table_.FindKey({"BBBBB"}));
    try {
        table_.Edit();
        ADD_FAILURE() << "edited a locked record";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Status(), btrieve::StatusRecordLocked);
        EXPECT_EQ(e.message(), "Btrieve Status 84: " + std::string(btrieve::StatusText(84)));
    }
    EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
    // Other records are free.
    ASSERT_TRUE(table_.FindKey({"CCCCC"}));
    table_.Edit();
    table_.Cancel();
}

// Every case has the peer lock BBBBB and then edits it; the cases differ in when the lock goes and
// what the user answers.
TEST_F(Locks, AnEditMeetsTheLockPolicy) {
    struct Case {
        const char* what;
        std::uint64_t releaseAt;            // 0: never
        std::vector<ui::ModalResult> answers;
        bool edited;
        std::uint64_t endsAfter;
    };
    // The silent period is 5000 ms. With release at 10000 the question comes at 5000, Retry moves
    // the deadline on by another 5000, and the lock goes before a second question. A lock held on
    // is asked about at 5000 and, after Retry, at 10000, where Cancel ends the edit.
    const Case cases[] = {
        {"held 3 seconds: no question", 3000, {}, true, 3000},
        {"held 10 seconds: one question after 5", 10000, {ui::mrRetry}, true, 10000},
        {"held on: Retry grants 5 seconds more, Cancel aborts", 0, {ui::mrRetry, ui::mrCancel}, false, 10000},
        {"held on: Cancel at the first question", 0, {ui::mrCancel}, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedUi ui;
        for (ui::ModalResult a : c.answers) ui->PushAnswer(a);
        // A new object for each case starts without a deadline left by the one before.
        TLockRetry retry;
        retry.Attach(table_);
        ASSERT_EQ(peer_.Status("lock 1 BBBBB"), btrieve::StatusOk);
        ASSERT_TRUE(table_.FindKey({"BBBBB"}));
        clock_->Advance(60000);  // far from any earlier period
        StartClock();
        // With 0 no release is scheduled, and the peer is told to unlock after the edit has
        // failed.
        if (c.releaseAt) UnlockAfter(c.releaseAt);
        if (c.edited) {
            table_.Edit();
            EXPECT_EQ(table_.State(), TDataSetState::dsEdit);
            table_.FieldByName("Description").SetAsString(c.what);
            // Posting ends the edit and gives up the table's lock, which the peer needs for the
            // next case.
            table_.Post();
        } else {
            // Cancel raises EAbort, not the database error, so the caller can tell a user's
            // decision from a failure.
            EXPECT_THROW(table_.Edit(), EAbort);
            EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
            EXPECT_EQ(peer_.Status("unlock"), btrieve::StatusOk);
        }
        // The silent retries pause between tries; the end comes within one pause.
        EXPECT_GE(Elapsed(), c.endsAfter);
        EXPECT_LE(Elapsed(), c.endsAfter + RetryPauseMs);
        // As many questions as scripted answers: an empty list therefore proves that the wait was
        // silent.
        ASSERT_EQ(ui->Shown().size(), c.answers.size());
        for (const auto& shown : ui->Shown()) {
            EXPECT_EQ(shown.text, "A record lock was encountered.");
            EXPECT_EQ(shown.buttons, (ui::MsgDlgButtons{ui::mbRetry, ui::mbCancel}));
        }
        // Attach put handlers into table_ that lead to the local retry object. The table outlives
        // it, so they are removed before the case ends.
        table_.OnEditError = nullptr;
        table_.OnPostError = nullptr;
        table_.OnDeleteError = nullptr;
    }
    ASSERT_TRUE(table_.FindKey({"BBBBB"}));
    // The second case is the last one that saves; the two after it abort and must leave its text
    // in the record.
    EXPECT_EQ(table_.FieldByName("Description").AsString(), "held 10 seconds: one question after 5");
}

TEST_F(Locks, ACallersQuestionHoldsForItsPeriodAndTwentySecondsAfter) {
    testsupport::ScriptedUi ui;
    ui->PushAnswer(ui::mrCancel);
    ui->PushAnswer(ui::mrCancel);
    ui->PushAnswer(ui::mrCancel);
    TLockRetry retry;
    // Replaces the fixed generic text with one that names the table, so the last question can be
    // told from the caller's.
    retry.GenericQuestion = [](const TTable& t) { return "A record lock was encountered in " + t.Name + "."; };
    retry.Attach(table_);
    ASSERT_EQ(peer_.Status("lock 1 BBBBB"), btrieve::StatusOk);
    ASSERT_TRUE(table_.FindKey({"BBBBB"}));

    // Armed by the caller just before its change: its question, after its period.
    StartClock();
    retry.SetRetryValues(5000, "Quorvant is attempting to change the relationship file.");
    EXPECT_THROW(table_.Edit(), EAbort);
    EXPECT_GE(Elapsed(), 5000u);
    // 15 seconds after that deadline the period is over: asked at once, same question.
    clock_->Advance(15000);
    // The clock is restarted after the jump, so the check for 0 covers the Edit alone: the
    // question comes with no pause before it.
    StartClock();
    EXPECT_THROW(table_.Edit(), EAbort);
    EXPECT_EQ(Elapsed(), 0u);
    // More than 20 seconds after it: a new silent period with the generic question.
    clock_->Advance(20001);
    StartClock();
    EXPECT_THROW(table_.Edit(), EAbort);
    EXPECT_GE(Elapsed(), 5000u);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Quorvant is attempting to change the relationship file.",
                                                     "Quorvant is attempting to change the relationship file.",
                                                     "A record lock was encountered in RelatTB."}));
    EXPECT_EQ(peer_.Status("unlock"), btrieve::StatusOk);
}

// A duplicate key stands for every status that is not a lock. It goes to OnOtherError and is then
// still thrown to the caller, with no pause and no question.
TEST_F(Locks, ErrorsOtherThanALockAreNotRetried) {
    testsupport::ScriptedUi ui;
    TLockRetry retry;
    std::vector<std::string> shown;
    retry.OnOtherError = [&](const TTable& t, const EDatabaseError& e) { shown.push_back(t.Name + ": " + e.message()); };
    retry.Attach(table_);
    StartClock();
    table_.Insert();
    // SetUp already stored AAAAA, and this key allows no duplicates.
    table_.FieldByName("RelationCode").SetAsString("AAAAA");
    EXPECT_THROW(table_.Post(), EDatabaseError);
    EXPECT_EQ(Elapsed(), 0u);
    EXPECT_EQ(shown, (std::vector<std::string>{"RelatTB: " + BtrieveErrorText(btrieve::StatusDuplicateKey)}));
    // The failed Post leaves the insert pending, so it is given up here.
    table_.Cancel();
}

TEST_F(Locks, APostMeetsAnotherStationsTransactionAndADeleteItsRecordLock) {
    // The peer's transaction has written the file: until it ends nobody else writes it.
    ASSERT_EQ(peer_.Status("begin"), btrieve::StatusOk);
    // The peer reads the first record and writes it back as it was; it is the write inside the
    // transaction that blocks others, not a change in content.
    ASSERT_EQ(peer_.Status("first"), btrieve::StatusOk);
    ASSERT_EQ(peer_.Status("update"), btrieve::StatusOk);
    table_.Insert();
    table_.FieldByName("RelationCode").SetAsString("DDDDD");
    try {
        table_.Post();
        ADD_FAILURE() << "posted into a file another transaction holds";
    } catch (const EDatabaseError& e) {
        // The first 17 characters are "Btrieve Status 84"; the text behind them is not compared.
        EXPECT_EQ(std::string(e.what()).substr(0, 17), "Btrieve Status 84");
    }
    // The record being entered must survive the refusal, because the same insert is posted again
    // below.
    EXPECT_EQ(table_.State(), TDataSetState::dsInsert);

    testsupport::ScriptedUi ui;
    TLockRetry retry;
    retry.Attach(table_);
    clock_->Advance(60000);
    StartClock();
    // Ending the transaction, not an unlock, is what frees the file. At 2000 ms this falls within
    // the silent period.
    UnlockAfter(2000, "end");
    table_.Post();
    EXPECT_GE(Elapsed(), 2000u);
    EXPECT_LE(Elapsed(), 2000u + RetryPauseMs);

    ASSERT_EQ(peer_.Status("lock 1 CCCCC"), btrieve::StatusOk);
    ASSERT_TRUE(table_.FindKey({"CCCCC"}));
    // The Post left a deadline about 5000 ms after its start. Moving 60000 on takes the clock past
    // that and the twenty seconds after it, so Delete gets a new silent period instead of an
    // immediate question.
    clock_->Advance(60000);
    StartClock();
    UnlockAfter(4000);
    table_.Delete();
    EXPECT_GE(Elapsed(), 4000u);
    EXPECT_FALSE(table_.FindKey({"CCCCC"}));
    // Both waits, 2000 and 4000 ms, stay below 5000, so the user was never asked.
    EXPECT_TRUE(ui->Shown().empty());
}

// Calls the handler directly, with an unopened table and made-up errors, to check the limits to
// the millisecond.
TEST(LockPolicy, TheDecisionFollowsTheClock) {
    testsupport::TempMachine machine;
    auto clock = std::make_shared<TManualClock>();
    SetClock(clock);
    testsupport::ScriptedUi ui;
    ui->PushAnswer(ui::mrRetry);
    TTable table("FeeTB");
    // Status 84 and 85, a locked record and a locked file, must be treated alike.
    const EDatabaseError lock(BtrieveErrorText(84), 84), fileLock(BtrieveErrorText(85), 85);
    TLockRetry retry;
    auto decide = [&](const EDatabaseError& e) {
        // Starts at daFail, so a retry or an abort can only come from the handler.
        TDataAction action = daFail;
        retry.EditError(table, e, action);
        return action;
    };
    EXPECT_EQ(decide(lock), daRetry);  // never armed: a new silent period
    EXPECT_EQ(*retry.Deadline(), clock->NowMs() + 5000);
    // One millisecond before the deadline the retry is still silent; the next step lands exactly
    // on it, and that already counts as over.
    clock->Advance(4999);
    EXPECT_EQ(decide(fileLock), daRetry);
    clock->Advance(1);
    EXPECT_EQ(decide(lock), daRetry);  // asked, Retry: 5 seconds more
    // Retry counts its 5000 ms from the answer, not from the old deadline.
    EXPECT_EQ(*retry.Deadline(), clock->NowMs() + 5000);
    EXPECT_EQ(ui->Shown().size(), 1u);

    // A caller's period of 0 asks at once; a new period started later takes 5000.
    ui->PushAnswer(ui::mrCancel);
    retry.SetRetryValues(0, "Zero.");
    EXPECT_EQ(decide(lock), daAbort);
    clock->Advance(20001);
    EXPECT_EQ(decide(lock), daRetry);
    // The caller's period of 0 and its text served one period only; the new one is back on the
    // defaults.
    EXPECT_EQ(retry.RetryMs(), 5000);
    EXPECT_EQ(retry.Question(), TLockRetry::GenericLockQuestion);
    SetClock(nullptr);
}

// ---- On the machine's clock ------------------------------------------------------------

using testsupport::Outcome;
using testsupport::PostedWork;

// Only against a hang: no retry below lasts this long unless the event loop stands still.
constexpr std::int32_t kGuardMs = 60000;

// The same table and peer, but on real time with a running event loop. The manual clock is no
// longer consulted, so Elapsed and UnlockAfter say nothing here; the tests release the lock from
// work posted to the loop instead.
class WaitingLocks : public Locks {
protected:
    void SetUp() override {
        Locks::SetUp();
        testsupport::QtApp();
        // Has to follow the base SetUp, which installs the manual clock.
        SetClock(nullptr);  // real pauses
        retry_.Attach(table_);
        // The long period keeps a slow machine from reaching the question in the middle of a test.
        retry_.SetRetryValues(kGuardMs, "Still locked.");
        // Should the guard run out, the question ends the retry.
        for (int i = 0; i < 4; ++i) ui_->PushAnswer(ui::mrCancel);
        // In a normal run the lock goes long before the guard, and the four answers are left over.
        ui_.AllowUnusedAnswers();
    }

    testsupport::ScriptedUi ui_;
    TLockRetry retry_;
    // Written by the posted work and by the waiting operation alike, so its order shows which ran
    // inside the other.
    std::vector<std::string> events_;
};

// The only release of the lock is in work posted to the event loop. If a waiting operation did not
// run the loop, the lock would stay until the guard ends the wait.
TEST_F(WaitingLocks, TheEventLoopRunsWhileAnEditOrAPostWaitsAndTheTableIsLeftAlone) {
    struct Case {
        const char* what;
        std::vector<std::string> hold;  // the peer's commands that make the operation wait
        std::string release;
        std::function<void()> prepare, operation;
        std::string code;  // of the record the operation works on
    };
    const Case cases[] = {
        {"an edit meets a record lock", {"lock 1 BBBBB"}, "unlock",
         [&] { ASSERT_TRUE(table_.FindKey({"BBBBB"})); }, [&] { table_.Edit(); }, "BBBBB"},
        {"a post meets another station's transaction", {"begin", "first", "update"}, "end",
         [&] {
             table_.Insert();
             table_.FieldByName("RelationCode").SetAsString("DDDDD");
             table_.FieldByName("Description").SetAsString("as typed");
         },
         [&] { table_.Post(); }, "DDDDD"},
    };
    const std::string refused = "RelatTB: Cannot perform this operation while the dataset waits for a lock";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events_.clear();
        // The table is made ready before the peer takes hold, so that only the operation itself
        // meets the lock.
        c.prepare();
        for (const std::string& command : c.hold) ASSERT_EQ(peer_.Status(command), btrieve::StatusOk);
        // Posted before the operation starts, it can run only once the operation is waiting and
        // lets the loop turn.
        PostedWork handler([&] {
            // What would move the table, change its record or close it waits its turn...
            events_.push_back(Outcome([&] { table_.Next(); }));
            events_.push_back(Outcome([&] { table_.Cancel(); }));
            events_.push_back(Outcome([&] { table_.FieldByName("Description").SetAsString("changed"); }));
            events_.push_back(Outcome([&] { table_.Close(); }));
            // ...what only shows it does not.
            events_.push_back("shows " + table_.FieldByName("RelationCode").AsString());
            // The handler's last act; after it the interrupted operation can succeed on a later
            // try.
            events_.push_back(peer_.Status(c.release) == btrieve::StatusOk ? "let go" : "still held");
        });
        events_.push_back(Outcome(c.operation));
        // "done" comes last because the operation returns only after the handler ran inside it.
        // The four refusals are Next, Cancel, the field change and Close.
        EXPECT_EQ(events_, (std::vector<std::string>{refused, refused, refused, refused, "shows " + c.code, "let go",
                                                    "done"}));
        EXPECT_TRUE(ui_->Shown().empty());
        EXPECT_TRUE(table_.Active());
        EXPECT_EQ(table_.FieldByName("RelationCode").AsString(), c.code);
        // Only the edit case ends in dsEdit; the post has already returned the table to browsing.
        if (table_.State() == TDataSetState::dsEdit) table_.Cancel();
    }
    ASSERT_TRUE(table_.FindKey({"DDDDD"}));
    // The refused "changed" must not have slipped into the record that the waiting Post then
    // wrote.
    EXPECT_EQ(table_.FieldByName("Description").AsString(), "as typed");
}

TEST_F(WaitingLocks, TheProgramsEndStopsAWaitingEditAtOnce) {
    ASSERT_EQ(peer_.Status("lock 1 BBBBB"), btrieve::StatusOk);
    ASSERT_TRUE(table_.FindKey({"BBBBB"}));
    bool ended = false;
    int decisionsAfterEnd = 0;
    // Takes the place of the handler set by Attach and passes each decision on to it, counting
    // those made after the program was told to end.
    table_.OnEditError = [&](TTable& t, const EDatabaseError& e, TDataAction& action) {
        if (ended) ++decisionsAfterEnd;
        retry_.EditError(t, e, action);
    };
    for (const testsupport::ProgramEnd& end : testsupport::ProgramEnds) {
        SCOPED_TRACE(end.name);
        events_.clear();
        // Reset for every way of ending, or the first decision of the next round would count as
        // late.
        ended = false;
        decisionsAfterEnd = 0;
        const ui::LoopEnd loopEnd = testsupport::EndWhileWaiting(
            end,
            [&] {
                ended = true;
                events_.push_back("end");
            },
            [&] { events_.push_back(Outcome([&] { table_.Edit(); })); });
        EXPECT_EQ(loopEnd.terminated, end.terminated);
        // The wait is broken off with the abort error, after the end was signalled; the lock
        // itself is still held by the peer.
        EXPECT_EQ(events_, (std::vector<std::string>{"end", "Operation aborted"}));
        EXPECT_EQ(decisionsAfterEnd, 0);
        EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
        EXPECT_TRUE(ui_->Shown().empty());
    }
    EXPECT_EQ(peer_.Status("unlock"), btrieve::StatusOk);
}

}  // namespace
