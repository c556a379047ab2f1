// Report Setup without its widgets: the grid read from the workstation's report settings
// file, the checks of each cell, the copy commands, saving, copying a setup between
// workstations and the statement fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/PrintWsid.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PaperBins.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "core/RegSettings.h"
#include "reports/ReportSetup.h"
#include "reports/SetupCopy.h"
#include "reports/StatementFonts.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/PeerProcess.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace repsetup;
using Texts = std::vector<std::string>;

// Drives TReportSetup, TSetupCopy and TStatementFontGroup directly, with scripted answers in place
// of dialogs. SetUp makes no settings file: each test prepares its own or lets OpenSetup do it, so
// that absent and incomplete files can be tested too.
class ReportSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ResetPrintingChoices();
        titan::SetTableResourceProvider(resources::FindTableResource);
        print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Front Desk");
        DataPath = machine.DataFolder();
        Wsid = "AB";
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        // The template goes into the temporary program folder because PgmPath points there, and
        // MakeFile copies it from PgmPath.
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "Print.clo",
                                   machine.ProgramFolder() / "Print.clo");
        // The installation's data folders.
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        // Two data folders are registered so that EditPath can be seen to refuse the other one,
        // C:\OTHERDATA, and not just the one in use.
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"D_0", "Main"}, {"H_0", "C:\\QVDATA"}, {"D_1", "Other"}, {"H_1", "C:\\OTHERDATA"}, {"Count", "2"}})
            ASSERT_TRUE(reg.WriteString(name, value));
    }
    void TearDown() override {
        print::SetPrinterListForTest(std::nullopt);
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }

    // Written with .lc here and .LC in the table names below. Both reach the same file, as lookups
    // ignore case.
    static std::string FileOf(const std::string& wsid) { return DataPath + "\\Print" + wsid + ".lc"; }

    // A complete file of 68 records: the template's settings records, each report's
    // printer record naming the printer given, and report 35's pair.
    void MakeFile(const std::string& wsid, const std::string& printer = "Front Desk", int drop = 0) {
        // The copy replaces a file already there. A failed assertion here leaves this helper but
        // not the calling test.
        ASSERT_TRUE(fs::CopyFile(PgmPath + "\\Print.clo", FileOf(wsid), false));
        titan::TTable t;
        t.SetTableName(DataPath + "\\Print" + wsid + ".LC;RES:Print");
        t.Open();
        // The template's 33 settings records, 34 printer records from this loop and the settings
        // record of report 35 make 68.
        for (const PrintReportRow& row : PrintReports) {
            t.Insert();
            WritePrintRec(t, MakePrinterRecord(row.reportNum, printer));
            t.Post();
        }
        t.Insert();
        WritePrintRec(t, MakeReport35Settings());
        t.Post();
        // The last records in Report Setup's order go, for an incomplete file.
        t.SetIndexName(PrintDisplayNumIndex);
        // Under the display index the last record belongs to the bottom of the grid. Last is
        // called again each time because the record just deleted was the one the table stood on.
        // With drop = 2 report 66 loses both its records and 66 remain.
        for (int i = 0; i < drop; ++i) {
            t.Last();
            t.Delete();
        }
    }
    // Changes fields of one report's settings record.
    void SetSettings(const std::string& wsid, int report, const std::function<void(TPrintRec&)>& change) {
        titan::TTable t;
        t.SetTableName(DataPath + "\\Print" + wsid + ".LC;RES:Print");
        t.Open();
        t.SetIndexName(PrintReportNumIndex);
        // Must succeed before the read, since ReadPrintRec and the later Edit both work on the
        // current record.
        ASSERT_TRUE(t.FindKey({titan::TValue(PrintReportKey(report))}));
        // The whole record is read, changed in memory and written back, so fields that change
        // leaves alone keep their values.
        TPrintRec r = ReadPrintRec(t);
        change(r);
        t.Edit();
        WritePrintRec(t, r);
        t.Post();
    }
    // Opens its own table and closes it on return, so the answer comes from the file and not from
    // a setup's cells. The file is then free again, which matters to the copy tests: a table left
    // open would block the copy.
    static TPrintRec Stored(const std::string& wsid, int reportKey) {
        titan::TTable t;
        t.SetTableName(DataPath + "\\Print" + wsid + ".LC;RES:Print");
        t.Open();
        t.SetIndexName(PrintReportNumIndex);
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(t.FindKey({titan::TValue(PrintReportKey(reportKey))})) << reportKey;
        return ReadPrintRec(t);
    }
    // An open Report Setup on a complete file, its printers listed, every message so far
    // forgotten.
    void OpenSetup(TReportSetup& setup) {
        // An existing file is kept, so a test can call MakeFile and SetSettings first and open the
        // setup on its own values.
        if (!fs::FileExists(FileOf("AB"))) MakeFile("AB");
        ASSERT_TRUE(setup.FormCreate());
        ASSERT_TRUE(setup.FirstActivation());
        // Expected message lists in the tests therefore start after the opening. A test that
        // checks the opening messages calls FormCreate itself.
        ui->ClearShown();
    }
    static std::string Cell(const TReportSetup& s, int row, int col) { return rtl::Trim(s.Cells[row][col]); }
    // Writes the cell directly, past the key checks of ReportSGKeyPress, with the leading blanks
    // the grid uses. Cell trims them off again.
    static void Put(TReportSetup& s, int row, int col, const std::string& value) { s.Cells[row][col] = "  " + value; }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

// Row numbers run ahead of report numbers at first, because headings take rows of their own:
// heading 4 pushes report 4 down to row 5. Later the report numbers have gaps, so report 66 sits
// in row 42.
TEST_F(ReportSetupTest, TheRowsOfTheGrid) {
    EXPECT_EQ(ReportRow(1), 1);
    EXPECT_EQ(ReportRow(4), 5);
    EXPECT_EQ(ReportRow(31), 19);
    EXPECT_EQ(ReportRow(35), 23);
    EXPECT_EQ(ReportRow(36), 25);
    EXPECT_EQ(ReportRow(38), 28);
    EXPECT_EQ(ReportRow(62), 36);
    EXPECT_EQ(ReportRow(63), 38);
    EXPECT_EQ(ReportRow(66), 42);
    std::vector<int> headings;
    // Row 0 holds the column titles and does not count as a heading row. Of the 42 rows below it 8
    // are headings, which leaves 34 reports.
    for (int row = 0; row < RowCount; ++row)
        if (IsHeadingRow(row)) headings.push_back(row);
    EXPECT_EQ(headings, (std::vector<int>{4, 10, 14, 18, 24, 27, 37, 40}));
    EXPECT_EQ(HeadingText(37), " CLIENT, MATTER, G/L");
}

