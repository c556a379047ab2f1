// The Unpost from History window offscreen: the run on its first idle moment, the
// check boxes, and Escape between passes.
#include "billing/forms/UnpostU.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"
#include "core/NotAvailable.h"
#include "core/PrntDefLogic.h"
#include "platform/fs/Files.h"
#include "platform/ui/Application.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;
using namespace unpostkit;

// Hands every run the one recording runner of the test, which calls back with the
// form on each pass.
class SharedRunner : public billing::TUnpostPassRunner {
public:
    // The wrapper owns neither the runner nor the form: the passes stay recorded in the fixture
    // after the wrapper is gone, and the form must outlive it.
    SharedRunner(RecordingRunner& runner, TUnpostF* form, std::function<void(TUnpostF&)> onPass)
        : runner_(runner), form_(form), onPass_(std::move(onPass)) {}
    void RunPass(billing::TUnpostRun& run) override {
        // The pass goes to the recorder before the callback runs, so a callback that presses
        // Escape acts on a pass already counted.
        runner_.RunPass(run);
        if (onPass_) onPass_(*form_);
    }

private:
    RecordingRunner& runner_;
    TUnpostF* form_;
    std::function<void(TUnpostF&)> onPass_;
};

// Two cases with one bill each make a full run two passes long, which lets a test tell a finished
// run (2) from an interrupted one (1).
class Unpostu : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        AuditToFile();
        PrintFullName = dataPath + "\\UNPOST.TXT";
        data->Cases({Case("ACME", "1"), Case("ACME", "2")});
        data->HistoryBills({Bill("ACME", "1", "B", "450201", "P", "100.00", "101"),
                            Bill("ACME", "2", "B", "450201", "P", "40.00", "102")});
        runner.fill = [](billing::TUnpostRun& r) { r.UnpostInvAmounts[0] = {10000, 0, 0, 0, 0}; };
        // The lambda captures the fixture and copies onPass only when the form asks for its
        // runner, so a test may set onPass after SetUp but must do so before showing the form. The
        // cast holds only while the owner passed in is a TUnpostF.
        previous_ = billing::SetUnpostPassFactory([this](QWidget* owner) {
            return std::make_unique<SharedRunner>(runner, static_cast<TUnpostF*>(owner), onPass);
        });
    }
    void TearDown() override {
        // The installed factory points into this fixture, so it must be replaced before the
        // fixture is destroyed.
        billing::SetUnpostPassFactory(std::move(previous_));
        ResetPrintingChoices();
        PostTest::TearDown();
    }
    billing::TUnpostSelection Range() const { return RangeSelection(dataPath); }
    RecordingRunner runner;
    std::function<void(TUnpostF&)> onPass;
    billing::TUnpostPassFactory previous_;
    testsupport::ScriptedUi ui_;
};

TEST_F(Unpostu, TheRunStartsOnItsOwnPrintsItsTrailAndClosesItself) {
    bool shown = false;
    // The expectations inside this callback count only if it is called at all, which is what the
    // flag checked afterwards proves.
    ui_->PushModal([&](QDialog& d) {
        auto& form = static_cast<TUnpostF&>(d);
        shown = true;
        EXPECT_EQ(form.windowTitle(), "Unpost transactions");
        EXPECT_TRUE(form.IncludePARCB->isChecked());  // ticked with "Billings, Fees and Costs"
        EXPECT_EQ(runner.passes.size(), 2u);          // already run
        form.AppOnIdle();                             // a later idle moment runs nothing
        EXPECT_EQ(runner.passes.size(), 2u);
        return ui::mrOk;
    });
    EXPECT_EQ(billing::ShowUnpostForm(Range()), "");
    EXPECT_TRUE(shown);
    EXPECT_EQ(runner.passes, (std::vector<std::string>{"1 1 101 ACME-1 BP", "1 1 102 ACME-2 BP"}));
    EXPECT_TRUE(fs::FileExists(PrintFullName));
    EXPECT_EQ(PrintDest, 0);
    EXPECT_FALSE(ui::Terminated());
}

TEST_F(Unpostu, PaymentsAreTickedWheneverBillingsAre) {
    billing::TUnpostSelection s = Range();
    s.IncludePAR = false;
    // Cleared first, so that the true found below must come from the constructor.
    FormInitOk = false;
    TUnpostF form(s, {});
    EXPECT_TRUE(FormInitOk);
    EXPECT_TRUE(form.IncludePARCB->isChecked());
    // Both boxes are cleared, billings first, so that the tick on payments at the end can only
    // follow from ticking billings again.
    form.IncludeBFCCB->setChecked(false);
    form.IncludePARCB->setChecked(false);
    form.IncludeBFCCB->setChecked(true);
    EXPECT_TRUE(form.IncludePARCB->isChecked());
}

TEST_F(Unpostu, EscapeAnsweredAbortEndsTheRunAfterItsPassAndThenTheProgram) {
    onPass = [](TUnpostF& form) {
        form.reject();  // Escape while the pass runs: only a request
        EXPECT_FALSE(ui::Terminated());
    };
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    // This answers the question raised by the Escape; the second pass is then never made, leaving
    // one recorded.
    ui_->PushAnswer(ui::mrAbort);
    EXPECT_EQ(billing::ShowUnpostForm(Range()), "Terminated");
    EXPECT_EQ(runner.passes.size(), 1u);
    EXPECT_TRUE(ui::Terminated());
    const auto texts = ui_->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Unposting has been interrupted.\r\rReturn to unposting?\r\r(Press ABORT to terminate unposting)"),
              texts.end());
    // The trail of the pass that ran is complete.
    EXPECT_TRUE(fs::FileExists(PrintFullName));
}

TEST_F(Unpostu, EscapeAnsweredYesGoesOn) {
    onPass = [](TUnpostF& form) { form.reject(); };
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    ui_->PushAnswer(ui::mrYes);
    // One answer for each pass: the callback presses Escape in both, so the question comes up
    // twice.
    ui_->PushAnswer(ui::mrYes);
    EXPECT_EQ(billing::ShowUnpostForm(Range()), "");
    EXPECT_EQ(runner.passes.size(), 2u);
    EXPECT_FALSE(ui::Terminated());
}

TEST_F(Unpostu, WithoutAnEngineItIsNotAvailableYet) {
    // TearDown still puts back the factory saved in SetUp, not this empty one.
    billing::SetUnpostPassFactory({});
    EXPECT_EQ(billing::ShowUnpostForm(Range()), "Terminated");
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(ui_->Texts(), (std::vector<std::string>{NotAvailableText("Unpost from History")}));
    EXPECT_TRUE(runner.passes.empty());
}

}  // namespace
