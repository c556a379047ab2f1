// Running a single report: the report-data record as the report programs read it, the
// refusals of what does not fit or would break a command line, each family's program and
// argument vector, the hand-over of posting to the billing cycle, and the waits.
#include "reports/RunReport.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <signal.h>
#include <filesystem>
#include <fstream>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/win/Registry.h"
#include "reports/ReportData.h"
#include "reports/ReportScreen.h"
#include "reports/RunParams.h"
#include "reports/StackFiles.h"
#include "resources/Resources.h"
#include "platform/titan/Table.h"
#include "reports/ReportTable.h"
#include "testsupport/DataFolder.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using namespace reports;
using Args = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The folder comes from a path fixed at build time, so the records are found whatever the current
// directory is.
const stdfs::path kGolden = stdfs::path(QV_TEST_SOURCE_DIR) / "golden";

class RunReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ResetPrintingChoices();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = machine.DataFolder();
        BtrDataPath = DataPath;
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        folder = machine.ProgramFolder();
        // The override has to be in place before ProgramFolder is asked, since PgmPath and the
        // slash form made from it would otherwise point at the real program folder.
        fs::SetProgramFolderForTest(folder);
        PgmPath = fs::ProgramFolder();
        PgmPathLibra = reports::GetLibraPathFmt(PgmPath);
        stdfs::copy_file(stdfs::path(testsupport::DataFolder::BuiltProgramFolder()) / "RepDat.clo", folder / "RepDat.clo");
        Wsid = "AB";
        SysDate = rtl::EncodeDate(2026, 12, 27);
        SysDateStr = DateToFileDate(SysDate, true);
        for (const char* p : {"Quillan", "Fendrel", "Lacunet", "Corvane", "Hollin", "KRV"})
            ASSERT_TRUE(standin::Install(folder, p, "exit 0"));
    }
    // The wait notifier may hold references to a test's local variables, and the billing cycle
    // belongs to one test, so both are dropped before the next test can reach them.
    void TearDown() override {
        SetBillingCycleHandOver(nullptr);
        SetWaitNotifier(nullptr);
        FinalizeBtrFiles();
        fs::SetProgramFolderForTest(std::nullopt);
        ResetPrintingChoices();
        ResetGlobals();
    }
    // The arguments of the one run of a stand-in, once it has ended.
    Args ArgsOf(const std::string& program) {
        const stdfs::path record = standin::RecordFile(folder, program);
        // Programs may still be running when the run call returns. This polls up to 3000 times
        // with 10 ms between, about half a minute, and then reports a failure.
        for (int i = 0; i < 3000; ++i) {
            const auto runs = standin::ReadRecord(record);
            // Waiting for the exit event, not just for the record to appear, means the run is
            // complete. The last run is taken, and its first argument, the program itself, is
            // dropped.
            if (!runs.empty() && !runs.back().Events("exit").empty())
                return Args(runs.back().args.begin() + 1, runs.back().args.end());
            ui::Pause(10);
        }
        ADD_FAILURE() << program << " did not run";
        return {};
    }
    bool Ran(const std::string& program) { return stdfs::exists(standin::RecordFile(folder, program)); }
    // The record's 258 characters after its key.
    std::string RecordData(const std::string& file) {
        const auto records = data->Records(file);
        EXPECT_EQ(records.size(), 1u) << file;
        // The key takes the first four characters. The size check above does not stop the test, so
        // an empty file must be caught here before the first record is touched.
        return records.empty() ? "" : records[0].substr(4);
    }
    // Destination 100 stands for a file in these tests and 255 for a printer. The full name is put
    // together here because the record and the command lines use it beside the separate folder and
    // name.
    static TDestination ToFile(const std::string& folderName, const std::string& name) {
        TDestination d;
        d.printDest = 100;
        d.printFilePath = folderName;
        d.printFileName = name;
        d.printFullName = folderName + "\\" + name;
        d.sizeCode = "R";
        d.pageLen = "66";
        return d;
    }
    static TDestination ToPrinter(const std::string& printer) {
        TDestination d;
        d.printDest = 255;
        d.printerName = printer;
        d.sizeCode = "C";
        d.pageLen = "60";
        return d;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
    stdfs::path folder;
};

TEST(ReportDataFields, LegacyFolderForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "/\\/C"},          {"F:\\", "/\\/F"},           {"F:\\QVW\\DATA", "/QVW\\DATA/F"},
        {"F:\\QVW\\DATA\\", "/QVW\\DATA/F"}, {"C:\\QV/", "/QV/C"}, {"F:", "/\\/F"},
    };
    for (const auto& [folder, legacy] : cases) EXPECT_EQ(reports::GetLibraPathFmt(folder), legacy) << folder;
}

TEST(ReportDataFields, BillTypesCaseAddressLettersAndLedgerAttorneys) {
    // Parameters are taken by value and a new record is used for each call, so no field can be
    // left over from an earlier check.
    auto field = [](TReportParams p, int f) {
        TReportDataRec rec;
        FillReportFields(rec, p);
        return rec[f];
    };
    TReportParams bg;
    bg.report = 16;
    // The first and fifth types give the digits 1 and 5, right-justified in four columns. Choosing
    // all five gives blanks instead of digits, and automatic ageing, set below, replaces the
    // digits altogether.
    bg.billTypes = {true, false, false, false, true};
    EXPECT_EQ(field(bg, rdStatusCodes), "  15");
    bg.billTypes = {true, true, true, true, true};
    EXPECT_EQ(field(bg, rdStatusCodes), "    ");
    bg.autoAge = true;
    EXPECT_EQ(field(bg, rdStatusCodes), "AGER");

    // Two flags share one letter. The additional flag picks Y or N, and the letter is upper case
    // when both flags agree and lower case when they differ, so additional without hidden gives y.
    const struct {
        bool additional, hidden;
        const char* letter;
    } addresses[] = {{true, true, "Y"}, {true, false, "y"}, {false, true, "n"}, {false, false, "N"}};
    for (const auto& c : addresses) {
        TReportParams ca;
        ca.report = 15;
        ca.additAdd = c.additional;
        ca.hiddenAdd = c.hidden;
        EXPECT_EQ(field(ca, rdSepMergeCases), c.letter);
    }

    TReportParams pbl;
    pbl.report = 2;
    pbl.useRa2 = true;
    EXPECT_EQ(field(pbl, rdStartInvNum), "2");
    pbl.useRa2 = false;
    pbl.useRa3 = true;
    EXPECT_EQ(field(pbl, rdStartInvNum), "3");
    TReportDataRec kept;
    // While useRa2 or useRa3 is set, the ending invoice field is left as it was found, so 77
    // stays. With neither set, both invoice fields are emptied, which the second fill into the
    // same record shows.
    kept[rdEndInvNum] = "77";
    FillReportFields(kept, pbl);
    EXPECT_EQ(kept[rdEndInvNum], "77");
    pbl.useRa3 = false;
    FillReportFields(kept, pbl);
    EXPECT_EQ(kept[rdStartInvNum], "");
    EXPECT_EQ(kept[rdEndInvNum], "");
}