TEST_F(ReportSetupTest, SixtyEightRecordsFillTheGrid) {
    MakeFile("AB");
    // C is the stored form of the layout that the other rows show as L. The statements row shows
    // the caption Fonts instead, so the stored value is read through StatementsPrintSize.
    SetSettings("AB", 1, [](TPrintRec& r) { r.PrintSize = "C"; });
    TReportSetup setup;
    OpenSetup(setup);
    EXPECT_EQ(setup.Caption, "Report Setup       C:\\QVDATA       WSID = AB");
    EXPECT_TRUE(setup.SaveEnabled);
    EXPECT_EQ(setup.Cells[0][0], "  REPORT NAME");
    EXPECT_EQ(setup.Cells[0][6], "  FILE NAME");
    EXPECT_EQ(setup.Cells[1][ColName], "  Statements");
    EXPECT_EQ(setup.Cells[1][ColLayout], "Fonts") << "the statements row opens the fonts";
    EXPECT_EQ(setup.StatementsPrintSize(), "C");
    EXPECT_EQ(setup.Cells[4][ColName], " ACCOUNT STATUS");
    EXPECT_EQ(setup.Cells[25][ColName], "  Table/Emp/Security");
    EXPECT_EQ(setup.Cells[38][ColName], "  Client, Matter, GL Control");
    // Row 23 is report 35, whose two records come from MakeFile and not from the template.
    EXPECT_EQ(Cell(setup, 23, ColName), "Case management BESK");
    EXPECT_EQ(Cell(setup, 23, ColLayout), "L");
    EXPECT_EQ(Cell(setup, 23, ColLength), "66");
    EXPECT_EQ(Cell(setup, 23, ColCode), "N");
    for (int row = 1; row < RowCount; ++row) {
        if (IsHeadingRow(row)) continue;
        EXPECT_EQ(Cell(setup, row, ColPrinter), "Front Desk") << row;
        EXPECT_FALSE(Cell(setup, row, ColName).empty()) << row;
    }
    // One entry more than there are printers. Whatever stands last, at index 2 here.
    EXPECT_EQ(setup.PrinterItems, (Texts{"Front Desk", "Back Office", "Whatever"}));
}

TEST_F(ReportSetupTest, AFileWithFewerRecordsIsSaidToBeIncomplete) {
    MakeFile("AB", "Front Desk", 2);
    TReportSetup setup;
    // An incomplete file brings a message but does not stop the setup from opening. OpenSetup is
    // not used, as it would clear that message.
    ASSERT_TRUE(setup.FormCreate());
    EXPECT_EQ(ui->Texts(), Texts{"Report Setup       C:\\QVDATA       WSID = AB\r\rYour PRINTAB.LC file is "
                                 "incomplete!\r\rPlease call Tamsel for help "});
    EXPECT_EQ(Cell(setup, 41, ColPrinter), "Front Desk");
    EXPECT_EQ(Cell(setup, 42, ColName), "") << "report 66's records are the ones missing";
}

// Printing Choices on another workstation's run reading this workstation's settings:
// for each report of QV_PEER_LENGTHS ("2=60 3=66") its settings record with that page
// length, and its printer record beside it.
TEST(PrintFilePeer, DISABLED_ReadsEachReportsPair) {
    // Runs in a process of its own, started by RunPeerTest with these values. In an ordinary run
    // the test is disabled, and run by hand without the values it skips.
    const std::string lengths = testsupport::PeerValue("QV_PEER_LENGTHS");
    if (lengths.empty()) GTEST_SKIP();
    // No fixture prepares this process, so the globals and the resource provider that the table
    // needs are set here.
    DataPath = testsupport::PeerValue("QV_PEER_FOLDER");
    Wsid = testsupport::PeerValue("QV_PEER_WSID");
    titan::SetTableResourceProvider(resources::FindTableResource);
    titan::TTable t;
    t.SetTableName(PrintWsidTableName());
    t.Open();
    t.SetIndexName(PrintReportNumIndex);
    // Walks the pairs parted by blanks. For "2=60 3=66" the first end is 4, giving "2=60", and at
    // becomes 5. No further blank is found, so min brings end to the size, 9, giving "3=66", and
    // at becomes 10, which ends the loop.
    for (std::size_t at = 0; at < lengths.size();) {
        const std::size_t end = std::min(lengths.find(' ', at), lengths.size());
        const std::string pair = lengths.substr(at, end - at);
        at = end + 1;
        const int report = std::stoi(pair.substr(0, pair.find('=')));
        const std::optional<TPrintRec> settings = FindPrintRec(t, report);
        ASSERT_TRUE(settings) << report;
        EXPECT_EQ(settings->PageLen, pair.substr(pair.find('=') + 1)) << report;
        // The printer record has a number of its own, derived from the report's, so both halves of
        // the pair are looked up separately.
        EXPECT_TRUE(FindPrintRec(t, PrinterRecordNum(report))) << report;
    }
    EXPECT_EQ(t.RecordCount(), 68);
}

// A workstation without printers keeps the template's 33 settings records and no
// printer records. Each report still shows in its own row, and Save writes each row to
// its own report, adding the records the file lacks.
TEST_F(ReportSetupTest, AFileOfSettingsRecordsOnlyShowsEachReportInItsRowAndIsSaved) {
    print::SetPrinterListForTest(std::vector<std::string>{});
    ASSERT_TRUE(fs::CopyFile(PgmPath + "\\Print.clo", FileOf("AB"), false));
    TReportSetup setup;
    ASSERT_TRUE(setup.FormCreate());
    EXPECT_EQ(ui->Texts(), Texts{"Report Setup       C:\\QVDATA       WSID = AB\r\rYour PRINTAB.LC file is "
                                 "incomplete!\r\rPlease call Tamsel for help "});
    for (int row = 1; row < RowCount; ++row) {
        const int report = RowReport(row);
        // Headings have no report. Rows 25 and 38 show names of the grid's own, Table/Emp/Security
        // and Client, Matter, GL Control, so they are not compared with the file.
        if (report == 0 || row == 25 || row == 38) continue;
        SCOPED_TRACE(row);
        // Report 35 has no record in the template. Stored would fail for it, so its name is given
        // literally.
        const std::string name = report == 35 ? "Case management BESK" : rtl::Trim(Stored("AB", report).RptName);
        EXPECT_EQ(Cell(setup, row, ColName), name);
        EXPECT_EQ(Cell(setup, row, ColPrinter), "");
    }
    EXPECT_EQ(Cell(setup, 2, ColLength), rtl::Trim(Stored("AB", 2).PageLen));
    ui->ClearShown();
    // Row 2 is report 2, which has a settings record to change. Row 23 is report 35, whose record
    // has to be added.
    Put(setup, 2, ColLength, "60");
    Put(setup, 23, ColLength, "70");
    EXPECT_TRUE(setup.SaveBBClick());
    EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
    std::string lengths = "2=60 35=70";
    // These five reports were not edited. The peer is told the lengths this process reads back, so
    // for them it checks that both processes find the same settings record.
    for (int report : {1, 3, 14, 44, 66}) lengths += " " + std::to_string(report) + "=" + Stored("AB", report).PageLen;
    // Reading from a second process shows that the saved records are really in the file, and not
    // just in this process's tables.
    EXPECT_TRUE(testsupport::RunPeerTest(
        "PrintFilePeer.DISABLED_ReadsEachReportsPair",
        {{"QV_PEER_LENGTHS", lengths}, {"QV_PEER_FOLDER", DataPath}, {"QV_PEER_WSID", "AB"}}));
    // Complete now, it opens without a word.
    TReportSetup again;
    ASSERT_TRUE(again.FormCreate());
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_EQ(Cell(again, 2, ColLength), "60");
}

