// The report screen's Unpost from History handed to the billing cycle: from the
// screen's values through the unpost form's walk to the message the screen shows.
#include <gtest/gtest.h>

#include "billing/forms/UnpostU.h"
#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"
#include "core/PrntDefLogic.h"
#include "mainwin/BillingHandOver.h"
#include "reports/RunReport.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;
using namespace unpostkit;

// The factory gives away a new pass runner each time, while the tests need one record of all
// passes. This thin object can be owned and destroyed by the receiver, and the fixture's runner
// keeps what was recorded.
class RecordingPasses : public billing::TUnpostPassRunner {
public:
    explicit RecordingPasses(RecordingRunner& runner) : runner_(runner) {}
    void RunPass(billing::TUnpostRun& run) override { runner_.RunPass(run); }

private:
    // Held by reference, so the fixture's runner must outlive each object made from it.
    RecordingRunner& runner_;
};

class UnpostHandOver : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        AuditToFile();
        PrintFullName = dataPath + "\\UNPOST.TXT";
        Row acme2 = Case("ACME", "2");
        // Only ACME-2 has this attorney, so a filter on XX can be told from one that does nothing.
        acme2["Resp Atty 1"] = "XX";
        data->Cases({Case("ACME", "1"), acme2, Case("GAMMA", "1")});
        // ACME-1 has invoices 100, 150 and 201, ACME-2 has 160, and GAMMA-1 has none.
        data->HistoryBills({Bill("ACME", "1", "B", "450201", "P", "100.00", "100"),
                            Bill("ACME", "1", "B", "450202", "P", "100.00", "150"),
                            Bill("ACME", "1", "B", "450203", "P", "100.00", "201"),
                            Bill("ACME", "2", "B", "450201", "P", "40.00", "160")});
        runner.fill = [](billing::TUnpostRun& r) { r.UnpostInvAmounts[0] = {100, 0, 0, 0, 0}; };
        InstallBillingCycle();
        // The lambda captures the fixture, so the factory it replaces is kept and put back in
        // TearDown, before the fixture is gone.
        previous_ = billing::SetUnpostPassFactory([this](QWidget*) { return std::make_unique<RecordingPasses>(runner); });
    }
    void TearDown() override {
        billing::SetUnpostPassFactory(std::move(previous_));
        RemoveBillingCycle();
        ResetPrintingChoices();
        PostTest::TearDown();
    }
    // The screen's range over every case and its unpost boxes.
    reports::TReportParams Screen() const {
        reports::TReportParams p;
        p.report = 17;
        p.clientBeg = "";
        p.clientEnd = "ZZZZZZZ";
        p.matterEnd = "ZZZZZZZ";
        p.billStart = "450101";
        p.billEnd = "451231";
        p.tranEnd = "451231";
        return p;
    }
    // Trust is the one box the tests vary; it decides whether a case without invoices gets a pass.
    reports::TPostingParams Boxes(bool trust) const {
        reports::TPostingParams post;
        post.unpost = true;
        post.includeBillings = true;
        post.includeTrust = trust;
        return post;
    }
    // The last text is the outcome, shown after the form has closed. The empty check is needed
    // because back() on an empty vector is undefined.
    std::string Shown() {
        const auto texts = ui_->Texts();
        return texts.empty() ? std::string() : texts.back();
    }
    RecordingRunner runner;
    billing::TUnpostPassFactory previous_;
    testsupport::ScriptedUi ui_;
};

TEST_F(UnpostHandOver, TheScreensInvoiceRangeAndFiltersReachTheWalk) {
    reports::TReportParams p = Screen();
    p.invStart = 100;
    p.invEnd = 200;
    p.ra1 = "XX";
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    // An invoice range names invoices, so trust is left out.
    reports::DoUnpost(p, Boxes(true));
    // Invoices 100, 150 and 160 lie within 100 to 200, and the XX filter leaves only 160 of
    // ACME-2. The code ends in BP, without the T, although the trust box was ticked.
    EXPECT_EQ(runner.passes, (std::vector<std::string>{"1 1 160 ACME-2 BP"}));
    EXPECT_EQ(Shown(), "The Unpost procedure completed successfully.");
    EXPECT_EQ(runner.seen[0].UnpostTrustBegDate, "450101");
    EXPECT_TRUE(runner.seen[0].UnpostEngineFromReport);
}

// The pass of a case without invoice says the run's outcome by what it brought back.
TEST_F(UnpostHandOver, TrustTickedGivesEveryCaseWithoutInvoiceItsPass) {
    struct Case {
        const char* what;
        billing::Hundredths trustCredit;
        std::string shown;
    };
    for (const Case& c : {Case{"trust came back", 2500, "The Unpost procedure completed successfully."},
                          Case{"nothing came back", 0, "Nothing to do!"}}) {
        SCOPED_TRACE(c.what);
        // Both rounds share the fixture's runner, so the first round's pass must not be counted in
        // the second.
        runner.passes.clear();
        runner.fill = [&](billing::TUnpostRun& r) { r.UnpostTrustCredit = c.trustCredit; };
        reports::TReportParams p = Screen();
        p.clientBeg = p.clientEnd = "GAMMA";
        p.matterBeg = p.matterEnd = "1";
        ui_->PushModal([](QDialog&) { return ui::mrOk; });
        reports::DoUnpost(p, Boxes(true));
        // With no invoice to name, the pass carries -1 in its place, and the T shows that trust
        // was passed on.
        EXPECT_EQ(runner.passes, (std::vector<std::string>{"1 0 -1 GAMMA-1 BPT"}));
        EXPECT_EQ(Shown(), c.shown);
    }
}

// The same case as above with trust unticked: GAMMA-1 has no invoice either, so no pass is run at
// all.
TEST_F(UnpostHandOver, NothingToDo) {
    reports::TReportParams p = Screen();
    p.clientBeg = p.clientEnd = "GAMMA";
    p.matterBeg = p.matterEnd = "1";
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    reports::DoUnpost(p, Boxes(false));
    EXPECT_TRUE(runner.passes.empty());
    EXPECT_EQ(Shown(), "Nothing to do!");
}

TEST_F(UnpostHandOver, AnInvoiceListRunsItsInvoicesInTheirCases) {
    reports::TReportParams p = Screen();
    p.listMode = true;
    p.listName = List("UNPOST.LII", {"201", "160", "201"});
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    reports::DoUnpost(p, Boxes(true));
    // The list names 201 twice but it runs once. Unlike an invoice range, a list keeps trust, so
    // both codes end in T.
    EXPECT_EQ(runner.passes, (std::vector<std::string>{"1 1 201 ACME-1 BPT", "1 1 160 ACME-2 BPT"}));
    EXPECT_EQ(Shown(), "The Unpost procedure completed successfully.");
}

}  // namespace