TEST(ReportDataFields, PrinterNameIsSplitAndStatementsCarryTheirBins) {
    TReportParams p;
    p.report = 3;
    TReportDataRec rec;
    // Fifty characters, eight more than one field holds: the first 42 go to the file name field
    // and the rest to the one after it.
    const std::string printer = std::string(42, 'P') + "12345678";
    TDestination d;
    d.printDest = 255;
    d.printerName = printer;
    // A false result means the fields were filled; a refusal would give a true one.
    ASSERT_FALSE(FillCommonFields(rec, p, d, "C:\\QVDATA"));
    EXPECT_EQ(rec[rdPrintFileName], std::string(42, 'P'));
    EXPECT_EQ(rec[rdPrintFileNameS], "12345678");
    EXPECT_EQ(rec[rdPrinterName], "");

    p.report = 1;
    // A normal statement run writes the third bins, 261 and 7, each in five columns, then the
    // printer index right-justified in twenty. With the PDF blocked, the second bins are used as
    // single digits, so 2 stays and 12 turns into 0.
    d.firstPageBin = {-1, 2, 261};
    d.otherPagesBin = {-1, 12, 7};
    d.printerIndex = 3;
    d.printFullName = "C:\\OUT\\STMT.PDF";
    TReportDataRec stmt;
    ASSERT_FALSE(FillCommonFields(stmt, p, d, "C:\\QVDATA"));
    EXPECT_EQ(stmt[rdPrinterName], "261  7    " + std::string(19, ' ') + "3");
    EXPECT_EQ(stmt[rdPrintFileName], "");
    EXPECT_EQ(stmt[rdPrintFileNameS], "C:\\OUT\\STMT.PDF");
    d.statementPdfBlocked = true;
    TReportDataRec legacy;
    ASSERT_FALSE(FillCommonFields(legacy, p, d, "C:\\QVDATA"));
    EXPECT_EQ(legacy[rdPrinterName], "20");  // 12 is outside 0..9
    EXPECT_EQ(legacy[rdPrintFileNameS], "");
}