TEST_F(ReportSetupTest, AMissingFileIsMadeFromTheTemplateOnRequest) {
    {
        // The first setup lives in its own block, so it is gone before the second one tries again.
        TReportSetup setup;
        ui->PushAnswer(ui::mrNo);
        EXPECT_FALSE(setup.FormCreate());
        EXPECT_FALSE(fs::FileExists(FileOf("AB")));
    }
    TReportSetup setup;
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(setup.FormCreate());
    EXPECT_TRUE(fs::FileExists(FileOf("AB")));
    const Texts texts = ui->Texts();
    // The first text is the question already answered with No. The second setup adds the same
    // question and then the message about the incomplete file.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "C:\\QVDATA\\PrintAB.lc does not exist.\r\rDo you want to create this file with default values?");
    EXPECT_NE(texts[2].find("file is incomplete!"), std::string::npos) << "the template holds no printer records";
}

// The check made when the current cell is left for another row.
struct CellCase {
    // Grid rows, not report numbers: 5 is report 4, 19 is report 31 and 28 is report 38.
    int row;
    int col;
    std::string value;
    bool accepted;
    std::string message;  // empty: none
    Popup popup = Popup::None;
};

TEST_F(ReportSetupTest, TheCellChecks) {
    // The lengths try both sides of each limit: 47 and 256 fail, 48 and 255 pass. The codes depend
    // on the row: Y and N go everywhere tried here, D in row 19 and R in row 28. The file name
    // with a blank brings a message but no popup.
    const std::vector<CellCase> cases = {
        {5, ColLength, "47", false, "Page Length must be between 48 and 255", Popup::Length},
        {5, ColLength, "256", false, "Page Length must be between 48 and 255", Popup::Length},
        {5, ColLength, "abc", false, "Page Length must be between 48 and 255", Popup::Length},
        {5, ColLength, "48", true, ""},
        {5, ColLength, "255", true, ""},
        {5, ColPrinter, "Back Office", true, ""},
        {5, ColPrinter, "Whatever", false, "Please choose a printer.", Popup::Printer},
        {5, ColPrinter, "Nowhere", false, "Please choose a printer.", Popup::Printer},
        {5, ColCode, "n", true, ""},
        {5, ColCode, "D", false, "Entry must be Y or N", Popup::Codes},
        {19, ColCode, "d", true, ""},
        {19, ColCode, "R", false, "Entry must be Y,N or D", Popup::Codes},
        {28, ColCode, "R", true, ""},
        {28, ColCode, "D", false, "Entry must be Y,N or R", Popup::Codes},
        {5, ColFile, "A B", false, "The print-to-file name,  A B, must not contain blanks."},
        {5, ColFile, "REPORT.TXT", true, ""},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.col) + " " + c.value);
        TReportSetup setup;
        OpenSetup(setup);
        // The first call makes the cell current. The check happens in the second call, when that
        // cell is left.
        ASSERT_TRUE(setup.ReportSGSelectCell(c.row, c.col));
        Put(setup, c.row, c.col, c.value);
        // Another cell of the same row: only the cell left is checked.
        const int next = c.col % (ColCount - 1) + 1;
        // next is the following column. The last one wraps round to column 1, so the name column 0
        // is not chosen: column 2 gives 3, and ColCount - 1 gives 1.
        EXPECT_EQ(setup.ReportSGSelectCell(c.row, next), c.accepted);
        EXPECT_EQ(ui->Texts(), c.message.empty() ? Texts{} : Texts{c.message});
        EXPECT_EQ(setup.Shown, c.popup);
        // A refusal keeps the old cell current, so the same entry would be checked again on the
        // next try.
        EXPECT_EQ(setup.PreviousCol(), c.accepted ? next : c.col);
        // Leaving the cell also turns an accepted code into upper case, so n becomes N.
        if (c.col == ColCode && c.accepted) {
            EXPECT_EQ(Cell(setup, c.row, c.col), rtl::UpperCase(c.value));
        }
        // The popup starts from 66 and not from the refused entry.
        if (c.popup == Popup::Length) {
            EXPECT_EQ(setup.LengthValue, 66);
        }
        ui->ClearShown();
        // Closed without saving, so each case opens the same unchanged file.
        setup.FormClose();
    }
}

TEST_F(ReportSetupTest, WhateverIsChosenButRefusedOnLeaving) {
    TReportSetup setup;
    OpenSetup(setup);
    ASSERT_TRUE(setup.ReportSGSelectCell(5, ColPrinter));
    setup.ReportSGDblClick(5, ColPrinter);
    ASSERT_EQ(setup.Shown, Popup::Printer);
    EXPECT_EQ(setup.PopupIndex, 0) << "the current printer is selected";
    // Index 2 is the entry behind the two printers. The list takes it, and the refusal comes when
    // the row is left.
    EXPECT_TRUE(setup.WindowsPrintersLBClick(2));
    EXPECT_EQ(setup.Cells[5][ColPrinter], "  Whatever");
    EXPECT_EQ(setup.Shown, Popup::None);
    EXPECT_FALSE(setup.ReportSGSelectCell(6, ColPrinter));
    EXPECT_EQ(ui->Texts(), Texts{"Please choose a printer."});
}

