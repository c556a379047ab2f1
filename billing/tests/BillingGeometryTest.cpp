// The posting and unposting windows as a user meets them while they run: the walk of every
// form answers No to "Are you sure you want to post this now?", so it never sees them.
// CTest runs these cases on a 1024x768 screen at 96 and at 120 dpi.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <optional>

#include "billing/forms/Postu.h"
#include "billing/forms/UnPostItu.h"
#include "billing/forms/UnpostU.h"
#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"
#include "core/PrntDefLogic.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;

using testsupport::SettledFormFaults;
const std::vector<std::string> kNone;

class BillingGeometry : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        AuditToFile();
    }
    void TearDown() override {
        ResetPrintingChoices();
        PostTest::TearDown();
    }
    testsupport::ScriptedUi ui_;
};

TEST_F(BillingGeometry, PostToHistoryShowsWholeWhileItPostsAndWhenItIsDone) {
    data->Cases({Case("ACME", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "40.00", "102")});
    FormInitOk = false;
    TPostF form(Range());
    ASSERT_TRUE(FormInitOk);
    std::optional<std::vector<std::string>> whilePosting;
    form.Engine().BeforeWrite = [&](const std::string& what) {
        if (what == "mark" && !whilePosting) whilePosting = SettledFormFaults(form);
    };
    ui_->PushModal([&](QDialog&) {
        EXPECT_EQ(form.StopBB->text(), "Exit");
        EXPECT_EQ(SettledFormFaults(form), kNone);
        return ui::mrCancel;
    });
    ui::ShowModal(form);
    ASSERT_TRUE(whilePosting) << "no invoice was posted";
    EXPECT_EQ(*whilePosting, kNone);
}

// The walk's window between its passes, with the date range of a report-screen run.
TEST_F(BillingGeometry, UnpostShowsWholeWhileItWalksTheInvoices) {
    PrintFullName = dataPath + "\\UNPOST.TXT";
    data->Cases({Case("ACME", "1")});
    data->HistoryBills({Bill("ACME", "1", "B", "450201", "P", "100.00", "101")});
    std::vector<std::vector<std::string>> judged;
    class Judging : public billing::TUnpostPassRunner {
    public:
        Judging(QWidget* form, std::vector<std::vector<std::string>>& judged) : form_(form), judged_(judged) {}
        void RunPass(billing::TUnpostRun&) override { judged_.push_back(SettledFormFaults(*form_)); }

    private:
        QWidget* form_;
        std::vector<std::vector<std::string>>& judged_;
    };
    const billing::TUnpostPassFactory previous = billing::SetUnpostPassFactory(
        [&](QWidget* owner) { return std::make_unique<Judging>(owner, judged); });
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    billing::ShowUnpostForm(unpostkit::RangeSelection(dataPath));
    billing::SetUnpostPassFactory(previous);
    EXPECT_EQ(judged, std::vector<std::vector<std::string>>{kNone}) << "one pass, judged";
}

// A pass's own window, which shows only its caption while the pass runs.
TEST_F(BillingGeometry, AnUnpostPassShowsWholeWhileItRuns) {
    data->Clients({{{"Client Code", "ACME"}}});
    data->Cases({Case("ACME", "1")});
    data->HistoryBills({Bill("ACME", "1", "B", "450201", "B", "1000.00", "101")});
    data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "1000.00", "1000.00", "101")});
    TUnpostItF form(nullptr, dataPath);
    std::optional<std::vector<std::string>> whileRunning;
    form.Engine().BeforeWrite = [&](const std::string&) {
        if (!whileRunning) whileRunning = SettledFormFaults(form);
    };
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    billing::TUnpostRun run = unpostkit::InvoiceRun("101", "ACME", "1");
    form.RunPass(run);
    ASSERT_TRUE(whileRunning) << "the pass wrote nothing";
    EXPECT_EQ(*whileRunning, kNone);
}

}  // namespace