// Checked-in records for reports in range and list mode, one line each: the case's name,
// "|", the 258 characters after the key.
TEST_F(RunReportTest, ReportDataRecordsAsTheReportProgramsReadThem) {
    struct Case {
        const char* name;
        TReportParams p;
        TDestination d;
        std::string templateHeld;  // the template record's HeldNonBoth
    };
    // Serves as the common starting point. Each case copies it and changes only what its name
    // says, so a new value here alters the expected record of many cases at once.
    TReportParams range;
    range.sort = 'B';
    range.ra1 = "JD";
    range.cca = "MK";
    range.clientBeg = "1000";
    range.matterBeg = "1";
    range.clientEnd = "ZZZZZZZ";
    range.matterEnd = "ZZZZZZZ";
    range.tranStart = "460101";
    range.tranEnd = "461227";
    range.billStart = "461201";
    range.billEnd = "461227";
    range.bcc = " AB ";
    range.bccExclude = true;
    range.minWipDollars = 250;
    range.minWipAge = 30;
    range.minArDollars = 100;
    range.minArAge = 60;
    range.invStart = 0;
    range.invEnd = 99999999;
    range.currPeriod = true;
    range.history = true;
    range.fees = true;
    range.held = true;
    range.totalsOnly = true;

    std::vector<Case> cases;
    // The report number is set before the case's own change is applied. The parameters are a fresh
    // copy, so one case cannot affect another.
    auto add = [&](const char* name, int report, auto change, TDestination d, std::string held = "") {
        TReportParams p = range;
        p.report = report;
        change(p);
        cases.push_back({name, p, d, held});
    };
    const TDestination file = ToFile("C:\\OUT", "REPORT.TXT");
    const TDestination printer = ToPrinter("Office laser");
    add("statements-range-printer-keeps-held", 1, [](TReportParams& p) { p.remind = true; }, printer, "X");
    add("statements-list-invoices", 1,
        [](TReportParams& p) {
            p.listMode = true;
            p.listName = "JUNE.LII";
            p.listType = 'I';
            p.billingDateOnTop = true;
            p.includeHold = true;
        },
        file);
    add("prebill-ledgers-range-ra2", 2, [](TReportParams& p) { p.useRa2 = true; p.unbilled = true; }, file);
    add("ar-aging-range-client-only", 3, [](TReportParams& p) { p.clientTot = true; }, printer);
    add("ar-aging-list", 3, [](TReportParams& p) { p.listMode = true; p.listName = "AR.LIC"; p.detailTot = true; }, file);
    add("aged-wip-range", 6, [](TReportParams&) {}, file);
    add("missing-time-monthly", 12,
        [](TReportParams& p) { p.timeInterval = 'M'; p.includeDeletedEmps = true; }, file);
    add("fee-analysis-range", 14, [](TReportParams& p) { p.rateBreakdown = true; p.separateCases = false; }, file);
    add("billing-generator-range", 16,
        [](TReportParams& p) { p.billTypes = {true, false, false, false, true}; p.groupCode = "G1"; }, file);
    // The helper fills in the folder, size and page length. The names it builds from the empty
    // file name are then replaced by those a screen run uses.
    TDestination screen = ToFile("C:\\OUT", "");
    screen.toScreen = true;
    screen.printFileName = "AL1A2BAB";
    screen.printFullName = ScreenFullName;
    add("case-addresses-labels-to-screen", 15,
        [](TReportParams& p) { p.reports = false; p.clientAdd = true; p.additAdd = true; p.status = "AB"; }, screen);

    std::string actual;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbering from 1000 gives each case its own file: RD1000AB.00, RD1001AB.00 and so on.
        // RecordData relies on that, since it expects exactly one record in a file.
        const std::string target = DataPath + "\\RD" + std::to_string(1000 + n++) + "AB.00";
        const std::string templ = DataPath + "\\Template.clo";
        // The template is copied anew for each case. Otherwise the held value inserted for the
        // first case would still be there for the ones after it.
        fs::DeleteFile(templ);
        ASSERT_TRUE(fs::CopyFile(PgmPath + "\\RepDat.clo", templ, false));
        if (!c.templateHeld.empty()) data->Insert("Template.clo", "REPORTDATA", {{{"HeldNonBoth", c.templateHeld}}});
        ASSERT_TRUE(WriteReportDataFile(target, templ, c.p, c.d, DataPath, "Report"));
        // The data folder helper wants a name within its folder, so the path and its backslash are
        // cut off.
        const std::string record = RecordData(target.substr(DataPath.size() + 1));
        EXPECT_EQ(record.size(), 258u);
        actual += std::string(c.name) + "|" + record + "\n";
    }
    testsupport::ExpectMatchesGolden(actual, kGolden / "ReportDataRecords.txt");
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(RunReportTest, WhatDoesNotFitOrHoldsAQuoteIsRefusedAndNoFileIsMade) {
    TReportParams p;
    p.report = 3;
    // This folder alone is 37 characters long, and the ten of REPORT.TXT take the two together
    // past 42.
    const std::string deep = "C:\\A\\VERY\\LONG\\FOLDER\\NAME\\FOR\\OUTPUT";
    TReportParams quoted = p;
    quoted.bcc = "A\"B";
    const struct {
        const char* name;
        // A printer name is spread over two fields of 42 characters, so 84 fit and 85 are refused
        // rather than cut short.
        TReportParams p;
        TDestination d;
        const char* start;
    } cases[] = {
        {"file and folder over 42", p, ToFile(deep, "REPORT.TXT"), "The print file "},
        {"printer over 84", p, ToPrinter(std::string(85, 'P')), "The printer name "},
        {"quote in the codes", quoted, ToFile("C:\\OUT", "R.TXT"), "A double quote (\") cannot be used in the report's BCC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui->ClearShown();
        const std::string target = DataPath + "\\RDREFUAB.00";
        EXPECT_FALSE(WriteReportDataFile(target, PgmPath + "\\RepDat.clo", c.p, c.d, DataPath, "A/R Aging"));
        ASSERT_EQ(ui->Texts().size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this compares
        // the opening words and leaves out the values that follow them.
        EXPECT_EQ(ui->Texts()[0].rfind(c.start, 0), 0u) << ui->Texts()[0];
        EXPECT_FALSE(fs::FileExists(target));
    }
    // The longest that fits is written whole.
    EXPECT_TRUE(WriteReportDataFile(DataPath + "\\RDFITSAB.00", PgmPath + "\\RepDat.clo", p,
                                    ToFile("C:\\OUTPUT\\REPORTS\\DEC", "R.TXT"), DataPath, "A/R Aging"));
}

TEST_F(RunReportTest, EachFamilyStartsItsProgramWithItsArgumentVector) {
    // The stem is what ties a program to its report-data file: the file date, RD, the
    // four-character time name and the workstation's AB.
    const std::string stem = "461227RD1A2BAB";
    PgmPathLibra = "/My Programs\\QV/Z";  // a blank no longer splits an argument
    struct Case {
        const char* name;
        int report;
        TRunOptions options;
        std::string krvSwitch;
        const char* program;
        Args args;
    };
    TRunOptions none;
    TRunOptions totals;
    totals.statementTotals = true;
    TRunOptions legacy;
    legacy.legacy = true;
    TRunOptions legacyKrv = legacy;
    legacyKrv.krvInterrupt = true;
    TRunOptions courier;
    courier.fontLetter = 'X';
    // Legacy runs go to KRV, with the interrupt switch as an argument of its own between the ini
    // name and the folder. Delinquent account goes there without the legacy option and still
    // passes the switch. The ledger program gets the font letter joined to the stem; case totals,
    // with no font chosen, gets U and a separate C.
    const Case cases[] = {
        {"statements totals", 1, totals, "", "Hollin", {stem}},
        {"statements legacy", 1, legacy, "", "KRV", {WsidIniName, "BRIDGE" + PgmPathLibra, stem}},
        {"statements legacy interrupt", 1, legacyKrv, "-d", "KRV", {WsidIniName, "-d", "BRIDGE" + PgmPathLibra, stem}},
        {"pre-bill ledgers", 2, courier, "", "Fendrel", {stem + "X"}},
        {"pre-bill ledgers legacy", 2, legacy, "", "KRV", {WsidIniName, "BRIDGE" + PgmPathLibra, stem}},
        {"pre-bill case totals", 4, none, "", "Fendrel", {stem + "U", "C"}},
        {"a/r aging", 3, none, "", "Quillan", {stem}},
        {"fee analysis", 14, none, "", "Quillan", {stem}},
        {"missing time", 12, none, "", "Lacunet", {stem}},
        {"billing generator", 16, none, "", "Corvane", {stem}},
        {"delinquent account", 8, none, "-d", "KRV", {WsidIniName, "-d", "BRIDGE" + PgmPathLibra, stem}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ArgsOf reads the last recorded run, so a record left by an earlier case with the same
        // program could satisfy it before the new one has started.
        ASSERT_TRUE(standin::Install(folder, c.program, "exit 0"));
        KrvInterruptSwitch = c.krvSwitch;
        PrintDest = 255;
        EXPECT_TRUE(RunTheReport(c.report, stem, c.options));
        EXPECT_EQ(ArgsOf(c.program), c.args);
        // The switch and the destination hold for one run. If either outlived it, the next report
        // would start with a choice nobody made for it.
        EXPECT_EQ(KrvInterruptSwitch, "");
        EXPECT_EQ(PrintDest, 0);
    }
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(RunReportTest, StatementsToAFileNameTheirPdfInOneArgument) {
    const struct {
        const char* name;
        // The name is cut at its first dot before pdf is added, so A.B.C becomes A.pdf, not
        // A.B.pdf.
        const char* pdf;
    } cases[] = {{"STMT.TXT", "STMT.pdf"}, {"STMT", "STMT.pdf"}, {"A.B.C", "A.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(standin::Install(folder, "Quillan", "exit 0"));
        // A run changes the printing choices, turning PrintFileName into the PDF name and setting
        // PrintToPdf, so each case has to begin from cleared ones.
        ResetPrintingChoices();
        PrintDest = 100;
        PrintFilePath = "C:\\My Output";
        PrintFileName = c.name;
        PrintEmail = true;
        EXPECT_TRUE(RunTheReport(1, "STEM", TRunOptions{}));
        // The blank in the folder name must not split the path into two arguments. The third
        // argument appears because PrintEmail was set.
        EXPECT_EQ(ArgsOf("Quillan"), (Args{"STEM", std::string("C:\\My Output\\") + c.pdf, "@"}));
        EXPECT_EQ(PrintFileName, c.pdf);
        EXPECT_TRUE(PrintToPdf);
    }
}

TEST_F(RunReportTest, AMissingProgramIsReportedByItsName) {
    stdfs::remove(folder / "Lacunet");
    stdfs::remove(folder / "Hollin");
    // Both messages name the report the user asked for, not the program file that could not be
    // found, and the call returns false.
    EXPECT_FALSE(RunTheReport(12, "STEM", TRunOptions{}));
    TRunOptions totals;
    totals.statementTotals = true;
    EXPECT_FALSE(RunTheReport(1, "STEM", totals));
    EXPECT_EQ(ui->Texts(), (Texts{"We are unable to run Missing Time at this time. (1)",
                                  "We are unable to run Client Statement Totals at this time."}));
}

TEST_F(RunReportTest, CaseAddressesRunsInThisProgramOnTheStem) {
    TRunContext c;
    Texts stems;
    // Case addresses are handed to this callback with the stem instead of being started as a
    // separate program. The destination is cleared afterwards just as for an external run.
    c.runCaseAddresses = [&](const std::string& stem) { stems.push_back(stem); };
    PrintDest = 100;
    EXPECT_TRUE(RunTheReport(15, "STEM", TRunOptions{}, &c));
    EXPECT_EQ(stems, (Texts{"STEM"}));
    EXPECT_EQ(PrintDest, 0);
    EXPECT_TRUE(ui->Texts().empty());
}

// The whole run: Printing Choices, the record written under its name, the program.
class SingleRunTest : public RunReportTest {
protected:
    TRunContext Context(int report) {
        TRunContext c;
        c.params.report = report;
        c.params.tranEnd = "461227";
        // Takes the place of the Printing Choices dialog: it notes the mode and report number it
        // was asked with, then leaves a file destination in the globals, where the run picks it
        // up.
        c.askPrinterInfo = [this](int mode, int rpt) {
            asked.emplace_back(mode, rpt);
            PrintDest = 100;
            PrintFilePath = "C:\\OUT";
            PrintFileName = "LEDGER.TXT";
            PrintFullName = "C:\\OUT\\LEDGER.TXT";
            PrintSizeCode = "R";
            PrintPageLen = "66";
        };
        // The sum has the base-36 digits 10, 11, 12 and 13, which read ABCD. Tests that need the
        // resulting name take it from ReportTimeName instead of counting on those letters.
        c.tickCount = [] { return std::int64_t{1} * 36 * 36 * 36 * 10 + 36 * 36 * 11 + 36 * 12 + 13; };
        c.notePrebillRdFile = [this](const std::string& f) { prebill.push_back(f); };
        return c;
    }
    std::vector<std::pair<int, int>> asked;
    std::vector<std::string> prebill;
};

TEST_F(SingleRunTest, ADuplexLedgerRunPassesLowerCaseRdWhileTheFileIsNamedWithRd) {
    TRunContext c = Context(2);
    c.options.duplex = true;
    c.options.fontLetter = 'C';
    ASSERT_TRUE(RunSingleReport(c));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 2}}));
    ASSERT_EQ(ReportTimeName.size(), 4u);
    const std::string rd = "RD" + ReportTimeName + "AB.00";
    EXPECT_TRUE(fs::FileExists(DataPath + "\\" + rd));
    // The closing ABC is the workstation's AB followed by the font letter C. Only the argument
    // carries the lower-case rd that marks a duplex run; the file on disk and the name noted for
    // the pre-bill keep RD.
    EXPECT_EQ(ArgsOf("Fendrel"), (Args{SysDateStr + "rd" + ReportTimeName + "ABC"}));
    EXPECT_EQ(prebill, (Texts{rd}));
    // The record opens with a three-letter report code and then the destination, 100 for a file.
    EXPECT_EQ(RecordData(rd).substr(0, 6), "BLR100");
    EXPECT_EQ(ReadHostValue("Rpt2"), "0");
    EXPECT_EQ(PrintDest, 0);
}

TEST_F(SingleRunTest, AnExistingTargetIsOfferedForDeletionAndTheRunStops) {
    TRunContext c = Context(3);
    c.tickCount = [] { return std::int64_t{1679615}; };  // "ZZZZ": no random digit
    std::int64_t tick = 1679615;
    // The test works out the same name the run will choose and puts a file there first, so the
    // clash is certain.
    const std::string target = DataPath + "\\RD" + GetTimeName(tick) + "AB.00";
    data->CopyTemplate("RepDat.clo", target.substr(DataPath.size() + 1));
    ui->PushAnswer(ui::mrYes);
    // Yes deletes the old file but does not carry on with the report: the run returns false and
    // the program is not started.
    EXPECT_FALSE(RunSingleReport(c));
    EXPECT_EQ(ui->Texts(), (Texts{target + " already exists. Delete it?"}));
    EXPECT_FALSE(fs::FileExists(target));
    EXPECT_FALSE(Ran("Quillan"));
}

TEST_F(SingleRunTest, NoDestinationEndsTheRunWithoutAFile) {
    TRunContext c = Context(3);
    // A zero destination is how leaving Printing Choices without a choice reaches the run. It must
    // stop before the report-data file is written, or the file would be left with no program to
    // read it.
    c.askPrinterInfo = [](int, int) { PrintDest = 0; };
    EXPECT_FALSE(RunSingleReport(c));
    EXPECT_TRUE(fs::FindFiles(DataPath + "\\RD*.00").empty());
    EXPECT_FALSE(Ran("Quillan"));
}

TEST_F(SingleRunTest, ABillingGeneratorListIsCheckedBeforePrintingChoices) {
    const auto makeList = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& items) {
        data->CopyTemplate("RptList.clo", name);
        testsupport::Rows rows;
        for (const auto& [item, date] : items) rows.push_back({{"ListType", item}, {"EndBillDate", date}});
        data->Insert(name, "RPTLIST", rows);
        return DataPath + "\\" + name;
    };
    // An item is a seven-character client followed by the matter right-justified in seven. A plus
    // sign in the matter's place covers the client's matters together, which is why it clashes
    // with matter 1 listed on its own.
    const std::string all = "1234567" + testsupport::Rj("+", 7);
    const std::string one = "1234567" + testsupport::Rj("1", 7);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> items;
        // A matter may appear twice only under different billing dates: 461201 with 461215 passes,
        // 461201 twice does not.
        const char* refusal;  // "" when accepted
    } cases[] = {
        {"ALL.LIC", {{all, "461201"}, {one, "461201"}}, "The matter 1234567-1 appears as an item in your list"},
        {"TWICE.LIC", {{one, "461201"}, {one, "461201"}}, "The matter 1234567-1 with the billing date of "},
        {"DATES.LIC", {{one, "461201"}, {one, "461215"}}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ui->ClearShown();
        asked.clear();
        TRunContext c = Context(16);
        c.params.listMode = true;
        c.params.listType = 'C';
        c.params.listName = k.name;
        c.listFile = makeList(k.name, k.items);
        // This version notes the call but chooses no destination, so even the accepted list goes
        // no further than Printing Choices. Whether it was called tells an accepted list from a
        // refused one, and the run's result is left unchecked.
        c.askPrinterInfo = [this](int mode, int rpt) { asked.emplace_back(mode, rpt); };
        RunSingleReport(c);
        if (*k.refusal) {
            ASSERT_EQ(ui->Texts().size(), 1u);
            EXPECT_EQ(ui->Texts()[0].rfind(k.refusal, 0), 0u) << ui->Texts()[0];
            EXPECT_TRUE(asked.empty());
        } else {
            EXPECT_TRUE(ui->Texts().empty());
            EXPECT_EQ(asked.size(), 1u);
        }
    }
}

