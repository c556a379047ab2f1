// Report stack files: the entry records, reading them into the grid's rows, writing and
// modifying entries, synchronising with the grid, deleting with renumbering, and the
// conversion of the older one-file-per-report stacks.
#include "reports/StackFiles.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/fs/Files.h"
#include "reports/ReportData.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

extern char** environ;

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
    // count old stacks S01, S02 ...; every second holds three reports, the others one.
    using TOld = std::map<std::string, Texts>;  // stack: the report codes of its files in order
    TOld OldStacks(int count) {
        static const char* const kCodes[] = {"BS", "AL", "TM", "AB"};
        TOld stacks;
        for (int s = 1; s <= count; ++s) {
            const std::string base = "S" + EntryNumber(s);
            for (int n = 1; n <= (s % 2 == 0 ? 3 : 1); ++n) {
                stacks[base].push_back(kCodes[(s + n) % 4]);
                OldStack(base + ".X" + EntryNumber(n), stacks[base].back());
            }
        }
        return stacks;
    }
    static Texts EntriesOf(const Texts& codes) {
        Texts out;
        for (std::size_t i = 0; i < codes.size(); ++i)
            for (const char* part : {"_1:", "_2:", "_3:"})
                out.push_back(EntryNumber(static_cast<int>(i + 1)) + part + (part[1] == '1' ? codes[i] : ""));
        return out;
    }
    // Each stack is whole in one form: its new file with every report and none of its old
    // files left, or no new file and every old file there and readable as it was. Gives
    // the stacks converted.
    int ExpectEachStackWholeInOneForm(const TOld& stacks) {
        int converted = 0;
        for (const auto& [base, codes] : stacks) {
            SCOPED_TRACE(base);
            if (HostExists(base + ".X99")) {
                ++converted;
                EXPECT_EQ(CodesOf(base + ".X99"), EntriesOf(codes));
                for (std::size_t n = 1; n <= codes.size(); ++n)
                    EXPECT_FALSE(HostExists(base + ".X" + EntryNumber(static_cast<int>(n))));
                continue;
            }
            EXPECT_EQ(OldCodes("", base, codes.size()), codes);
        }
        // A new file is under its stack's name or nowhere.
        for (const auto& e : std::filesystem::directory_iterator(machine.HostPath(DataPath))) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name.rfind(std::string(fs::kTempPrefix), 0) != 0 || name.ends_with(".lck")) << name;
        }
        return converted;
    }
    // Every old file is in BAKSTACK as it was, and the backups are nowhere else.
    void ExpectBackedUp(const TOld& stacks) {
        EXPECT_FALSE(HostExists("BAKSTACK.NEW"));
        for (const auto& [base, codes] : stacks) EXPECT_EQ(OldCodes("BAKSTACK\\", base, codes.size()), codes) << base;
    }
    // The report codes of old files base.X01 ... in a folder of the data folder ("?" for
    // a file missing or not of one record).
    Texts OldCodes(const std::string& folder, const std::string& base, std::size_t count) {
        Texts codes;
        for (std::size_t n = 1; n <= count; ++n) {
            const std::string name = folder + base + ".X" + EntryNumber(static_cast<int>(n));
            const Texts records = HostExists(name) ? data->Records(name) : Texts{};
            codes.push_back(records.size() == 1 ? records[0].substr(4, 2) : "?");
        }
        return codes;
    }
    // The data folder as it was copied to pristine, with nothing open and nothing shown.
    void Restore(const std::filesystem::path& pristine) {
        FinalizeBtrFiles();
        std::filesystem::remove_all(machine.HostPath(DataPath));
        std::filesystem::copy(pristine, machine.HostPath(DataPath));
        ui->ClearShown();
    }
    void ExpectConvertedOnTheNextOpening(const TOld& stacks) {
        ui->ClearShown();
        ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
        EXPECT_EQ(ui->Texts(), (Texts{kDone}));
        EXPECT_EQ(ExpectEachStackWholeInOneForm(stacks), static_cast<int>(stacks.size()));
        ExpectBackedUp(stacks);
    }
    const std::string kDone = "Quorvant has successfully converted your existing report stacks to the new format.";
    const std::string kConvertFailed =
        "An error was encountered while attempting to convert your existing report stacks to the new format.  Please "
        "try this operation later or contact Tamsel, Inc. for assistance.";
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