TEST_F(ReportSetupTest, APrinterNameLongerThanFortyTwoIsRefused) {
    // 43 characters, one over the limit of 42.
    print::SetPrinterListForTest(std::vector<std::string>{std::string(43, 'Q')}, "");
    TReportSetup setup;
    OpenSetup(setup);
    setup.ReportSGDblClick(5, ColPrinter);
    EXPECT_FALSE(setup.WindowsPrintersLBClick(0));
    EXPECT_EQ(ui->Texts(), Texts{"Quorvant requires that the name of your default printer driver not exceed 42 "
                                 "characters.\r\r" + std::string(43, 'Q') + " is 43 characters long.\r\rShorten it."});
    // Front Desk comes from the file and stays in the cell, although the printer list no longer
    // has it.
    EXPECT_EQ(Cell(setup, 5, ColPrinter), "Front Desk");
}

TEST_F(ReportSetupTest, PrintingToFileNeedsAPathAndAName) {
    TReportSetup setup;
    OpenSetup(setup);
    // Leaving a cell for another in the same row checks that cell alone. Leaving the row also
    // checks that code Y comes with a path and a file name, so both can be filled in one after the
    // other.
    ASSERT_TRUE(setup.ReportSGSelectCell(5, ColCode));
    Put(setup, 5, ColCode, "Y");
    Put(setup, 5, ColPath, "");
    Put(setup, 5, ColFile, "");
    EXPECT_TRUE(setup.ReportSGSelectCell(5, ColPath)) << "the same row: only the cell is checked";
    ui->PushAnswer(ui::mrCancel);  // "Please enter a path.": Cancel goes on
    // One answer serves both messages: the path question takes the Cancel, and the second message
    // needs none queued.
    EXPECT_FALSE(setup.ReportSGSelectCell(6, ColPath));
    EXPECT_EQ(ui->Texts(), (Texts{"Please enter a path.",
                                  "If you want to print to file you must enter a path and file name."}));
}

TEST_F(ReportSetupTest, EditPathPutsTheDataDriveInFrontAndTurnsSlashes) {
    struct Case {
        std::string typed;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{{"REPORTS", "C:\\REPORTS"}, {"a/b", "C:\\a\\b"}, {"C:/out/x", "C:\\out\\x"}}) {
        SCOPED_TRACE(c.typed);
        TReportSetup setup;
        OpenSetup(setup);
        Put(setup, 5, ColPath, c.typed);
        ui->PushAnswer(ui::mrYes);
        EXPECT_TRUE(setup.EditPath(5));
        EXPECT_EQ(Cell(setup, 5, ColPath), c.shown);
        EXPECT_TRUE(fs::DirectoryExists(c.shown));
        // The question names the corrected path, so the correction comes before the test whether
        // the folder exists.
        EXPECT_EQ(ui->Texts(), Texts{"This path," + c.shown + "\r\rdoes not exist.  Do you want to create it?"});
        setup.FormClose();
    }
}

TEST_F(ReportSetupTest, EditPathRefusesTheProgramAndDataFolders) {
    TReportSetup setup;
    OpenSetup(setup);
    // No leaves the folder unmade. EditPath then refuses the path and opens the folder popup at
    // the root of the data drive.
    ui->PushAnswer(ui::mrNo);
    Put(setup, 5, ColPath, "NEWONE");
    EXPECT_FALSE(setup.EditPath(5)) << "a folder not made";
    EXPECT_EQ(setup.Shown, Popup::Folder);
    EXPECT_EQ(setup.FolderShown, "C:\\");
    EXPECT_FALSE(fs::DirectoryExists("C:\\NEWONE"));
    // Made beforehand, so that its refusal below cannot come from a question about a folder that
    // does not exist.
    ASSERT_TRUE(fs::ForceDirectories("C:\\OTHERDATA"));
    // The lower-case spellings show that folders are compared without regard to case. The last one
    // matches the second folder in the registry.
    for (const std::string& folder : {DataPath, rtl::LowerCase(DataPath), PgmPath, std::string("C:\\otherdata")}) {
        SCOPED_TRACE(folder);
        ui->ClearShown();
        Put(setup, 5, ColPath, folder);
        EXPECT_FALSE(setup.EditPath(5));
        ASSERT_EQ(ui->Texts().size(), 1u);
        // rfind with position 0 finds the text at the very start or not at all, so this tests how
        // the message begins.
        EXPECT_EQ(ui->Texts()[0].rfind("Please do NOT use the Quorvant Program directory", 0), 0u);
    }
}

TEST_F(ReportSetupTest, FileNameChecks) {
    struct Case {
        std::string name;
        std::string message;  // empty: good
    };
    const std::string chars = "\rFile names must not contain the characters  / \\ : * ? \" < > | [ ] = , +";
    // A leading * or + marks the rest as a suffix, and the rest is checked and quoted without the
    // sign: *A:B complains about A:B. A rest made of just the other sign passes, as in *+ and +*,
    // while a + inside a name is refused. An empty name is good here; printing to file checks for
    // it elsewhere.
    const std::vector<Case> cases = {
        {"*XYZ", ""},
        {"*+", ""},
        {"+*", ""},
        {"+TXT", ""},
        {"REPORT.TXT", ""},
        {"", ""},
        {"A B", "The print-to-file name,  A B, must not contain blanks."},
        {"A+B", "The print-to-file name,  A+B,  is not valid." + chars},
        {"A[1]", "The print-to-file name,  A[1],  is not valid." + chars},
        {"*A:B", "The print-to-file name suffix,  A:B,  is not valid." + chars},
        {"+X=Y", "The print-to-file name suffix,  X=Y,  is not valid." + chars},
    };
    // Not opened, since the name check uses just its argument. It returns true for a bad name.
    TReportSetup setup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->ClearShown();
        EXPECT_EQ(setup.IsFileNameBad(c.name), !c.message.empty());
        EXPECT_EQ(ui->Texts(), c.message.empty() ? Texts{} : Texts{c.message});
    }
}