TEST_F(SingleRunTest, AStatementsListWithAnEarlyPaymentDateAsksOnce) {
    data->CopyTemplate("RptList.clo", "PAY.LIC");
    // Today is 27 December 2026 here, so the items ending on 461101 and 461001 are early and the
    // two ending on 461231 are not. Two early items still bring a single question, and answering
    // no ends the run before Printing Choices.
    data->Insert("PAY.LIC", "RPTLIST",
                 {{{"ListType", "A"}, {"EndTranDate", "461231"}},
                  {{"ListType", "B"}, {"EndTranDate", "461231"}},
                  {{"ListType", "C"}, {"EndTranDate", "461101"}},
                  {{"ListType", "D"}, {"EndTranDate", "461001"}}});
    TRunContext c = Context(1);
    c.params.listMode = true;
    c.params.listName = "PAY.LIC";
    c.listFile = DataPath + "\\PAY.LIC";
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(RunSingleReport(c));
    EXPECT_EQ(ui->Texts(), (Texts{"The ending payment date you have specified for one or more of the list items is "
                                  "earlier than today's date.\r\rProceed with printing Statements?"}));
    EXPECT_TRUE(asked.empty());
}

TEST_F(SingleRunTest, AReportAddedToAStackBecomesItsNextEntry) {
    const std::string stack = DataPath + "\\MONTHLY";
    TRunContext c = Context(3);
    ASSERT_TRUE(AddReportToStack(c, stack, 0));
    c.params.report = 12;
    // The last argument counts from zero while the stored position counts from one, so index 1
    // becomes position 02.
    ASSERT_TRUE(AddReportToStack(c, stack, 1));
    bool ok = false;
    const std::vector<TStackRow> rows = ReadStack(stack, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].reportName, "A/R Aging");
    EXPECT_EQ(rows[1].reportName, "Missing Time");
    EXPECT_EQ(rows[1].destination, "C:\\OUT\\LEDGER.TXT");
    EXPECT_EQ(rows[1].position, "02");
    // The stacked text begins with the report code TMR, the destination 100 and the position 02.
    EXPECT_EQ(rows[1].text.substr(0, 8), "TMR10002");
    // Adding to a stack only stores the report; starting its program is left to the later run of
    // the stack.
    EXPECT_FALSE(Ran("Quillan"));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(SingleRunTest, AnUnattendedPostTakesItsRangeFromTheCommandLine) {
    TReportParams p;
    p.bcc = "AB";
    TPostingParams post;
    post.workingDateText = "12/27/26";
    // The parameter has fixed columns: seven for the client, seven for the matter, one for the
    // mode, eight for the invoice and ten for each date. A blank mode is a post. The single matter
    // and invoice become both ends of their ranges, and the billing code is cleared so it cannot
    // exclude that invoice.
    ApplyUnattendedParameter("1234567      7 00001001" "12/01/2026" "12/15/2026", p, post);
    EXPECT_EQ(p.clientBeg, "1234567");
    EXPECT_EQ(p.clientEnd, "1234567");
    EXPECT_EQ(p.matterBeg, "7");
    EXPECT_EQ(p.invStart, 1001);
    EXPECT_EQ(p.invEnd, 1001);
    EXPECT_EQ(p.bcc, "");
    EXPECT_EQ(post.invoiceText, "00001001");
    EXPECT_EQ(post.billStartText, "12/01/2026");
    EXPECT_EQ(post.tranEndText, "12/15/2026");
    EXPECT_EQ(p.billStart, DateToFileDate(rtl::EncodeDate(2026, 12, 1), true));
    EXPECT_EQ(p.tranEnd, DateToFileDate(rtl::EncodeDate(2026, 12, 15), true));

    TPostingParams unpost;
    unpost.unpost = true;
    unpost.workingDateText = "12/27/26";
    // A U in the mode column marks an unpost. The short date is filled to its ten columns by the
    // two blanks that open the next literal. The one billing date serves as start and end, and the
    // transaction ending date falls back to the working date.
    ApplyUnattendedParameter("1234567      7U00001001" "12/01/26" "  00000042", p, unpost);
    EXPECT_EQ(unpost.billStartText, "12/01/26");
    EXPECT_EQ(unpost.billEndText, "12/01/26");
    EXPECT_EQ(unpost.tranEndText, "12/27/26");
    EXPECT_EQ(p.tranEnd, DateToFileDate(SysDate, true));
}

