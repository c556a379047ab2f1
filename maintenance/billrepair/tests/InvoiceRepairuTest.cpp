// The invoice repair's window, driven as a user drives it.
#include "maintenance/billrepair/forms/InvoiceRepairu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "maintenance/billrepair/tests/RepairKit.h"
#include "platform/fs/Files.h"
#include "reports/tests/PrintingChoicesKit.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace repairkit;

class InvoiceRepairu : public RepairTest {
protected:
    void SetUp() override {
        RepairTest::SetUp();
        // The working date, the form flag and the report printer are shared settings, so they are
        // set again for each test after the base class has built the data folder.
        SysDateStr = postkit::kWorkingDate;
        // Cleared first, so that a true value after the form is built can only have been set
        // during that test.
        FormInitOk = false;
        printkit::EveryReportToOnePrinter("Printer1", dataPath);
    }
    testsupport::ScriptedUi ui_;
};

// The file is removed before the form is constructed, because the check runs in the constructor:
// the flag stays false and exactly one message names the full path.
TEST_F(InvoiceRepairu, AMissingBillingFileKeepsTheFormFromOpening) {
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\HBill.lf"));
    TInvoiceRepairF form;
    EXPECT_FALSE(FormInitOk);
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].text, "Your file  " + dataPath + "\\HBill.lf  is missing." + ContactSuffix);
}

// Printing Choices closed without a destination: the run does not start.
TEST_F(InvoiceRepairu, NoDestinationChangesNothing) {
    data->Cases({Case("SMITH", "1")});
    data->Bills({Bill("SMITH", "1", "B", "450110", " ", "10.00", ""), Bill("SMITH", "1", "P", "450111", "H", "-4.00", "900")});
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}, {"FeePay", "1"}}});
    // Taken before the form exists, so the later comparison also covers whatever opening the form
    // does to the data.
    const auto before = Snapshot();
    TInvoiceRepairF form;
    ASSERT_TRUE(FormInitOk);
    EXPECT_EQ(form.TotalP->text(), "Total recs 4");
    // The answer is queued before the click, since the click runs the handler and its dialog
    // before it returns.
    ui_->PushModal(printkit::Answer(prntdef::DestExit));
    QTest::mouseClick(form.RunBB, Qt::LeftButton);
    EXPECT_EQ(Snapshot(), before);
    // No answer left over shows that the choices dialog really was asked for; without this, a
    // button that did nothing would pass too.
    EXPECT_EQ(ui_->AnswersLeft(), 0u);
    // Exit closes the form when no run is going.
    form.show();
    QTest::mouseClick(form.ExitBB, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// A run to a print file: the repairs, the trail and the closing message.
TEST_F(InvoiceRepairu, RunRepairsAndSaysHowMany) {
    data->Cases({Case("SMITH", "1")});
    data->Bills({Bill("SMITH", "1", "B", "450110", " ", "10.00", ""), Bill("SMITH", "1", "P", "450111", " ", "-4.00", "900")});
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}, {"FeePay", "1"}}});
    TInvoiceRepairF form;
    ASSERT_TRUE(FormInitOk);
    ui_->PushModal(printkit::Answer(prntdef::DestFile, "REPAIR.TXT"));
    QTest::mouseClick(form.RunBB, Qt::LeftButton);
    // Stops the test here when nothing was shown, as back() on an empty list is undefined.
    ASSERT_FALSE(ui_->Shown().empty());
    EXPECT_EQ(ui_->Shown().back().text, " Done -- 2 repairs made.");
    EXPECT_EQ(form.RepairedP->text(), "# Repaired 2");
    EXPECT_EQ(form.ReadP->text(), "# Read 4");
    EXPECT_NE(Output().find("Billing with blank invoice # deleted."), std::string::npos);
    EXPECT_NE(Output().find("No billing exists - Payment was unapplied."), std::string::npos);
    // Two bill records went in and one was deleted for its blank invoice number, so one line
    // remains.
    EXPECT_EQ(Lines("Bill.lf").size(), 1u);
}

}  // namespace