TEST_F(ReportSetupTest, TypingInTheCells) {
    TReportSetup setup;
    OpenSetup(setup);
    // The result says whether the key was taken. A taken letter goes into the cell in upper case,
    // and a refused one opens the list of what the row allows.
    EXPECT_TRUE(setup.ReportSGKeyPress(2, ColLayout, 'd')) << "Pre-Billing Ledgers may be dot matrix";
    EXPECT_EQ(setup.Cells[2][ColLayout], "   D");
    EXPECT_FALSE(setup.ReportSGKeyPress(5, ColLayout, 'D'));
    EXPECT_EQ(setup.Shown, Popup::Layout);
    EXPECT_EQ(setup.PopupItems, (Texts{"Portrait", "Landscape"}));
    // The statements row has a list of its own, and a refused key leaves its caption Fonts in
    // place.
    EXPECT_FALSE(setup.ReportSGKeyPress(1, ColLayout, 'D'));
    EXPECT_EQ(setup.PopupItems, (Texts{"10 cpi & 6 lpi", "12 cpi & 8 lpi"}));
    EXPECT_EQ(setup.PopupHint, "cpi=characters per inch / lpi=lines per inch");
    EXPECT_EQ(setup.Cells[1][ColLayout], "Fonts");
    EXPECT_TRUE(setup.ReportSGKeyPress(5, ColLayout, 'l'));
    EXPECT_EQ(setup.Cells[5][ColLayout], "   L");

    // Two backspaces empty 66. The 7 is then taken although it is below 48, because the range is
    // checked when the cell is left and not while typing.
    EXPECT_TRUE(setup.ReportSGKeyPress(5, ColLength, '\b'));
    EXPECT_TRUE(setup.ReportSGKeyPress(5, ColLength, '\b'));
    EXPECT_TRUE(setup.ReportSGKeyPress(5, ColLength, '7'));
    EXPECT_EQ(Cell(setup, 5, ColLength), "7");
    EXPECT_FALSE(setup.ReportSGKeyPress(5, ColLength, 'x'));
    EXPECT_EQ(setup.Shown, Popup::Length);

    EXPECT_TRUE(setup.ReportSGKeyPress(19, ColCode, 'd'));
    EXPECT_EQ(Cell(setup, 19, ColCode), "D");
    EXPECT_FALSE(setup.ReportSGKeyPress(5, ColCode, 'd'));
    EXPECT_EQ(setup.PopupItems, (Texts{"Yes - Print to file", "No - Print to printer"}));

    EXPECT_TRUE(setup.ReportSGKeyPress(5, ColFile, '*'));
    EXPECT_FALSE(setup.ReportSGKeyPress(5, ColFile, ':'));
    EXPECT_FALSE(setup.ReportSGKeyPress(4, ColLength, '5')) << "a heading row takes nothing";
    // Of the refused keys, the letter in the length and the colon in the file name bring a
    // message. Refused layouts and codes open their lists silently, and the heading row does
    // nothing.
    EXPECT_EQ(ui->Texts(), (Texts{"Use numbers only for page length",
                                  "Do not use the characters  / \\ : ? \" < > |  in the print file name"}));
}

TEST_F(ReportSetupTest, ChoosingFromTheLists) {
    TReportSetup setup;
    OpenSetup(setup);
    setup.ReportSGDblClick(2, ColLayout);
    ASSERT_EQ(setup.Shown, Popup::Layout);
    // Row 2 offers three layouts where row 5 has two. Index 2 is the extra one, D.
    EXPECT_EQ(setup.PopupItems.size(), 3u);
    setup.ReportRCLBClick(2);
    EXPECT_EQ(setup.Cells[2][ColLayout], "   D");
    setup.ReportSGDblClick(19, ColCode);
    // Y is 0, N is 1 and the third code of row 19, D, is 2.
    EXPECT_EQ(setup.PopupIndex, 1) << "N is selected";
    setup.CodeListClick(2);
    EXPECT_EQ(setup.Cells[19][ColCode], "   D");
    setup.ReportSGDblClick(5, ColLength);
    EXPECT_EQ(setup.LengthValue, 66);
    setup.ReportPlenSEChange(80);
    EXPECT_EQ(setup.Cells[5][ColLength], " 80");
    // The true result leaves it to the caller to show the fonts, as this row has no layout list on
    // a double click.
    EXPECT_TRUE(setup.ReportSGDblClick(1, ColLayout)) << "the statements row asks for the fonts";
}

// The command copies from row 1, where the cell reads Fonts. Copying the cell would put that word
// in each row, so the layout comes from the stored C, shown as L.
TEST_F(ReportSetupTest, CopyPLTakesTheStatementsStoredSettingNotItsCaption) {
    MakeFile("AB");
    SetSettings("AB", 1, [](TPrintRec& r) { r.PrintSize = "C"; });
    TReportSetup setup;
    OpenSetup(setup);
    ui->PushAnswer(ui::mrYes);
    setup.CopythefirstCRtoallrows1Click();
    EXPECT_EQ(ui->Texts(), Texts{"All P/L (Portrait/Landscape) items will be set to  L - Is this ok?"});
    for (int row = 2; row < RowCount; ++row)
        if (!IsHeadingRow(row)) {
            EXPECT_EQ(setup.Cells[row][ColLayout], "   L") << row;
        }
    EXPECT_EQ(setup.Cells[1][ColLayout], "Fonts");
    ASSERT_TRUE(setup.SaveBBClick());
    // Saving turns L back into C, for a report near the top of the grid and for the last one.
    EXPECT_EQ(Stored("AB", 5).PrintSize, "C");
    EXPECT_EQ(Stored("AB", 66).PrintSize, "C");
}

TEST_F(ReportSetupTest, CopyCommandsReachTheLastReport) {
    TReportSetup setup;
    OpenSetup(setup);
    // Row 1 is the source for all the copy commands, and Put changes it without saving.
    Put(setup, 1, ColPath, "c:\\out");
    Put(setup, 1, ColPrinter, "Back Office");
    Put(setup, 1, ColLength, "60");
    ui->PushAnswer(ui::mrYes);
    setup.Copythefirstfilepathtoallrows1Click();
    ui->PushAnswer(ui::mrYes);
    setup.CopythefirstPrinternumbertoallrows1Click();
    ui->PushAnswer(ui::mrNo);
    setup.CopythefirstPageLengthtoallrows1Click();
    // The questions show each value in upper case. The path is also copied that way, while the
    // printer keeps its own spelling.
    EXPECT_EQ(ui->Texts(), (Texts{"All file paths will be set to  C:\\OUT - Is this ok?",
                                  "All printer names will be set to  BACK OFFICE - Is this ok?",
                                  "All Page Lengths will be set to  60 - Is this ok?"}));
    EXPECT_EQ(Cell(setup, 42, ColPath), "C:\\OUT");
    EXPECT_EQ(Cell(setup, 42, ColPrinter), "Back Office") << "a printer's name keeps its case";
    // Refused with No, so the 60 from row 1 did not arrive.
    EXPECT_EQ(Cell(setup, 42, ColLength), "66");
    EXPECT_EQ(Cell(setup, 37, ColPath), "") << "heading rows stay as they are";

    ui->ClearShown();
    // CopyALL asks five questions and goes on after a No, so five answers have to be waiting.
    for (int i = 0; i < 5; ++i) ui->PushAnswer(ui::mrNo);
    setup.CopyALL1Click();
    EXPECT_EQ(ui->Texts().size(), 5u);
}