// ---- Posting ----------------------------------------------------------------------------------

// Records what the billing cycle was handed.
class RecordingBillingCycle : public TBillingCycleHandOver {
public:
    // The given text is what Unpost will return, which lets a test choose the outcome that the run
    // then has to report.
    explicit RecordingBillingCycle(std::string unpostResult = "") : result_(std::move(unpostResult)) {}
    void Post(const TPostRequest& r) override { posts.push_back(r); }
    std::string Unpost(const TUnpostRequest& r) override {
        unposts.push_back(r);
        return result_;
    }
    std::vector<TPostRequest> posts;
    std::vector<TUnpostRequest> unposts;

private:
    std::string result_;
};

class PostingTest : public SingleRunTest {
protected:
    // The raw pointer is taken before ownership moves to the hand-over. It stays usable until
    // another cycle is installed or TearDown clears the hand-over, so it must not be kept beyond
    // that.
    RecordingBillingCycle* Install(std::string unpostResult = "") {
        auto cycle = std::make_unique<RecordingBillingCycle>(std::move(unpostResult));
        RecordingBillingCycle* seen = cycle.get();
        SetBillingCycleHandOver(std::move(cycle));
        return seen;
    }
    // The dates are held twice, as file dates for the request and as text for the messages: 461227
    // goes with 12/27/26. A test that changes one form has to decide whether the other should
    // follow.
    TRunContext PostContext(bool unpost) {
        TRunContext c = Context(17);
        TReportParams& p = c.params;
        p.clientBeg = "1000";
        p.matterBeg = "1";
        p.clientEnd = "2000";
        p.matterEnd = "99";
        p.bcc = "AB";
        p.invStart = 0;
        p.invEnd = 99999999;
        p.tranEnd = "461227";
        p.billStart = "461201";
        p.billEnd = "461227";
        c.posting.unpost = unpost;
        c.posting.tranEndText = "12/27/26";
        c.posting.billStartText = "12/01/26";
        c.posting.billEndText = "12/27/26";
        c.posting.workingDateText = "12/27/26";
        c.posting.includeBillings = true;
        c.posting.includeTrust = true;
        return c;
    }
};