// A transaction holds at most eleven files: the stacks convert one at a time, however
// many there are.
TEST_F(StackConversionTest, AnyNumberOfOldStacksConverts) {
    for (int count : {12, 21}) {
        SCOPED_TRACE(count);
        const TOld stacks = OldStacks(count);
        ui->ClearShown();
        ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
        EXPECT_EQ(ui->Texts(), (Texts{kDone}));
        EXPECT_EQ(ExpectEachStackWholeInOneForm(stacks), count);
        ExpectBackedUp(stacks);
        std::filesystem::remove_all(machine.HostPath(DataPath + "\\BAKSTACK"));
        for (const auto& [base, codes] : stacks) ASSERT_EQ(btrieve::DeleteDataFile(DataPath + "\\" + base + ".X99"), 0);
    }
}

// A failure in the step of any one stack keeps the stacks converted before it, leaves it
// and those after it in the old form, and the next opening converts the rest.
TEST_F(StackConversionTest, AFailureInOneStackKeepsTheStacksBeforeIt) {
    const TOld stacks = OldStacks(12);
    const std::filesystem::path pristine = machine.Home() / "pristine";
    std::filesystem::copy(machine.HostPath(DataPath), pristine);
    int insertsBefore = 0;  // the records written for the stacks before this one
    int k = 0;
    for (const auto& [base, codes] : stacks) {
        SCOPED_TRACE(base);
        Restore(pristine);
        FailOperation(btrieve::OpInsert, insertsBefore + 1);
        EXPECT_TRUE(ConvertOldStacksAsNeeded(DataPath));
        SetBtrCallHook(nullptr);
        EXPECT_EQ(ui->Texts(), (Texts{kConvertFailed}));
        EXPECT_EQ(ExpectEachStackWholeInOneForm(stacks), k);
        EXPECT_FALSE(HostExists(base + ".X99"));
        EXPECT_FALSE(HostExists("BAKSTACK"));
        ExpectConvertedOnTheNextOpening(stacks);
        insertsBefore += 3 * static_cast<int>(codes.size());
        ++k;
    }
}

// Whichever call of the record manager fails, in a stack of one report or of several,
// each stack is whole in the old form or the new, and the next opening converts the rest.
TEST_F(StackConversionTest, AFailureAtAnyCallLeavesEveryStackUsable) {
    const TOld stacks = OldStacks(2);
    const std::filesystem::path pristine = machine.Home() / "pristine";
    std::filesystem::copy(machine.HostPath(DataPath), pristine);
    int total = 0;  // the calls of a whole conversion
    SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        ++total;
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    SetBtrCallHook(nullptr);

    for (int failing = 1; failing <= total; ++failing) {
        SCOPED_TRACE("call " + std::to_string(failing));
        Restore(pristine);
        int calls = 0;
        SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
            if (++calls != failing) return BTRV(op, pb, buffer, length, key, keyNumber);
            // As a full disk answers; an End that fails has undone the transaction.
            if (op % 100 == btrieve::OpEndTransaction) BTRV(btrieve::OpAbortTransaction, pb, buffer, length, key, 0);
            return 18;
        });
        const bool opens = ConvertOldStacksAsNeeded(DataPath);
        SetBtrCallHook(nullptr);
        // A new file that cannot be made or opened keeps the stacker shut; any other
        // failure is said and the stacker opens.
        ASSERT_EQ(ui->Texts().size(), 1u);
        EXPECT_EQ(opens, ui->Texts()[0] == kConvertFailed) << ui->Texts()[0];
        EXPECT_LT(ExpectEachStackWholeInOneForm(stacks), 2);
        EXPECT_FALSE(HostExists("BAKSTACK"));
        ExpectConvertedOnTheNextOpening(stacks);
        if (HasFailure()) break;
    }
}

