// The lock retry of posting and unposting, on a clock that moves only when told.
#include "billing/LockRetry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/titan/Clock.h"

namespace {

using namespace billing;
using titan::EDatabaseError;

struct RecordingUi : TLockRetryUi {
    std::vector<std::string> asked, shown;
    std::vector<bool> answers;  // Retry (true) or Cancel, in order
    bool busy = false;
    bool AskRetry(const std::string& question) override {
        asked.push_back(question);
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void ShowModifyError(const std::string& text) override { shown.push_back(text); }
    void SetBusy(bool b) override { busy = b; }
};

class LockRetry : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<titan::TManualClock>();
        titan::SetClock(clock_);
        table_.Name = "BillByInvTB";
        retry_.GenericQuestion = [](const titan::TTable& t) { return "lock in " + t.Name; };
        retry_.ModifyErrorText = [](const titan::TTable& t, const EDatabaseError& e) { return t.Name + ": " + e.message(); };
    }
    void TearDown() override { titan::SetClock(nullptr); }
    titan::TDataAction Meet(int status) {
        return retry_.EditError(table_, EDatabaseError("Btrieve Status " + std::to_string(status) + ": x", status));
    }

    std::shared_ptr<titan::TManualClock> clock_;
    titan::TTable table_;
    RecordingUi ui_;
    TLockRetry retry_{ui_};
};

TEST_F(LockRetry, AStepsOwnQuestionFollowsItsSilentPeriod) {
    retry_.SetRetryValues(5000, "own question");
    clock_->Advance(4999);
    EXPECT_EQ(Meet(84), titan::daRetry);
    EXPECT_TRUE(ui_.busy);
    EXPECT_TRUE(ui_.asked.empty());
    clock_->Advance(1);
    ui_.answers = {true, false};
    EXPECT_EQ(Meet(84), titan::daRetry);
    EXPECT_EQ(ui_.asked, std::vector<std::string>{"own question"});
    // Retry grants another five seconds of silence, then the same question again.
    clock_->Advance(4999);
    EXPECT_EQ(Meet(84), titan::daRetry);
    EXPECT_EQ(ui_.asked.size(), 1u);
    clock_->Advance(1);
    EXPECT_EQ(Meet(84), titan::daAbort);
    EXPECT_EQ(ui_.asked, (std::vector<std::string>{"own question", "own question"}));
    EXPECT_FALSE(ui_.busy);
}

TEST_F(LockRetry, ALockFarFromAnyPeriodStartsAFreshOneWithTheGenericQuestion) {
    struct Case {
        bool armed;
        std::uint64_t after;  // ms after the step's deadline
        const char* asked;
        std::uint64_t silentFor;  // how long the lock then waits before the question
    };
    const Case cases[] = {
        {false, 0, "lock in BillByInvTB", 5000},
        {true, 20001, "lock in BillByInvTB", 5000},
        {true, 19999, "own question", 0},  // still the step's period: asked at once
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asked);
        ui_.asked.clear();
        retry_.Reset();
        if (k.armed) {
            retry_.SetRetryValues(5000, "own question");
            clock_->Advance(5000 + k.after);
        }
        if (k.silentFor) {
            EXPECT_EQ(Meet(84), titan::daRetry);
            clock_->Advance(k.silentFor);
        }
        EXPECT_EQ(Meet(84), titan::daAbort);
        EXPECT_EQ(ui_.asked, std::vector<std::string>{k.asked});
    }
}

TEST_F(LockRetry, OnlyARecordLockAsks) {
    struct Case {
        int status;
        std::uint64_t after;  // ms after arming
        titan::TDataAction action;
        bool shown;
    };
    const Case cases[] = {
        {85, 1000, titan::daRetry, false},  // a file lock waits silently too
        {85, 6000, titan::daFail, true},    // but is not asked about
        {5, 0, titan::daFail, true},        // a duplicate key cannot be cured by waiting
        {0, 0, titan::daFail, true},
        // A record another station removed or changed while this one waited is no fault:
        // the step that reads afresh under the lock goes on without it.
        {43, 0, titan::daFail, false},
        {80, 6000, titan::daFail, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        ui_.shown.clear();
        retry_.SetRetryValues(5000, "own question");
        clock_->Advance(k.after);
        EXPECT_EQ(Meet(k.status), k.action);
        EXPECT_TRUE(ui_.asked.empty());
        EXPECT_EQ(ui_.busy, k.action == titan::daRetry);
        if (k.shown) EXPECT_EQ(ui_.shown, std::vector<std::string>{"BillByInvTB: Btrieve Status " + std::to_string(k.status) + ": x"});
        else EXPECT_TRUE(ui_.shown.empty());
    }
}

TEST(LockQuestionFrame, JoinsTheSentences) {
    EXPECT_EQ(LockQuestion("write to case A-1 in file ", "F:\\D\\YCase.lf.", "Cancel means.", "Later."),
              "Quorvant is attempting to write to case A-1 in file F:\\D\\YCase.lf.\r"
              "It appears to be in use at another workstation. \r\r"
              "You may continue to attempt this operation by selecting 'RETRY',\r"
              "in which case this message will reappear after 5 seconds if\r"
              "Quorvant is still unable to access it.\r\r"
              "Cancel means.\rLater.");
}

}  // namespace