TEST_F(PostingTest, APostInRangeIsConfirmedAndHandedOverWithItsValues) {
    RecordingBillingCycle* cycle = Install();
    TRunContext c = PostContext(false);
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(RunSingleReport(c));
    // A post asks for its printing choices as report 41, not as 17, because what gets printed is
    // the posting trail.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 41}}));
    EXPECT_EQ(PrintPostingTrail, 1);
    ASSERT_EQ(cycle->posts.size(), 1u);
    const TPostRequest& r = cycle->posts[0];
    EXPECT_EQ(r.PostMode, "R");
    // The client is padded to seven columns and the matter right-justified in seven, so 1000 and 1
    // are joined with nine blanks between them.
    EXPECT_EQ(r.PostBegClientCase, "1000         1");
    EXPECT_EQ(r.PostEndClientCase, "2000        99");
    EXPECT_EQ(r.PostBcc, "AB");
    // A starting invoice of zero means no lower limit and is handed over empty, although the
    // confirmation below still shows it as 0.
    EXPECT_EQ(r.PostBegInv, "");
    EXPECT_EQ(r.PostEndInv, "99999999");
    EXPECT_EQ(r.PostTranDateEnd, "461227");
    EXPECT_EQ(r.PostBillDateBeg, "461201");
    EXPECT_EQ(r.PostBillDateEnd, "461227");
    EXPECT_EQ(ui->Texts(),
              (Texts{"You are about to POST TO HISTORY using the following parameters.\r\r"
                     "  Matter range:   1000-1  to  2000-99\r"
                     "  RA1:            ALL\r"
                     "  CCA:            ALL\r"
                     "  Billing cycle code(s):  Includes  AB\r"
                     "  Payment Ending date:    12/27/26\r"
                     "  Billing date range:         12/01/26   to   12/27/26\r"
                     "  Invoice number range:       0   to   99999999\r\r"
                     "We plead with you on bended knee to back up your data PRIOR to posting!\r\r"
                     "Are you sure you want to POST this now?"}));
    EXPECT_TRUE(fs::FindFiles(DataPath + "\\RD*.00").empty());
}

TEST_F(PostingTest, ADeclinedConfirmationHandsNothingOver) {
    RecordingBillingCycle* cycle = Install();
    TRunContext c = PostContext(false);
    c.params.listMode = true;
    // The blanks around the list name must not show up in the question, which names the list as
    // JUNE.LIC.
    c.params.listName = " JUNE.LIC ";
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(RunSingleReport(c));
    EXPECT_TRUE(cycle->posts.empty());
    // The confirmation comes before Printing Choices, so declining it leaves nothing else to
    // answer.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(ui->Texts(), (Texts{"You are about to POST TO HISTORY using list JUNE.LIC.\r\r"
                                  "We plead with you on bended knee to back up your data PRIOR to posting!\r\r"
                                  "Are you sure you want to POST this now?"}));
}