// The other workstation of the test below: a process of its own that converts the data
// folder it is given once its parent is told it is about to.
TEST(StackConversionStation, DISABLED_Run) {
    const char* folder = std::getenv("QV_STACK_STATION_DATA");
    if (!folder) GTEST_SKIP();
    ResetGlobals();
    testsupport::ScriptedUi ui;
    const char ready = 'R';
    ASSERT_EQ(::write(3, &ready, 1), 1);
    ::close(3);
    EXPECT_TRUE(ConvertOldStacksAsNeeded(folder));
    for (const std::string& text : ui->Texts())
        EXPECT_EQ(text, "Quorvant has successfully converted your existing report stacks to the new format.");
    FinalizeBtrFiles();
}

// Two workstations open the stacker at once: each stack is converted once, by one or
// the other, every old file is backed up, and the folder is marked converted.
TEST_F(StackConversionTest, TwoWorkstationsConvertingAtOnceConvertEachStackOnce) {
    const TOld stacks = OldStacks(12);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    std::vector<std::string> env{"QV_STACK_STATION_DATA=" + DataPath};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=StackConversionStation.DISABLED_Run",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t other = -1;
    ASSERT_EQ(posix_spawn(&other, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    char ready = 0;
    EXPECT_EQ(::read(pipe[0], &ready, 1), 1);
    ::close(pipe[0]);

    EXPECT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other workstation's own checks";
    for (const std::string& text : ui->Texts()) EXPECT_EQ(text, kDone);

    for (const auto& [base, codes] : stacks) {
        SCOPED_TRACE(base);
        EXPECT_EQ(CodesOf(base + ".X99"), EntriesOf(codes));
        // An old file the other workstation was reading when it was to go stays, as it was.
        const Texts left = OldCodes("", base, codes.size());
        for (std::size_t n = 0; n < codes.size(); ++n) EXPECT_TRUE(left[n] == "?" || left[n] == codes[n]) << n;
    }
    ExpectBackedUp(stacks);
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

// A name found with a '\' in it is no stack of the data folder: it is left as it is,
// and nothing its text would spell as a path is made, read or deleted.
TEST_F(StackConversionTest, ANameHoldingABackslashIsNoStack) {
    OldStack("A.X01", "BS");
    std::filesystem::create_directories(machine.HostPath(DataPath + "\\cmdata"));
    OldStack("cmdata\\B.X01", "AL");
    const std::filesystem::path folder = machine.HostPath(DataPath);
    for (const char* planted : {"x\\..\\..\\WINDOWS\\Q.X01", "cmdata\\B.X01"})
        std::filesystem::copy_file(machine.HostPath(DataPath + "\\A.X01"), folder / planted);
    std::ofstream(machine.HostPath("C:\\WINDOWS\\Q.X01")) << "the workstation's own";

    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(ui->Texts(), (Texts{kDone}));
    EXPECT_EQ(CodesOf("A.X99"), EntriesOf({"BS"}));
    for (const char* planted : {"x\\..\\..\\WINDOWS\\Q.X01", "cmdata\\B.X01"})
        EXPECT_TRUE(std::filesystem::exists(folder / planted)) << planted;
    EXPECT_EQ(OldCodes("cmdata\\", "B", 1), (Texts{"AL"}));
    EXPECT_FALSE(HostExists("cmdata\\B.X99"));
    EXPECT_TRUE(std::filesystem::exists(machine.HostPath("C:\\WINDOWS\\Q.X01")));
    EXPECT_FALSE(std::filesystem::exists(machine.HostPath("C:\\QVDATA\\x")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine.HostPath(DataPath + "\\BAKSTACK")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(StackConversionTest, AStackAlreadyInTheNewFormIsLeftAlone) {
    OldStack("MONTHLY.X01", "AL");
    MakeStack({"BS"});
    ASSERT_TRUE(ConvertOldStacksAsNeeded(DataPath));
    EXPECT_EQ(CodesOf("MONTHLY.X99"), (Texts{"01_1:BS", "01_2:", "01_3:"}));
    EXPECT_TRUE(HostExists("MONTHLY.X01"));
}

}  // namespace
