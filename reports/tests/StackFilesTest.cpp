// Report stack files: the entry records, reading them into the grid's rows, writing and
// modifying entries, synchronising with the grid, deleting with renumbering, and the
// conversion of the older one-file-per-report stacks.
#include "reports/StackFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/fs/Files.h"
#include "reports/ReportData.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace reports;
using Texts = std::vector<std::string>;

class StackFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        DataPath = machine.DataFolder();
        BtrDataPath = DataPath;
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        stack = DataPath + "\\MONTHLY";
    }
    void TearDown() override {
        SetBtrCallHook(nullptr);
        FinalizeBtrFiles();
        ResetGlobals();
    }
    // A record of a report with a file destination.
    static TReportDataRec Report(const std::string& code, const std::string& file) {
        TReportDataRec rec;
        rec[rdReportCode] = code;
        rec[rdRangeOrList] = "R";
        rec[rdFileNumberPP] = "100";
        rec[rdPrintFileName] = file + "/OUT/C";
        rec[rdPrintFileNameS] = "C:\\OUT\\" + file;
        rec[rdEndingID] = "ZZZZZZZZZZZZZZ";
        return rec;
    }
    // A stack with entries of these report codes, one copy each.
    void MakeStack(const Texts& codes) {
        ASSERT_TRUE(CreateStackFile(stack + ".X99"));
        for (std::size_t i = 0; i < codes.size(); ++i)
            ASSERT_TRUE(PostOrEditNewRptStack(stack + ".X99", Report(codes[i], codes[i] + ".TXT"),
                                              EntryNumber(static_cast<int>(i + 1)), false));
    }
    // Every record in key 1 order as "<position><part>:<report code>" (the code of "_1").
    Texts CodesOf(const std::string& stackFile) {
        Texts out;
        for (const std::string& r : data->Records(stackFile, 1))
            out.push_back(r.substr(10, 2) + r.substr(510, 2) + ":" + (r.substr(510, 2) == "_1" ? r.substr(4, 2) : ""));
        return out;
    }
    Texts Layout() { return CodesOf("MONTHLY.X99"); }
    std::vector<TStackRow> Rows() {
        bool ok = false;
        std::vector<TStackRow> rows = ReadStack(stack, ok);
        EXPECT_TRUE(ok);
        return rows;
    }
    // The insert or update numbered n (from 1) fails as a full disk does.
    void FailOperation(int operation, int n) {
        calls = 0;
        SetBtrCallHook([this, operation, n](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
            if (op % 100 == operation && ++calls == n) return 18;
            return BTRV(op, pb, buffer, length, key, keyNumber);
        });
    }
    // Puts other characters in the place (characters 7-8) of the stack's record n in
    // insertion order, from 1.
    void Damage(int n, const std::string& place) {
        constexpr int kSlot = 200;
        OpenBtrFile(kSlot, stack + ".X99", 0);
        TDynCharArr buffer(StackRecordLength);
        bool eof = false;
        GetFirstRec(kSlot, buffer, eof, NoLock);
        for (int i = 1; i < n && !eof; ++i) GetNextRec(kSlot, buffer, eof, NoLock);
        ASSERT_FALSE(eof);
        std::string record(buffer.View().substr(4));
        record.replace(6, 2, place);
        UpdateRec(kSlot, record, buffer);
        CloseBtrFile(kSlot);
    }
    bool HostExists(const std::string& name) const { return std::filesystem::exists(machine.HostPath(DataPath + "\\" + name)); }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
    std::string stack;
    int calls = 0;
};

TEST_F(StackFilesTest, AnEntryIsThreeRecordsWithItsNumberAndPartMarkers) {
    TReportDataRec rec = Report("AL", "AGING.TXT");
    rec[rdPrinterNum] = "10";
    rec[rdPrinterName] = "ignored in a stack";
    const std::string text = CreateRDRecAsString(rec, "07_1");
    ASSERT_EQ(text.size(), 508u);
    EXPECT_EQ(text.substr(0, 8), "ALR10007");
    EXPECT_EQ(text.substr(8, 30), std::string(30, ' '));
    EXPECT_EQ(text.substr(38, 42), rec[rdPrintFileName] + std::string(42 - rec[rdPrintFileName].size(), ' '));
    EXPECT_EQ(text.substr(80, 14), "C:\\OUT\\AGING.T");
    EXPECT_EQ(text.substr(258, 248), std::string(248, ' '));
    EXPECT_EQ(text.substr(506), "_1");

    const auto records = StackEntryRecords(text, "07", "3");
    EXPECT_EQ(records[0], text);
    EXPECT_EQ(records[1], std::string(6, ' ') + "07" + std::string(498, ' ') + "_2");
    EXPECT_EQ(records[2], "3     07" + std::string(498, ' ') + "_3");
}