// The run opens the list by its full name; the messages name it without its folder.
TEST_F(PostingTest, AListRunHandsOverTheListWithItsFolder) {
    for (const bool unpost : {false, true}) {
        SCOPED_TRACE(unpost ? "unpost" : "post");
        RecordingBillingCycle* cycle = Install("done");
        TRunContext c = PostContext(unpost);
        c.params.listMode = true;
        c.params.listName = "JUNE.LIC";
        c.listFile = "C:\\QVDATA\\JUNE.LIC";
        ui->PushAnswer(ui::mrYes);
        RunSingleReport(c);
        if (unpost) {
            ASSERT_EQ(cycle->unposts.size(), 1u);
            EXPECT_EQ(cycle->unposts[0].UnpostSelectMode, "L");
            EXPECT_EQ(cycle->unposts[0].UnpostListFile, "C:\\QVDATA\\JUNE.LIC");
        } else {
            ASSERT_EQ(cycle->posts.size(), 1u);
            EXPECT_EQ(cycle->posts[0].PostMode, "L");
            EXPECT_EQ(cycle->posts[0].PostListFile, "C:\\QVDATA\\JUNE.LIC");
        }
        EXPECT_EQ(ui->Texts().at(0).rfind(std::string("You are about to ") + (unpost ? "UNPOST FROM" : "POST TO") +
                                              " HISTORY using list JUNE.LIC.", 0),
                  0u);
        // The messages pile up across runs, and the check above reads the first one, so they are
        // cleared before the second pass.
        ui->ClearShown();
    }
}

TEST_F(PostingTest, AnUnpostOnTheWorkingDateAsksAboutTheDatesFirstAndReportsTheOutcome) {
    const struct {
        const char* result;
        Texts after;
    } cases[] = {
        {"Terminated", {}},
        {"no invs", {"Nothing to do!"}},
        {"done", {"The Unpost procedure completed successfully."}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.result);
        ui->ClearShown();
        RecordingBillingCycle* cycle = Install(k.result);
        TRunContext c = PostContext(true);
        // All three date texts now show the working date, which is what brings up the extra
        // question. The file date in the parameters still says 461201, so the question goes by the
        // texts.
        c.posting.billStartText = "12/27/26";
        // An upper limit below 99999999 counts as an invoice range. Trust is then left out of the
        // unpost even though the context asks for it.
        c.params.invEnd = 500;
        // The two answers are used in order, the first for the dates and the second for the
        // confirmation itself.
        ui->PushAnswer(ui::mrYes);
        ui->PushAnswer(ui::mrYes);
        RunSingleReport(c);
        EXPECT_EQ(PrintPostingTrail, 0);
        ASSERT_EQ(cycle->unposts.size(), 1u);
        EXPECT_FALSE(cycle->unposts[0].IncludeTCB) << "an invoice range leaves trust out";
        EXPECT_TRUE(cycle->unposts[0].IncludeBFCCB);
        EXPECT_EQ(cycle->unposts[0].UnpostEndInv, "500");
        const Texts shown = ui->Texts();
        // The test has to stop on a wrong count, because the lines below index the first two
        // messages and build a range that starts after them.
        ASSERT_EQ(shown.size(), 2 + k.after.size());
        EXPECT_EQ(shown[0], "The date range values you specified will only unpost invoices dated 12/27/26.\r\r"
                            "Is this what you want?");
        EXPECT_EQ(shown[1].rfind("You are about to UNPOST FROM HISTORY using the following parameters.", 0), 0u);
        EXPECT_EQ(Texts(shown.begin() + 2, shown.end()), k.after);
    }
}

TEST_F(PostingTest, UnattendedConfirmationsAndTheSilentUnpost) {
    TReportParams p;
    p.clientBeg = "1234";
    p.matterBeg = "7";
    TPostingParams post;
    post.unattended = true;
    post.invoiceText = "1001";
    post.tranEndText = "12/27/26";
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(PostOk(p, post));
    post.unpost = true;
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(PostOk(p, post));
    // A silent unpost is approved without a question, so just two answers are scripted for three
    // calls and only two messages are expected.
    post.silent = true;
    EXPECT_TRUE(PostOk(p, post));
    EXPECT_EQ(ui->Texts(),
              (Texts{"You are about to POST TO HISTORY using the following parameters.\r\rInvoice number 1001 "
                     "belonging to matter 1234-7 and using a transaction ending date of 12/27/26.\r\r"
                     "Are you sure you want to POST this now?",
                     "You are about to UNPOST FROM HISTORY using the following parameters.\r\rInvoice number 1001 "
                     "belonging to matter 1234-7.\r\rAre you sure you want to UNPOST this now?"}));
}

TEST_F(PostingTest, WithoutTheBillingCycleInstalledPostingSaysSo) {
    TRunContext c = PostContext(false);
    // The user is still asked to confirm. Only after the yes does the missing hand-over come to
    // light, and the run then fails with a message.
    ui->PushAnswer(ui::mrYes);
    EXPECT_FALSE(RunSingleReport(c));
    EXPECT_EQ(ui->Texts().back(), "Post to History is not available yet.");
}

TEST_F(PostingTest, WithTheKrvInterruptAPostGoesToTheLegacyEngine) {
    RecordingBillingCycle* cycle = Install();
    TRunContext c = PostContext(false);
    c.options.krvInterrupt = true;
    KrvInterruptSwitch = "-d";
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(RunSingleReport(c));
    // With the interrupt option the post goes round the installed billing cycle and starts KRV on
    // a report-data stem, as a legacy report would.
    EXPECT_TRUE(cycle->posts.empty());
    EXPECT_EQ(ArgsOf("KRV"), (Args{WsidIniName, "-d", "BRIDGE" + PgmPathLibra, SysDateStr + "RD" + ReportTimeName + "AB"}));
}

// ---- Waiting ----------------------------------------------------------------------------------

