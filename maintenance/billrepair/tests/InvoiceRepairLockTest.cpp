// A billing without an invoice number that another workstation holds: the repair waits
// and asks as every lock does, and Cancel leaves the record and goes on with the run.
#include <gtest/gtest.h>

#include "billing/tests/StationKit.h"
#include "maintenance/billrepair/InvoiceRepair.h"
#include "maintenance/billrepair/tests/RepairKit.h"

namespace {

using namespace repairkit;

// The other workstation: holds the lock of the first billing without a number until told.
TEST(RepairStation, DISABLED_HoldBlankBilling) {
    const std::string data = stationkit::Given("QV_REPAIR_DATA");
    if (data.empty()) GTEST_SKIP();
    titan::SetTableResourceProvider(resources::FindTableResource);
    titan::TTable bills("Bills");
    bills.SetTableName(data + "\\Bill.lf;RES:Bills");
    bills.Open();
    bills.SetIndexName("3");
    bills.FindNearest({std::string(8, ' ')});
    bills.Edit();
    stationkit::Say("held");
    stationkit::Hear();
    bills.Cancel();
}

class BlankInvoiceLock : public RepairTest {};

TEST_F(BlankInvoiceLock, IsAskedAboutOnceAndCancelGoesOn) {
    data->Cases({Case("SMITH", "1"), postkit::Case("DUMMY", "1")});
    data->Bills({Bill("SMITH", "1", "B", "450110", " ", "10.00", ""),
                 Bill("SMITH", "1", "B", "450201", " ", "50.00", "100"), Bill("SMITH", "1", "B", "450202", " ", "0", "100")});
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}}});
    stationkit::Station other("RepairStation.DISABLED_HoldBlankBilling", {{"QV_REPAIR_DATA", dataPath}});
    ASSERT_EQ(other.Next(), "held");

    RepairUi ui;
    billrepair::TInvoiceRepair repair(ui, postkit::kWorkingDate);
    // An error box for every attempt would never end: three are enough to say so.
    ui.onMessages = [&] {
        if (ui.errors.size() >= 3) repair.Interrupt();
    };
    const auto read = billrepair::OpenAndReadGl2();
    ASSERT_TRUE(read.categories);
    titan::TTable glac("GlacTB");
    ASSERT_EQ(billrepair::OpenGlac(glac), "");
    ASSERT_EQ(repair.OpenFiles(), "");
    repair.SearchAndRepair(*read.categories, glac);
    repair.CloseFiles();
    other.Tell("go");
    EXPECT_EQ(other.Wait(), 0);

    EXPECT_EQ(ui.questions, std::vector<std::string>{"A record lock was encountered.  Retry?"});
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(repair.Interrupted());
    ASSERT_FALSE(repair.ReportLines().empty());
    EXPECT_EQ(repair.ReportLines().front().substr(33, 2), "81");
    EXPECT_EQ(billrepair::ActionMessage(repair.ReportLines().front()),
              "Error - Unable to delete billing with blank invoice #. A record lock was encountered.");
    EXPECT_TRUE(repair.ErrorsFound());
    // The held billing is still there; the later passes ran.
    EXPECT_EQ(Lines("Bill.lf").size(), 3u);
    EXPECT_EQ(repair.ReportLines().size(), 3u);  // and both billings of invoice 100 were reported
}

}  // namespace