TEST_F(StackFilesTest, EntriesAreWrittenReadBackAndModifiedInPlace) {
    MakeStack({"BS", "AL", "TM", "TF", "BG", "AW", "AB"});
    const Texts all = data->Records("MONTHLY.X99", 1);
    ASSERT_EQ(all.size(), 21u);
    for (int part = 0; part < 3; ++part) EXPECT_EQ(all[18 + part].substr(10, 2), "07");

    std::vector<TStackRow> rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[6].reportName, "A/R Balance");
    EXPECT_EQ(rows[6].destination, "C:\\OUT\\AB.TXT");
    EXPECT_EQ(rows[6].copies, "1");
    EXPECT_EQ(rows[6].position, "07");

    // Modifying entry 7 replaces exactly its three records.
    ASSERT_TRUE(PostOrEditNewRptStack(stack + ".X99", Report("AB", "NEW.TXT"), "07", true, "4"));
    rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[6].destination, "C:\\OUT\\NEW.TXT");
    EXPECT_EQ(rows[6].copies, "4");
    EXPECT_EQ(rows[5].destination, "C:\\OUT\\AW.TXT");
    EXPECT_EQ(data->Records("MONTHLY.X99", 1).size(), 21u);
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(StackFilesTest, AModifyThatFailsKeepsTheOldEntry) {
    MakeStack({"BS", "AL"});
    const Texts before = data->Records("MONTHLY.X99", 1);
    FailOperation(btrieve::OpInsert, 2);
    EXPECT_FALSE(PostOrEditNewRptStack(stack + ".X99", Report("AL", "NEW.TXT"), "02", true, "1"));
    SetBtrCallHook(nullptr);
    EXPECT_EQ(data->Records("MONTHLY.X99", 1), before);
    EXPECT_EQ(ui->Texts(), (Texts{"Unable to write to the file " + stack + ".X99.    " + ContactSuffix}));
}