TEST_F(ReportSetupTest, SaveWritesEveryRowAndTheStatementsBins) {
    // Just Back Office gets paper bins. They show once it is chosen in the statements row.
    print::SetInputSlotsForTest(std::map<std::string, std::optional<std::vector<print::InputSlot>>>{
        {"Back Office", std::vector<print::InputSlot>{{"tray-1", "Tray 1"}, {"tray-2", "Tray 2"}, {"manual", "Manual"}}}});
    TReportSetup setup;
    OpenSetup(setup);
    setup.ReportSGDblClick(1, ColPrinter);
    ASSERT_TRUE(setup.WindowsPrintersLBClick(1));
    ASSERT_TRUE(setup.PaperBinsShown);
    // Manual is the last slot given but the first in the list. The number in brackets is the place
    // in this list, counted from 1.
    EXPECT_EQ(setup.BinItems, (Texts{"Manual     [1]", "Tray 1     [2]", "Tray 2     [3]"}));
    // Index 2 is Tray 2 with number 3, and index 1 below is Tray 1 with number 2. The record keeps
    // both forms: the indexes 2 and 1 in the two bin fields, and the numbers 3 and 2 together in
    // Free.
    setup.PaperBinFirstPageCBChange(2);
    setup.PaperBinOtherPagesCBChange(1);
    Put(setup, 19, ColCode, "D");
    Put(setup, 19, ColPath, "c:\\out");
    Put(setup, 19, ColFile, "*txt");
    Put(setup, 42, ColLength, "80");
    // With the folder already there, saving has nothing to ask, and the message list can be
    // expected empty.
    ASSERT_TRUE(fs::ForceDirectories("C:\\out"));
    ASSERT_TRUE(setup.SaveBBClick());
    EXPECT_TRUE(ui->Texts().empty());
    const TPrintRec statements = Stored("AB", 1);
    EXPECT_EQ(statements.PrintSize, "R");
    EXPECT_EQ(statements.PaperBinFirstPage, "2");
    EXPECT_EQ(statements.PaperBinOtherPages, "1");
    EXPECT_EQ(statements.Free, "3   2");
    // Key 16 is a printer record, where DirPath holds the printer's name. In a settings record
    // such as 31 the same field holds the print-to-file path.
    EXPECT_EQ(Stored("AB", 16).DirPath, "Back Office");
    const TPrintRec besk = Stored("AB", 31);
    EXPECT_EQ(besk.PrntToFile, "D");
    EXPECT_EQ(besk.DirPath, "C:\\OUT");
    EXPECT_EQ(besk.FileName, "*TXT");
    // The bins go into the statements record and not into those of other reports.
    EXPECT_EQ(besk.PaperBinFirstPage, "");
    EXPECT_EQ(Stored("AB", 66).PageLen, "80");
    // TearDown does not clear the input slots, so the test does it. The positions read below
    // therefore come from the file and need no slots.
    print::SetInputSlotsForTest(std::nullopt);

    // Read again, the bins take the places they were saved at.
    TReportSetup again;
    ASSERT_TRUE(again.FormCreate());
    EXPECT_EQ(FirstPageBin[BinListPos], 2);
    EXPECT_EQ(FirstPageBin[BinNumberPos], 3);
    EXPECT_EQ(OtherPagesBin[BinNumberPos], 2);
}

TEST_F(ReportSetupTest, ARefusedSaveWritesNothing) {
    TReportSetup setup;
    OpenSetup(setup);
    // A good change in row 2, ahead of the bad row 30. If each row were written as soon as it was
    // checked, the 70 would reach the file.
    Put(setup, 2, ColLength, "70");
    Put(setup, 30, ColCode, "Y");
    Put(setup, 30, ColPath, "");
    Put(setup, 30, ColFile, "");
    ui->PushAnswer(ui::mrCancel);
    EXPECT_FALSE(setup.SaveBBClick());
    EXPECT_EQ(ui->Texts(), (Texts{"Please enter a path.", "The print-to-file path and/or filename must not be blank"}));
    // The request asks the caller to move to the cell at fault. It is checked first because the
    // next line reads its value.
    ASSERT_TRUE(setup.SelectRequest);
    EXPECT_EQ(*setup.SelectRequest, std::make_pair(30, static_cast<int>(ColPath)));
    EXPECT_EQ(Stored("AB", 2).PageLen, "66") << "the rows before the refused one are not written either";
}

TEST_F(ReportSetupTest, WithoutTheChangeRightNothingChanges) {
    // With the security module on and one entry set to Y, the setup still opens, but saving is
    // switched off.
    ModuleFlags[ModSecurity] = 1;
    FileRights.fill("");
    FileRights[26] = "Y";
    TReportSetup setup;
    OpenSetup(setup);
    EXPECT_FALSE(setup.SaveEnabled);
    EXPECT_FALSE(setup.ReportSGEnter());
    EXPECT_EQ(setup.FocusRequest, "ExitBB");
    EXPECT_FALSE(setup.ReportSGSelectCell(2, 2));
    setup.CopyALL1Click();
    EXPECT_FALSE(setup.CloseForCopy());
    // One refusal from each of the four calls: entering the grid, selecting a cell, copying all
    // and closing for a copy.
    EXPECT_EQ(ui->Texts(), Texts(4, NoAccessMsg));
}

TEST_F(ReportSetupTest, CopyingToAnotherWorkstation) {
    MakeFile("AB");
    // 99 marks AB's setup, so the copy can be recognised in CD.
    SetSettings("AB", 3, [](TPrintRec& r) { r.PageLen = "99"; });
    TSetupCopy copy(TSetupCopy::CopyTo);
    copy.FormActivate();
    EXPECT_EQ(copy.Caption, "Copy this report setup to another WSID");
    EXPECT_EQ(copy.Prompt, "TO which WSID do you want to copy?");
    // One letter is too short, and ab equals this workstation once in upper case. Of cdx the first
    // two letters are kept, as CD.
    copy.WsidEBChange("c");
    copy.CopyBBClick();
    copy.WsidEBChange("ab");
    copy.CopyBBClick();
    copy.WsidEBChange("cdx");
    EXPECT_EQ(copy.WsidText, "CD");
    copy.CopyBBClick();
    EXPECT_EQ(ui->Texts(), (Texts{"Please enter a 2 character WSID.", "Please enter a WSID different from this WSID (AB).",
                                  "This workstation's report setup file has been copied to workstation CD."}))
        << "a missing target is made without a question";
    EXPECT_EQ(Stored("CD", 3).PageLen, "99");

    ui->ClearShown();
    // Now CD exists, so each further copy asks first. The target CD is still held by copy and need
    // not be typed again. No keeps 99, and Yes brings the new 77.
    SetSettings("AB", 3, [](TPrintRec& r) { r.PageLen = "77"; });
    ui->PushAnswer(ui::mrNo);
    copy.CopyBBClick();
    EXPECT_EQ(Stored("CD", 3).PageLen, "99");
    ui->PushAnswer(ui::mrYes);
    copy.CopyBBClick();
    EXPECT_EQ(Stored("CD", 3).PageLen, "77");
    EXPECT_EQ(ui->Texts()[0], "The report setup file for WSID CD\r(C:\\QVDATA\\PrintCD.lc)\r already exists.\r\r"
                              "Do you want to overwrite it with the information from this report setup?");
}

