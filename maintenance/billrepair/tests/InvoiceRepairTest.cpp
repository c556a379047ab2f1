// The invoice search and repair over a data folder holding each kind of damage it
// mends, with its audit trail and ledger entries against the expected files.
#include "maintenance/billrepair/InvoiceRepair.h"

#include <gtest/gtest.h>

#include "core/ReportPrinter.h"
#include "platform/fs/Files.h"
#include "maintenance/billrepair/tests/RepairKit.h"
#include "testsupport/Golden.h"

namespace {

using namespace repairkit;

const std::string kGolden = std::string(QV_TEST_SOURCE_DIR) + "/golden/";

Row With(Row row, std::initializer_list<std::pair<const char*, std::string>> more) {
    for (const auto& [k, v] : more) row[k] = v;
    return row;
}

// Each kind of damage once, and records that are sound.
void DamagedFolder(const testsupport::DataFolder& data) {
    data.Cases({With(Case("SMITH", "1"), {{"CTD fee payments", "-100.00"}, {"CTD fee Transfers", "-17.00"},
                                          {"CTD DC Transfers", "-1.50"}, {"CTD fee adjustments", "-5.00"}}),
                Case("SMITH", "2"), With(Case("DUMMY", "1"), {{"Case Status 2", "N"}}),
                With(Case("DUMMY", "2"), {{"Case Status 2", "D"}})});
    data.Bills({
        // A: a billing without its number, and a payment without one, which stays.
        Bill("SMITH", "1", "B", "450110", " ", "10.00", ""),
        Bill("SMITH", "1", "P", "450111", " ", "-4.00", ""),
        // B: a duplicate on a no-bill case of nothing goes; one of something stays.
        Bill("SMITH", "1", "B", "450201", " ", "50.00", "100"),
        Bill("DUMMY", "1", "B", "450202", " ", "0", "100"),
        Bill("SMITH", "1", "B", "450203", " ", "20.00", "110"),
        Bill("DUMMY", "2", "B", "450204", " ", "5.00", "110"),
        // B: two ordinary cases share a number.
        Bill("SMITH", "1", "B", "450205", " ", "60.00", "200"),
        Bill("SMITH", "2", "B", "450206", " ", "70.00", "200"),
        // C: a posted payment, an adjustment and a posted transfer without their billing.
        With(Bill("SMITH", "1", "P", "450301", "H", "-30.00", "300"), {{"Sequence Number", "S300"}, {"Group\\Frozen", "G1"}}),
        With(Bill("SMITH", "1", "A", "450302", " ", "-5.00", "301"), {{"Sequence Number", "S301"}}),
        With(Bill("SMITH", "1", "R", "450303", "H", "-7.00", "302"), {{"Direct Costs", "-1.50"}, {"Sequence Number", "S302"}}),
        // C: the invoice billed in history is only reported.
        Bill("SMITH", "2", "P", "450304", " ", "-9.00", "400"),
        // D: paid in full, and a posted-paid billing no longer paid.
        Bill("SMITH", "2", "B", "450401", " ", "40.00", "500"),
        Bill("SMITH", "2", "P", "450402", " ", "-25.00", "500"),
        Bill("SMITH", "2", "A", "450403", " ", "-15.00", "500"),
        Bill("SMITH", "2", "B", "450404", "B", "40.00", "600"),
        Bill("SMITH", "2", "B", "450405", "H", "12.00", "700"),
    });
    data.HistoryBills({Bill("SMITH", "2", "B", "450101", "H", "9.00", "400")});
    // The ledger sees fee payments, unallocated payments, fee adjustments and DC transfers.
    data.Insert("Gl.lc", "GL2", {{{"Key", "    B"}, {"FeePay", "1"}, {"UnallocPay", "1"}, {"FeeAdj", "2"},
                                  {"DCTransfer", "3"}}});
}

std::vector<std::string> GlacLines(const testsupport::DataFolder& data) {
    std::vector<std::string> out;
    for (const std::string& r : data.Records("GlacT1")) {
        std::string line;
        for (const char* f : {"Client", "Case", "Trtype", "TrDate", "LastTouchDate", "Group", "WuWd", "FeeDollars",
                              "DCDollars", "ICDollars", "FCDollars", "STDollars", "RetDollars", "InvoiceNumber",
                              "SeqNumber"})
            line += testsupport::FieldText("GLAC", r, f) + "|";
        out.push_back(line + "\n");
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines, const char* end = "") {
    std::string s;
    for (const auto& l : lines) s += l + end;
    return s;
}

class InvoiceRepair : public RepairTest {
protected:
    // One run as the form makes it: categories, entry file, the four passes, the trail.
    void Run(RepairUi& ui, billrepair::TInvoiceRepair& repair) {
        const auto read = billrepair::OpenAndReadGl2();
        ASSERT_TRUE(read.categories) << read.message;
        titan::TTable glac("GlacTB");
        ASSERT_EQ(billrepair::OpenGlac(glac), "");
        ASSERT_EQ(repair.OpenFiles(), "");
        repair.SearchAndRepair(*read.categories, glac);
        repair.CloseFiles();
        (void)ui;
    }
    void Print(const std::vector<std::string>& lines) {
        TReportPrinter printer({"You will not be able to print the Invoice Search and Repair audit trail to file", 41, {}});
        ASSERT_TRUE(printer.BeginPrintReport());
        ASSERT_TRUE(billrepair::PrintInvoiceRepairReport(printer, lines));
    }
};

TEST_F(InvoiceRepair, FindsAndRepairsEachKindOfDamage) {
    DamagedFolder(*data);
    RepairUi ui;
    billrepair::TInvoiceRepair repair(ui, postkit::kWorkingDate);
    Run(ui, repair);
    EXPECT_TRUE(ui.errors.empty()) << Joined(ui.errors, "\n");
    EXPECT_TRUE(repair.ErrorsFound());  // the duplicates it may not delete
    EXPECT_EQ(repair.Repaired(), 7);  // a blank, a duplicate, three orphans, two flags
    Print(repair.ReportLines());
    testsupport::ExpectMatchesGolden(Output(), kGolden + "InvoiceRepairAudit.txt");
    testsupport::ExpectMatchesGolden(Joined(GlacLines(*data)), kGolden + "InvoiceRepairGlac.txt");
    testsupport::ExpectMatchesGolden(Joined(Lines("Bill.lf"), "\n") + Joined(Lines("Ycase.lf"), "\n"),
                                     kGolden + "InvoiceRepairFiles.txt");

    // The unapplied payment carries the working date and has lost its posted mark.
    bool seen = false;
    for (const std::string& r : data->Records("Bill.lf"))
        if (testsupport::FieldText("BILLS", r, "Sequence Number") == "S300    ") {
            seen = true;
            EXPECT_EQ(testsupport::FieldText("BILLS", r, "Invoice Number"), std::string(8, ' '));
            EXPECT_EQ(testsupport::FieldText("BILLS", r, "Status"), " ");
            EXPECT_EQ(testsupport::FieldText("BILLS", r, "Sys\\Cut Date"), postkit::kWorkingDate);
        }
    EXPECT_TRUE(seen);
}

// A second run over the repaired folder finds nothing more to repair and adds no entry.
TEST_F(InvoiceRepair, ARepairedFolderStaysAsItIs) {
    DamagedFolder(*data);
    RepairUi ui;
    {
        billrepair::TInvoiceRepair repair(ui, postkit::kWorkingDate);
        Run(ui, repair);
    }
    const auto before = Snapshot();
    const auto entries = GlacLines(*data);
    billrepair::TInvoiceRepair again(ui, postkit::kWorkingDate);
    Run(ui, again);
    EXPECT_EQ(again.Repaired(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(GlacLines(*data), entries);
}

// A write that fails anywhere in a run leaves each record as it was or as the repair
// makes it, reports no repair that did not stand, and a second run ends where one run
// without the failure ends.
TEST_F(InvoiceRepair, AFailedWriteLeavesNoHalfRepair) {
    DamagedFolder(*data);
    RepairUi ui;
    int writes = 0;
    {
        billrepair::TInvoiceRepair repair(ui, postkit::kWorkingDate);
        repair.BeforeWrite = [&](const std::string&) { ++writes; };
        Run(ui, repair);
    }
    const auto clean = AllLines();
    const auto cleanEntries = GlacLines(*data);
    ASSERT_GT(writes, 10);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        FinalizeBtrFiles();
        ASSERT_TRUE(fs::DeleteFile(dataPath + "\\GlacT1"));
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        DamagedFolder(*data);
        RepairUi failing;
        std::string failed;
        {
            billrepair::TInvoiceRepair repair(failing, postkit::kWorkingDate);
            int calls = 0;
            repair.BeforeWrite = [&](const std::string& what) {
                if (++calls == k) {
                    failed = what;
                    throw titan::EDatabaseError("injected", 18);
                }
            };
            Run(failing, repair);
            // Only the repairs that stand are reported as done.
            int reported = 0;
            for (const std::string& line : repair.ReportLines()) {
                const std::string code = line.substr(33, 2);
                reported += code == "2 " || code == "22" || code == "3 " || code == "33";
            }
            int left = 0;
            for (const std::string& r : data->Records("Bill.lf")) {
                const std::string invoice = testsupport::FieldText("BILLS", r, "Invoice Number");
                left += invoice == Rj("300", 8) || invoice == Rj("301", 8) || invoice == Rj("302", 8);
            }
            EXPECT_EQ(reported, 3 - left) << failed;
            EXPECT_TRUE(repair.ErrorsFound() || failed == "ledger") << failed;
        }
        billrepair::TInvoiceRepair second(failing, postkit::kWorkingDate);
        Run(failing, second);
        EXPECT_EQ(AllLines(), clean) << failed;
        auto entries = GlacLines(*data);
        std::sort(entries.begin(), entries.end());
        auto expected = cleanEntries;
        std::sort(expected.begin(), expected.end());
        if (failed != "ledger") {
            EXPECT_EQ(entries, expected) << failed;
        }
    }
}

}  // namespace