TEST_F(StackFilesTest, AStackIsWrittenWhileTheBillingFileIsOpen) {
    OpenStdFile(BillNum);
    MakeStack({"BS"});
    EXPECT_TRUE(IsFileOpen(BillNum));
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(StackFilesTest, SynchronisingRewritesOnlyWhatTheGridChanged) {
    MakeStack({"BS", "AL", "TM"});
    std::vector<TStackRow> grid = Rows();
    std::swap(grid[1], grid[2]);
    EXPECT_EQ(SyncStackFileWithGrid(stack, grid), 6);
    EXPECT_EQ(grid[1].position, "02");
    EXPECT_EQ(Layout(), (Texts{"01_1:BS", "01_2:", "01_3:", "02_1:TM", "02_2:", "02_3:", "03_1:AL", "03_2:", "03_3:"}));

    grid[0].copies = "5";
    EXPECT_EQ(SyncStackFileWithGrid(stack, grid), 1);
    EXPECT_EQ(Rows()[0].copies, "5");
    EXPECT_EQ(SyncStackFileWithGrid(stack, grid), 0);
}

TEST_F(StackFilesTest, DeletingAnEntryClosesTheGap) {
    MakeStack({"BS", "AL", "TM"});
    std::vector<TStackRow> grid = Rows();
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(DeleteRptFromStack(stack, grid, 1));
    EXPECT_EQ(Layout(), (Texts{"01_1:AL", "01_2:", "01_3:", "02_1:TM", "02_2:", "02_3:"}));
    EXPECT_EQ(ui->Texts(), (Texts{"You have chosen to delete the following report from this stack:\r\rStatements\r\r"
                                  "Are you sure?"}));
}

TEST_F(StackFilesTest, ADeleteThatFailsWhileRenumberingChangesNothing) {
    MakeStack({"BS", "AL", "TM"});
    const Texts before = data->Records("MONTHLY.X99", 1);
    std::vector<TStackRow> grid = Rows();
    ui->PushAnswer(ui::mrYes);
    FailOperation(btrieve::OpUpdate, 4);
    EXPECT_FALSE(DeleteRptFromStack(stack, grid, 1));
    SetBtrCallHook(nullptr);
    EXPECT_EQ(data->Records("MONTHLY.X99", 1), before);
    EXPECT_EQ(ui->Texts().size(), 2u);
}

// A record whose place is no two-digit number (a damaged file) stops the delete before
// anything changes, and says so in the system's words. Each damage sorts after the
// good places, so the closing of the gap meets it.
TEST_F(StackFilesTest, ADeleteMeetingADamagedPlaceChangesNothingAndSaysSo) {
    for (const char* damage : {"A1", "x3", "1 ", "9x"}) {
        SCOPED_TRACE(damage);
        MakeStack({"BS", "AL", "TM"});
        Damage(7, damage);  // the report record of entry 3
        const Texts before = data->Records("MONTHLY.X99", 1);
        std::vector<TStackRow> grid = Rows();
        ui->ClearShown();
        ui->PushAnswer(ui::mrYes);
        EXPECT_FALSE(DeleteRptFromStack(stack, grid, 1));
        EXPECT_EQ(data->Records("MONTHLY.X99", 1), before);
        ASSERT_EQ(ui->Texts().size(), 2u);
        EXPECT_EQ(ui->Texts()[1], "The file " + stack + ".X99 is damaged or incomplete - can't read the place of a "
                                  "report in the stack." + ContactSuffix);
        ASSERT_EQ(btrieve::DeleteDataFile(stack + ".X99"), btrieve::StatusOk);
    }
}

TEST_F(StackFilesTest, DeletingWithoutAHighlightedRowChangesNothing) {
    MakeStack({"BS"});
    const Texts before = data->Records("MONTHLY.X99", 1);
    std::vector<TStackRow> grid = Rows();
    EXPECT_FALSE(DeleteRptFromStack(stack, grid, 0));
    EXPECT_EQ(ui->Texts(), (Texts{"Highlight a report, then choose delete."}));
    EXPECT_EQ(data->Records("MONTHLY.X99", 1), before);
}

// ---- Converting old stacks -------------------------------------------------------------------

class StackConversionTest : public StackFilesTest {
protected:
    // An old stack file: one report-data record.
    void OldStack(const std::string& name, const std::string& code) {
        data->CopyTemplate("RepDat.clo", name);
        data->Insert(name, "REPORTDATA", {{{"ReportCode", code}, {"RangeOrList", "R"}, {"PrinterNum", "10"}}});
    }
    const std::string kDone = "Quorvant has successfully converted your existing report stacks to the new format.";
};

TEST_F(StackConversionTest, OldStacksBecomeNewFilesAndTheOriginalsGoOnlyAfterTheCommit) {
    OldStack("A.X01", "BS");
    OldStack("A.X02", "AL");
    OldStack("B.X01", "TM");
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(ui->Texts(), (Texts{kDone}));
    EXPECT_EQ(CodesOf("A.X99"), (Texts{"01_1:BS", "01_2:", "01_3:", "02_1:AL", "02_2:", "02_3:"}));
    EXPECT_EQ(CodesOf("B.X99"), (Texts{"01_1:TM", "01_2:", "01_3:"}));
    const std::string first = data->Records("A.X99", 1)[0];
    EXPECT_EQ(first.substr(4, 8), "BSR   01");
    EXPECT_EQ(data->Records("A.X99", 1)[2].substr(4, 1), "1");
    for (const char* old : {"A.X01", "A.X02", "B.X01"}) {
        EXPECT_FALSE(HostExists(old)) << old;
        EXPECT_TRUE(HostExists(std::string("BAKSTACK\\") + old)) << old;
    }
    ui->ClearShown();
    OldStack("C.X01", "BS");
    EXPECT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_TRUE(HostExists("C.X01"));
    EXPECT_FALSE(HostExists("C.X99"));
}

TEST_F(StackConversionTest, AGapEndsAnOldStack) {
    OldStack("A.X01", "BS");
    OldStack("A.X03", "AL");
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(CodesOf("A.X99"), (Texts{"01_1:BS", "01_2:", "01_3:"}));
    EXPECT_FALSE(HostExists("A.X01"));
    EXPECT_TRUE(HostExists("A.X03"));
}

TEST_F(StackConversionTest, TwelveReportsConvertWhole) {
    for (int n = 1; n <= 12; ++n) OldStack("A.X" + EntryNumber(n), "AB");
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(data->Records("A.X99", 1).size(), 36u);
    for (int n = 1; n <= 12; ++n) EXPECT_FALSE(HostExists("A.X" + EntryNumber(n)));
}

TEST_F(StackConversionTest, AFailureWhileWritingLeavesTheOldFilesAndTriesAgainNextTime) {
    OldStack("A.X01", "BS");
    OldStack("A.X02", "AL");
    OldStack("B.X01", "TM");
    FailOperation(btrieve::OpInsert, 5);
    EXPECT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    SetBtrCallHook(nullptr);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0].rfind("An error was encountered while attempting to convert", 0), 0u);
    for (const char* old : {"A.X01", "A.X02", "B.X01"}) EXPECT_TRUE(HostExists(old)) << old;
    EXPECT_FALSE(HostExists("A.X99"));
    EXPECT_FALSE(HostExists("BAKSTACK"));

    ui->ClearShown();
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(ui->Texts(), (Texts{kDone}));
    EXPECT_EQ(CodesOf("A.X99").size(), 6u);
    EXPECT_FALSE(HostExists("A.X01"));
}

TEST_F(StackConversionTest, AStackAlreadyInTheNewFormIsLeftAlone) {
    OldStack("MONTHLY.X01", "AL");
    MakeStack({"BS"});
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(CodesOf("MONTHLY.X99"), (Texts{"01_1:BS", "01_2:", "01_3:"}));
    EXPECT_TRUE(HostExists("MONTHLY.X01"));
}

}  // namespace