TEST_F(ReportSetupTest, ACopyThatCannotBeMadeLeavesTheTargetAsItWas) {
    MakeFile("AB");
    MakeFile("CD");
    // 55 marks the target's own setup, which has to survive the failed copy.
    SetSettings("CD", 3, [](TPrintRec& r) { r.PageLen = "55"; });
    {
        // The other workstation has its file open.
        titan::TTable held;
        // The open table stands for the other workstation and keeps the file from being replaced.
        // The block ends before Stored looks, so held is closed by then.
        held.SetTableName(DataPath + "\\PrintCD.LC;RES:Print");
        held.Open();
        TSetupCopy copy(TSetupCopy::CopyTo);
        copy.FormActivate();
        copy.WsidEBChange("CD");
        ui->PushAnswer(ui::mrYes);
        copy.CopyBBClick();
        // The last message, since the overwrite question comes before it.
        EXPECT_EQ(ui->Texts().back(),
                  "The C:\\QVDATA\\PrintCD.lc file cannot be created at this time." + ContactSuffix);
        EXPECT_EQ(copy.FocusRequest, "ExitBB");
    }
    EXPECT_EQ(Stored("CD", 3).PageLen, "55");
}

TEST_F(ReportSetupTest, CopyingFromAMissingWorkstationChangesNothing) {
    MakeFile("AB");
    // The whole file is kept as bytes, so that the smallest change to AB's file would show.
    const std::string before = fs::ReadFileBytes(FileOf("AB")).value_or("");
    TSetupCopy copy(TSetupCopy::CopyFrom);
    copy.FormActivate();
    EXPECT_EQ(copy.Prompt, "FROM which WSID do you want to copy?");
    copy.WsidEBChange("ZZ");
    copy.CopyBBClick();
    // No answer is queued: the absent source is reported before any question about overwriting.
    EXPECT_EQ(ui->Texts(), Texts{"The report setup file for WSID ZZ\r\r(C:\\QVDATA\\PrintZZ.lc)\r\rdoesn't exist!"});
    EXPECT_FALSE(copy.Copied);
    EXPECT_EQ(fs::ReadFileBytes(FileOf("AB")).value_or(""), before);
}

TEST_F(ReportSetupTest, AfterCopyingFromAnotherWorkstationTheGridShowsTheCopy) {
    MakeFile("CD", "Back Office");
    // Report 5 is shown in row 6, below the first heading.
    SetSettings("CD", 5, [](TPrintRec& r) { r.PageLen = "88"; });
    TReportSetup setup;
    OpenSetup(setup);
    EXPECT_EQ(Cell(setup, 6, ColLength), "66");
    // The setup lets go of its file before the copy, because an open table would keep it from
    // being replaced. ReopenAfterCopy is the other half and loads the cells again.
    ASSERT_TRUE(setup.CloseForCopy());
    TSetupCopy copy(TSetupCopy::CopyFrom);
    copy.FormActivate();
    copy.WsidEBChange("CD");
    ui->PushAnswer(ui::mrYes);
    copy.CopyBBClick();
    ASSERT_TRUE(copy.Copied);
    EXPECT_EQ(ui->Texts(), (Texts{"You are about to overwrite your report setup data with the data from workstation "
                                  "CD.\r\rAre you sure you want to do this?",
                                  "Workstation CD report setup has been copied to this workstation(AB."}));
    ASSERT_TRUE(setup.ReopenAfterCopy(copy.Copied));
    EXPECT_EQ(Cell(setup, 6, ColLength), "88");
    EXPECT_EQ(Cell(setup, 6, ColPrinter), "Back Office");
    // Saving now keeps the copied setup.
    ASSERT_TRUE(setup.SaveBBClick());
    EXPECT_EQ(Stored("AB", 5).PageLen, "88");
    EXPECT_EQ(Stored("AB", 20).DirPath, "Back Office");
}

// ---- Statement fonts ------------------------------------------------------------------------

TEST_F(ReportSetupTest, AMissingFontFileIsMadeOfCourierNewTwelve) {
    TStatementFontGroup fonts;
    // Opening makes the file when there is none: four lines, each with number, font, size, style
    // and one more number.
    ASSERT_TRUE(fonts.OpenFontFile());
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFileName()).value_or(""),
              "01,Courier New,12,,0\r\n02,Courier New,12,,0\r\n03,Courier New,12,,0\r\n04,Courier New,12,,0\r\n");
    EXPECT_EQ(StatementFontFileName(), "C:\\QVDATA\\StFontAB.txt");
    for (const std::string& label : fonts.Labels) EXPECT_EQ(label, "Courier New 12");
}