TEST_F(RunReportTest, WhileTheReportWriterRunsTheWindowPaintsAndASecondRunIsRefused) {
    // The timer below needs an application object and an event loop to fire.
    testsupport::QtApp();
    // The stand-in stays until it is killed.
    ASSERT_TRUE(standin::Install(folder, "Besks", "window QvBesksTest|BESK\nstay"));
    std::vector<bool> notified;
    // The notifier keeps a reference to this test's local vector. It is called with true when the
    // wait begins and false when it ends.
    SetWaitNotifier([&](bool w) { notified.push_back(w); });
    bool refused = false;
    bool timerRan = false;
    // CallBesks does not return until its program ends, so this can only fire if events are
    // handled during the wait. That is the proof that the window would go on painting.
    QTimer::singleShot(50, [&] {
        timerRan = true;
        TRunContext second;
        second.params.report = 3;
        refused = !RunSingleReport(second) && WaitingForProgram();
        const stdfs::path record = standin::RecordFile(folder, "Besks");
        for (int i = 0; i < 3000; ++i) {
            const auto runs = standin::ReadRecord(record);
            if (!runs.empty()) {
                ::kill(runs[0].pid, SIGKILL);
                return;
            }
            ui::Pause(10);
        }
    });
    // The wait counts as successful once the program is gone, even though it was killed and did
    // not exit by itself.
    EXPECT_TRUE(CallBesks('A', 1, "MY\xA0REPORT", "C:\\QVDATA\\ST1", 7));
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(WaitingForProgram());
    EXPECT_EQ(notified, (std::vector<bool>{true, false}));
    EXPECT_EQ(ui->Texts(), (Texts{ProgramWaitRefusal}));
    const auto runs = standin::ReadRecord(standin::RecordFile(folder, "Besks"));
    // Only one program may have been started. Its second argument joins the number 1, the letter
    // A, the stack file with its extension, the 7 as two digits and the title, whose A0 byte
    // passes through unchanged.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Args(runs[0].args.begin() + 1, runs[0].args.end()),
              (Args{SysDateStr, "1AC:\\QVDATA\\ST1.X9907MY\xA0REPORT"}));
}

TEST_F(RunReportTest, TheRoundingReconciliationGetsItsValuesAsOneArgument) {
    testsupport::QtApp();
    ASSERT_TRUE(standin::Install(folder, "Dallit", "exit 0"));
    TReportParams p;
    p.ra1 = "JD";
    p.clientBeg = "1000";
    p.matterBeg = "1";
    p.clientEnd = "ZZZZZZZ";
    p.matterEnd = "ZZZZZZZ";
    p.tranEnd = "461227";
    p.bcc = "AB";
    p.bccExclude = true;
    p.billStart = "461201";
    p.billEnd = "461227";
    p.invEnd = 99999999;
    TDestination d = ToFile("C:\\OUT", "RRR.TXT");
    EXPECT_TRUE(RunRRR(p, d));
    // The values are joined with closing brackets, and an empty one keeps its place: the unset CCA
    // leaves two brackets together after JD. The minus before AB marks the code as excluded. The
    // file appears both as its name with the folder in slash form and as a full Windows name.
    EXPECT_EQ(ArgsOf("Dallit"), (Args{SysDateStr + "]R]JD]]1000]1]ZZZZZZZ]ZZZZZZZ]461227]-AB]461201]461227]0]99999999]"
                                      "100]RRR.TXT/OUT/C]C:\\OUT\\RRR.TXT]R]66]"}));
    // A double quote would end the quoted argument early, so it is refused with one message before
    // anything is started.
    p.cca = "A\"B";
    EXPECT_FALSE(RunRRR(p, d));
    EXPECT_EQ(ui->Texts().size(), 1u);
}

}  // namespace

namespace {

// The screen's values as a run takes them.
class ScreenParamsTest : public RunReportTest {
protected:
    // The base set-up runs first because it resets the globals and makes the folders that the
    // screen relies on. TearDown undoes the steps in the opposite order.
    void SetUp() override {
        RunReportTest::SetUp();
        ResetReportScreenGlobals();
        titan::SetTableResourceProvider(resources::FindTableResource);
    }
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        ResetReportScreenGlobals();
        RunReportTest::TearDown();
    }
};

TEST_F(ScreenParamsTest, TheBillingGeneratorsControlsBecomeItsRecord) {
    TReportScreen s;
    // No form stands behind the screen here to give its items a width, so each gets one by hand
    // before FormCreate runs.
    for (const auto& [name, item] : s.Items()) s.Item(name).width = 50;
    s.FormCreate();
    ReportNum = 16;
    ASSERT_TRUE(s.FormShow());
    // Choice 0 is range mode, which is why the parameters below come out with listMode false.
    s.RangeOrListRGClick(0);
    // The trailing blank is there on purpose: the parameters must hold the client without it.
    s.Item("ClientBegEB").text = "1000 ";
    s.Item("BccEB").text = "AB";
    // The minus is handled as a key press and not typed into the text. It switches the codes to
    // excluded, which the record later shows as -AB.
    s.BccEBKeyPress('-');
    // Unticking these three of the five bill types leaves the first and the fifth, which gives the
    // 15 in the status codes below.
    for (const char* box : {"BillDCostCB", "BillICostCB", "BillFCCB"}) s.Item(box).checked = false;
    s.Item("GroupCodeEB").text = "G1";
    const TReportParams p = reports::ReportParamsOf(s, "", ' ');
    EXPECT_EQ(p.report, 16);
    EXPECT_FALSE(p.listMode);
    EXPECT_EQ(p.clientBeg, "1000");
    EXPECT_TRUE(p.bccExclude);
    EXPECT_EQ(p.tranEnd, DateToFileDate(SysDate, true));
    TReportDataRec rec;
    FillReportFields(rec, p);
    EXPECT_EQ(rec[rdStatusCodes], "  15");
    EXPECT_EQ(rec[rdBCC], "-AB");
    // For this report the starting bill date field carries the group code instead of a date.
    EXPECT_EQ(rec[rdStartBillDate], "G1");
    EXPECT_EQ(reports::RunOptionsOf(s, false).fontLetter, 'U');
}

}  // namespace