TEST_F(ReportSetupTest, ReadingAFontFile) {
    // Each line tries one case: a full one, an empty name, an empty last number and an empty
    // style. The fifth is beyond the four lines held and is ignored.
    ASSERT_TRUE(fs::WriteFileAtomic(StatementFontFileName(), "01,Arial,10,B,0\r\n02,,14,I,3\r\n03,Georgia,9,BI,\r\n"
                                                             "04,Verdana,8,,0\r\n05,Garamond,16,,0\r\n"));
    TStatementFontGroup fonts;
    fonts.Lines[1].Name = "Times New Roman";
    ASSERT_TRUE(fonts.OpenFontFile());
    EXPECT_EQ(fonts.Labels, (std::array<std::string, 4>{"Arial 10 Bold", "Times New Roman 14 Italic",
                                                        "Georgia 9 Bold , Italic", "Verdana 8"}));
    EXPECT_EQ(fonts.Lines[1].Number, "3");
    EXPECT_EQ(fonts.Lines[2].Number, "") << "an empty number keeps what was held";
    fonts.ShowStatementFontGB();
    EXPECT_EQ(fonts.Caption, "   Statement Fonts for WSID = AB  ");

    // Lines ended by a lone CR read the same.
    ASSERT_TRUE(fs::WriteFileAtomic(StatementFontFileName(), "01,Arial,10,B,0\r02,Georgia,14,I,3\r"));
    ASSERT_TRUE(fonts.OpenFontFile());
    EXPECT_EQ(fonts.Labels[0], "Arial 10 Bold");
    EXPECT_EQ(fonts.Labels[1], "Georgia 14 Italic");

    ASSERT_TRUE(fs::WriteFileAtomic(StatementFontFileName(), "01,Arial,ten,B,0\r\n"));
    // A size that is not a number makes the opening fail. The single message expected below also
    // shows that the earlier readings were silent.
    EXPECT_FALSE(fonts.OpenFontFile());
    EXPECT_EQ(ui->Texts(), Texts{"Incorrect format."});
}

TEST_F(ReportSetupTest, ChoosingAFont) {
    TStatementFontGroup fonts;
    ASSERT_TRUE(fonts.OpenFontFile());
    const auto choose = [](std::string name, std::string size, int style) {
        return [=](TFontChooser& c) {
            c.Name = name;
            c.Size = size;
            c.Style = style;
            c.BitBtn1Click();
        };
    };
    // Style 1 is italic, 2 bold and 3 both. The refused choice leaves name, size and label of the
    // line as they were.
    fonts.Letterhead2FontBBClick(choose("Century Gothic", "10", 3));
    EXPECT_EQ(fonts.Lines[1].Name, "Courier New") << "Century Gothic has no bold italic";
    EXPECT_EQ(fonts.Labels[1], "Courier New 12");

    fonts.BodyBBClick(choose("Arial", "9", 2));
    EXPECT_EQ(fonts.Lines[3].Style, "B");
    EXPECT_EQ(fonts.Labels[3], "Arial 9  Bold");

    ui->PushAnswer(ui::mrYes);
    // The first letterhead line is the one that offers its font to all the others. The Yes queued
    // above is for that question.
    fonts.Letterhead1FontBBClick(choose("Georgia", "14", 3));
    for (const TStatementFontLine& l : fonts.Lines) {
        EXPECT_EQ(l.Name, "Georgia");
        EXPECT_EQ(l.Size, "14");
        EXPECT_EQ(l.Style, "BI");
    }
    EXPECT_EQ(fonts.Labels[3], "Georgia 14  Bold, Italic");
    EXPECT_EQ(ui->Texts(), (Texts{"The Century Gothic font is only available in Bold or Italic, but not both.  Please "
                                  "change your selection accordingly.",
                                  "Make all fonts,sizes && styles the same as the Letterhead 1st line?\r\r"}));
    ASSERT_TRUE(fonts.SaveFontsBBClick());
    // The first line is exactly 20 characters long, with its CR and LF.
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFileName()).value_or("").substr(0, 20), "01,Georgia,14,BI,0\r\n");

    ui->PushAnswer(ui::mrYes);
    // The defaults change the lines held in memory. The file still has Georgia, and Cancel leaves
    // it so.
    fonts.UseDefaultBBClick();
    EXPECT_EQ(fonts.Labels[0], "Courier New 12");
    fonts.CancelFontsBBClick();
    EXPECT_FALSE(fonts.Visible);
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFileName()).value_or("").substr(0, 20), "01,Georgia,14,BI,0\r\n")
        << "Cancel writes nothing";
}

TEST_F(ReportSetupTest, TheChosenFontsFilesAreCopiedIntoTheFontFolder) {
    // Stand-in font files in the program folder: what the machine has installed does not matter.
    for (const std::string& f : TrueTypeFiles("Verdana"))
        ASSERT_TRUE(fs::WriteFileAtomic(PgmPath + "\\" + f, "font " + f));
    TFontChooser chooser;
    // FormShow makes the font folder, which has to exist before the next write.
    chooser.FormShow();
    ASSERT_TRUE(fs::DirectoryExists(StatementFontFolder()));
    // Present before the choice is made, so it shows that a file already in the folder is not
    // copied over.
    ASSERT_TRUE(fs::WriteFileAtomic(StatementFontFolder() + "\\verdanab.ttf", "kept"));
    chooser.Name = "Verdana";
    chooser.Size = "10";
    chooser.BitBtn1Click();
    EXPECT_TRUE(chooser.FontChosen);
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFolder() + "\\verdana.ttf").value_or(""), "font verdana.ttf");
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFolder() + "\\verdanab.ttf").value_or(""), "kept");
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFolder() + "\\verdanaz.ttf").value_or(""), "font verdanaz.ttf");

    // A font whose files are missing from the program folder is still chosen.
    chooser.Name = "Garamond";
    chooser.BitBtn1Click();
    EXPECT_TRUE(chooser.FontChosen);
    EXPECT_FALSE(fs::FileExists(StatementFontFolder() + "\\gara.ttf"));
}

TEST_F(ReportSetupTest, CopyingFontsFromAnotherWorkstation) {
    TStatementFontGroup fonts;
    ASSERT_TRUE(fonts.OpenFontFile());
    ASSERT_TRUE(fs::WriteFileAtomic(DataPath + "\\StFontCD.txt", "01,Arial,10,,0\r\n02,,11,,0\r\n"));
    // Answers the file dialog that opens inside the next call.
    ui->PushFileName(DataPath + "\\StFontCD.txt");
    fonts.CopyFromOtherWSBBClick();
    // The scripted file dialog records the folder it was opened in, here the data folder.
    EXPECT_TRUE(ui->Texts().size() == 1u && ui->Texts()[0] == DataPath);
    EXPECT_EQ(fonts.Labels[0], "Arial 10");
    EXPECT_EQ(fonts.Labels[1], "Courier New 11");
    EXPECT_EQ(fs::ReadFileBytes(StatementFontFileName()).value_or("").substr(0, 5), "01,Co") << "only Save writes";

    ui->ClearShown();
    ui->PushFileName(DataPath + "\\StFontZZ.txt");
    fonts.CopyFromOtherWSBBClick();
    // Two messages for one failure: first the reading reports the file, then the copy reports that
    // it could not be done.
    EXPECT_EQ(ui->Texts(), (Texts{DataPath, "Unable to open file C:\\QVDATA\\StFontZZ.txt\r\r" + ContactSuffix,
                                  "Unable to copy file\r\r" + ContactSuffix}));
}

}  // namespace
