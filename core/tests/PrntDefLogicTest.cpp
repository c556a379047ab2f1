/*
 * Drives the logic of the printing dialog the way its form would: a request is opened for a
 * report, choices go in through the handlers, and OK, Cancel or closing ends it. The tests then
 * read the answer from globals such as PrintDest and PrintFullName, the messages from the scripted
 * user interface and the files from a temporary machine. In the answers, 255 stands for a print
 * run, which includes some PDFs, 100 for a file or the screen, and 0 for no answer. The globals
 * outlive the logic object, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/PdfReg.h"
#include "core/PrintWsid.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PaperBins.h"
#include "platform/print/Printers.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FileModes.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace prntdef;
using Texts = std::vector<std::string>;

const std::string kRefusedTail = "File names must not contain the characters  / \\ : * ? \" < > |";
const std::string kNoPrinters =
    "You have no windows printers!\r\rYou must have at least one windows printer in order to print QUORVANT reports.";

// A workstation with its report settings: the template's 33 settings records, report
// 35's, and a printer record naming "Front Desk" for every report; two printers, the
// first with two bins; a report folder C:\REPORTS.
class PrintingChoices : public ::testing::Test {
protected:
    // The order matters: the resets come before the paths and the workstation id are set, and
    // CreatePrintWSid needs those as well as the copied template. When an ASSERT fails here,
    // GoogleTest skips the test body, so no test runs on a half-built workstation.
    void SetUp() override {
        ResetGlobals();
        ResetPrintingChoices();
        rtl::ResetFormatSettings();
        SetCommandLine({"qvlmain"});
        titan::SetTableResourceProvider(resources::FindTableResource);
        DataPath = machine.DataFolder();
        Wsid = "AB";
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        SysDate = rtl::EncodeDate(2026, 3, 5);
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "Print.clo",
                                   machine.ProgramFolder() / "Print.clo");
        ASSERT_TRUE(CreatePrintWSid());
        {
            titan::TTable t;
            t.SetTableName(PrintWsidTableName());
            t.Open();
            // The template brings settings records only. The printer records and the settings of
            // report 35 are added so that a request finds both records of its report.
            for (const PrintReportRow& row : PrintReports) {
                t.Insert();
                WritePrintRec(t, MakePrinterRecord(row.reportNum, "Front Desk"));
                t.Post();
            }
            t.Insert();
            WritePrintRec(t, MakeReport35Settings());
            t.Post();
        }
        DataFolders({DataPath});
        print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Front Desk");
        print::SetInputSlotsForTest(std::map<std::string, std::optional<std::vector<print::InputSlot>>>{
            {"Front Desk", std::vector<print::InputSlot>{{"tray-1", "Tray 1"}, {"manual", "Manual"}}},
            {"Back Office", std::vector<print::InputSlot>{{"main", "Main"}}}});
        ASSERT_TRUE(RegisterPdfDll(PgmPath + "\\"));
        std::filesystem::create_directories(machine.HostPath("C:\\REPORTS"));
    }

    // std::nullopt withdraws the test lists. An empty vector would mean something else, a machine
    // without printers, and some tests below use it that way.
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        print::SetPrinterListForTest(std::nullopt);
        print::SetInputSlotsForTest(std::nullopt);
        ResetGlobals();
        ResetPrintingChoices();
        rtl::ResetFormatSettings();
    }

    // The site's data folders, as the workstation settings form keeps them.
    void DataFolders(const std::vector<std::string>& folders) {
        // Deleting the key first makes a call replace the whole list, so a test may call this
        // again after SetUp without keeping an old entry. The entries are numbered from 0, D_ for
        // the label and H_ for the path.
        win::Registry reg;
        reg.DeleteKey(HDataKey);
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        for (std::size_t i = 0; i < folders.size(); ++i) {
            ASSERT_TRUE(reg.WriteString("D_" + std::to_string(i), "Folder " + std::to_string(i)));
            ASSERT_TRUE(reg.WriteString("H_" + std::to_string(i), folders[i]));
        }
    }

    // Changes one record in place: find it by key, read it whole, let the callback alter fields,
    // write it back. The number may also be that of a printer record, such as
    // PrinterRecordNum(36), which is 51. A failed ASSERT leaves this helper but not the calling
    // test.
    void Edit(int reportNum, const std::function<void(TPrintRec&)>& change) {
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        t.SetIndexName(PrintReportNumIndex);
        ASSERT_TRUE(t.FindKey({PrintReportKey(reportNum)})) << reportNum;
        TPrintRec r = ReadPrintRec(t);
        change(r);
        t.Edit();
        WritePrintRec(t, r);
        t.Post();
    }

    // The report goes to a file of that name in C:\REPORTS.
    void ToFile(int reportNum, const std::string& name, const std::string& code = "Y") {
        // DirPath means two things: the folder in a settings record and the printer's name in a
        // printer record. Of the codes used here, Y sends the report to a file, P opens the dialog
        // on PDF, and R demands a file without saying which format.
        Edit(reportNum, [&](TPrintRec& r) {
            r.PrntToFile = code;
            r.DirPath = "C:\\REPORTS";
            r.FileName = name;
        });
    }

    void Remove(const std::string& key) {
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        t.SetIndexName(PrintReportNumIndex);
        ASSERT_TRUE(t.FindKey({key})) << key;
        t.Delete();
    }

    // The marker keeps an absent file apart from an empty one, which reads as an empty string.
    // Several tests depend on that difference, since OK leaves an empty file behind for a text
    // report.
    std::string Host(const std::string& winPath) {
        return fs::ReadFileBytes(winPath).value_or("<missing>");
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

// ---- What each report is offered ------------------------------------------------------------

TEST_F(PrintingChoices, EachReportIsOfferedItsFormats) {
    struct Offer {
        int report;
        bool text, data, pdf, email, labels;
    };
    // In these rows Labels goes together with the data format, and Email appears only where PDF is
    // offered. Report 35 shows that data does not bring PDF with it.
    const Offer offers[] = {
        {1, false, false, true, true, false},  // Statements go to a file as PDF only
        {3, true, false, true, false, false},  {5, true, false, true, false, false},
        {14, true, false, true, false, false}, {2, true, false, false, false, false},
        {4, true, false, false, false, false}, {12, true, false, false, false, false},
        {37, true, false, false, false, false}, {31, true, true, true, true, true},
        {34, true, true, true, true, true},    {35, true, true, false, false, true},
        {36, true, false, false, false, false}, {41, true, false, false, false, false},
        {66, true, false, false, false, false},
    };
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.report);
        // The name R has no extension, so a PDF report can turn it into R.PDF without a question
        // that would need a scripted answer.
        ToFile(o.report, "R");
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(1, o.report));
        EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestFile);
        logic.UserChoosesDestination(DestFile);
        EXPECT_EQ(logic.DataOrTextRG.ItemEnabled(FmtText), o.text);
        EXPECT_EQ(logic.DataOrTextRG.ItemEnabled(FmtData), o.data);
        EXPECT_EQ(logic.DataOrTextRG.ItemEnabled(FmtPdf), o.pdf);
        EXPECT_EQ(logic.CBEmail.enabled, o.email);
        EXPECT_EQ(logic.CBLabels.enabled, o.labels);
        EXPECT_EQ(logic.CBLabels.checked, o.labels) << "ticked where it is offered";
        EXPECT_EQ(logic.CheckBoxDuplex.visible, o.report == 2);
    }
    StatementPdfBlocked = true;
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(1, 1));
    logic.UserChoosesDestination(DestFile);
    EXPECT_TRUE(logic.DataOrTextRG.ItemEnabled(FmtText)) << "PDF blocked: Statements as text";
    EXPECT_FALSE(logic.DataOrTextRG.ItemEnabled(FmtPdf));
    EXPECT_FALSE(logic.CBEmail.enabled);
}

TEST_F(PrintingChoices, TheLayoutsOfEachReport) {
    Edit(2, [](TPrintRec& r) { r.PrintSize = "D"; });
    Edit(3, [](TPrintRec& r) { r.PrintSize = "D"; });
    struct Case {
        int report;
        std::vector<std::string> layouts;
        int selected;
        const char* code;
        bool bins;
    };
    // Report 2 has a third button for the stored code D, so it opens on index 2 and keeps D.
    // Report 3 has two buttons, so the same D falls back to index 0 and the global code becomes R.
    // Index 1 stands for C in all four reports, which the last check of the loop confirms.
    const Case cases[] = {
        {1, {"10 cpi/6 lpi", "12 cpi/8 lpi"}, 0, "R", true},
        {2, {"Condensed portrait", "Condensed landscape", "10 pitch dot matrix"}, 2, "D", false},
        {3, {"Portrait", "Landscape"}, 0, "R", false},  // "D" has no third button here
        {6, {"Portrait", "Landscape"}, 1, "C", false},
    };
    for (const Case& c : cases) {
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(0, c.report));
        EXPECT_EQ(logic.PrintOrientationRG.items, c.layouts) << c.report;
        EXPECT_EQ(logic.PrintOrientationRG.itemIndex, c.selected) << c.report;
        EXPECT_EQ(PrintSizeCode, std::string_view(c.code)) << c.report;
        EXPECT_EQ(logic.PaperBinGB.visible, c.bins) << c.report;
        logic.UserChoosesOrientation(1);
        EXPECT_EQ(PrintSizeCode, std::string_view("C"));
    }
}

// ---- The answers of OK ---------------------------------------------------------------------------

TEST_F(PrintingChoices, StatementsOnTheScreenArePdfForViewing) {
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(1, 1));
    logic.UserChoosesDestination(DestScreen);
    ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
    EXPECT_EQ(PrintDest, 255);
    EXPECT_TRUE(PrintToPdf);
    EXPECT_EQ(PrintToScreen, 0);
    EXPECT_EQ(PrintFileName, "VIEWING.PDF");
    EXPECT_TRUE(ui->Texts().empty());

    StatementPdfBlocked = true;  // no PDF: the screen file of the report screen
    ASSERT_TRUE(logic.BeginRequest(1, 1));
    logic.UserChoosesDestination(DestScreen);
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_EQ(PrintDest, 100);
    EXPECT_EQ(PrintToScreen, 1);
    EXPECT_FALSE(PrintToPdf);
    EXPECT_EQ(PrintFullName, ScreenFullName);
    EXPECT_EQ(PrintFilePath, DataPath);
    EXPECT_TRUE(fs::FileExists(DataPath + "\\BS" + PrintTimeName.str() + "AB"));
}

// Statements viewed as a PDF never use the screen's temporary file: none is left in the
// data folder, however often they are viewed.
TEST_F(PrintingChoices, StatementsViewedAsPdfLeaveNoFileInTheDataFolder) {
    const auto dataFiles = [&] {
        std::vector<std::string> names;
        for (const fs::FoundFile& f : fs::FindFiles(DataPath + "\\*.*")) names.push_back(f.name);
        return names;
    };
    // The listing is taken after SetUp, so it already holds the settings file; anything added by
    // the three views would make the second listing longer.
    const std::vector<std::string> before = dataFiles();
    for (int view = 0; view < 3; ++view) {
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(1, 1));
        logic.UserChoosesDestination(DestScreen);
        ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
        ASSERT_EQ(PrintFileName, "VIEWING.PDF");
        EXPECT_EQ(PrintTimeName.str(), "") << "no temporary file is named";
    }
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(PrintingChoices, APdfIsAFileOfItsOwnForSomeReportsAndPrintedForTheOthers) {
    // Reports 3, 9 and 14 answer with 100 like a file, reports 1, 31 and 34 with 255 like a
    // printer. Both groups set PrintToPdf, give the full file name and pass on the printer picked
    // in the dialog, so a caller cannot tell a PDF by PrintDest alone.
    const std::pair<int, int> cases[] = {{3, 100}, {9, 100}, {14, 100}, {1, 255}, {31, 255}, {34, 255}};
    for (const auto& [report, dest] : cases) {
        SCOPED_TRACE(report);
        const std::string name = "R" + std::to_string(report);
        ToFile(report, name + ".TXT");
        TPrntDefLogic logic;
        if (report == 1) ui->PushAnswer(ui::mrYes);  // Statements as text get a PDF name when the dialog opens
        ASSERT_TRUE(logic.BeginRequest(1, report));
        logic.UserChoosesDestination(DestFile);
        logic.UserChoosesFormat(FmtPdf);
        EXPECT_EQ(logic.PrintFileNameEB.text, name + ".PDF");
        logic.AvailPrintersCBChange(1);
        if (report >= 31) {
            // The form changes the box and then calls the handler, so the test keeps that order.
            // The handler judges the new state and may take the tick back, as it does for the data
            // format further down.
            logic.CBEmail.checked = true;
            logic.CBEmailClick();
        }
        ui->ClearShown();
        ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
        EXPECT_EQ(PrintDest, dest);
        EXPECT_TRUE(PrintToPdf);
        EXPECT_EQ(PrintFullName, "C:\\REPORTS\\" + name + ".PDF");
        EXPECT_EQ(PrinterName, "Back Office");
        EXPECT_EQ(PrintPrinterIndex, 1);
        EXPECT_EQ(PrintToFileCode, std::string_view("Y"));
        EXPECT_EQ(PrintEmail, report >= 31);
        EXPECT_FALSE(fs::FileExists(PrintFullName)) << "the report program writes the PDF";
        EXPECT_EQ(ReadHostValue("DefPrintToFilePath"), "C:\\REPORTS");
        ui->ClearShown();
    }
}

TEST_F(PrintingChoices, ThePrinterAnswer) {
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestPrinter);
    EXPECT_EQ(logic.AvailPrintersCB.itemIndex, 0);
    logic.AvailPrintersCBChange(1);
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_EQ(PrintDest, 255);
    EXPECT_EQ(PrinterName, "Back Office");
    EXPECT_EQ(PrinterNumCode, std::string_view("10"));
    EXPECT_EQ(PrintSizeCode, std::string_view("R"));
    EXPECT_EQ(PrintPageLen, std::string_view("66"));
    EXPECT_EQ(PrintRptName, std::string_view("Table/Emp/Security"));
    EXPECT_EQ(PrintToFileCode, std::string_view("N"));
    EXPECT_EQ(PrintFullName, "");

    // The next request shows the printer chosen last when the stored one is not installed.
    Edit(PrinterRecordNum(36), [](TPrintRec& r) { r.DirPath = "Gone Printer"; });
    // The printer record now names a printer that is not in the list. The selection falls back on
    // Back Office, picked in the request before, and not on the first printer of the list.
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_EQ(logic.AvailPrintersCB.itemIndex, 1);
}

TEST_F(PrintingChoices, APrinterNameCutToItsFieldStillFindsItsPrinter) {
    // The printer record keeps 40 characters, so the last three are lost in the file. The stored
    // part has to be matched with the start of a listed name, and the answer must carry the full
    // name, because the shortened one belongs to no printer.
    const std::string longName = "Kanzlei Farblaser zweiter Stock Nordfluegel";  // 43 characters
    print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", longName});
    Edit(PrinterRecordNum(36), [&](TPrintRec& r) { r.DirPath = longName.substr(0, 40); });
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_EQ(logic.AvailPrintersCB.itemIndex, 1);
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_EQ(PrinterName, longName);
}

TEST_F(PrintingChoices, PostingAndUnpostingTrails) {
    PrintUnpostMode = true;
    PrintPostingTrail = 0;
    TPrntDefLogic logic;
    // The request is opened twice on the same object because the addition to the caption must not
    // pile up. The posting request after it also has to clear Unpost.txt, which this one leaves in
    // PrintFileName.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(logic.BeginRequest(0, 41));
        EXPECT_EQ(logic.Caption, "Printing Choices (Unposting)");
    }
    EXPECT_EQ(PrintRptName, std::string_view("Unpost from History"));
    EXPECT_EQ(PrintFileName, "Unpost.txt");
    PrintUnpostMode = false;
    PrintPostingTrail = 1;
    ASSERT_TRUE(logic.BeginRequest(0, 41));
    EXPECT_EQ(logic.Caption, "Printing Choices (Posting)");
    EXPECT_EQ(PrintRptName, std::string_view("Post to History"));
    EXPECT_EQ(PrintFileName, "");
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_EQ(logic.Caption, "Printing Choices");
}

TEST_F(PrintingChoices, NoAnswerUnlessOkSaysOne) {
    ToFile(36, "LIST.TXT");
    // Three ways to leave without an answer. Choosing File has already set PrintDest to 100, so
    // each ending has to bring it back to 0. OK on Exit still returns true, because the dialog may
    // close; the 0 is what says that nothing was chosen.
    const std::function<void(TPrntDefLogic&)> endings[] = {
        [](TPrntDefLogic& l) { l.CancelBBClick(); },
        [](TPrntDefLogic& l) { l.FrameClose(); },
        [](TPrntDefLogic& l) {
            l.UserChoosesDestination(DestExit);
            ASSERT_TRUE(l.OKBBClick());
        },
    };
    for (const auto& end : endings) {
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(0, 36));
        logic.UserChoosesDestination(DestFile);
        EXPECT_EQ(PrintDest, 100) << "File chosen";
        end(logic);
        EXPECT_EQ(PrintDest, 0);
        EXPECT_EQ(PrintToScreen, 0);
    }
    EXPECT_EQ(PrinterName, "");
    EXPECT_EQ(PrintSizeCode, std::string_view(""));
    EXPECT_FALSE(fs::FileExists("C:\\REPORTS\\LIST.TXT"));
}

TEST_F(PrintingChoices, ARequiredFileOffersNeitherPrinterNorScreen) {
    // Code R takes the printer and the screen away, and a click on a disabled choice leaves the
    // selection where it was. Report 37 has no such code, so opening it on the same object must
    // enable both again; a state left over from report 36 would show here.
    ToFile(36, "LIST.TXT", "R");
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_FALSE(logic.PrinterFileScreenRG.ItemEnabled(DestPrinter));
    EXPECT_FALSE(logic.PrinterFileScreenRG.ItemEnabled(DestScreen));
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestFile);
    logic.UserChoosesDestination(DestScreen);
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestFile) << "a disabled choice cannot be made";
    ASSERT_TRUE(logic.BeginRequest(0, 37));
    EXPECT_TRUE(logic.PrinterFileScreenRG.ItemEnabled(DestPrinter));
    EXPECT_TRUE(logic.PrinterFileScreenRG.ItemEnabled(DestScreen));
}

TEST_F(PrintingChoices, SomeReportsCannotGoToTheScreen) {
    // For these reports a click on Screen is answered at once with a message and moved to File,
    // not held back until OK. The texts are cleared after opening so that the click's own message
    // is compared alone.
    for (int report : {38, 39, 40, 41, 43, 44, 63}) {
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(0, report));
        ui->ClearShown();
        logic.UserChoosesDestination(DestScreen);
        EXPECT_EQ(ui->Texts(), Texts{"Unable to print this report to the screen."}) << report;
        EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestFile) << report;
    }
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    ui->ClearShown();
    logic.UserChoosesDestination(DestScreen);
    EXPECT_TRUE(ui->Texts().empty());
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_EQ(PrintToScreen, 1);
    EXPECT_EQ(PrintDest, 100);
    EXPECT_EQ(PrintFullName, ScreenFullName);
    // The name has eight characters: TB for report 36, the four of the time name, and AB for the
    // workstation.
    const std::string screenFile = DataPath + "\\TB" + PrintTimeName.str() + "AB";
    ASSERT_EQ(PrintTimeName.str().size(), 4u);
    EXPECT_EQ(Host(screenFile), "") << "an empty file waits for the report";
}

// ---- The existing-file group ---------------------------------------------------------------------

TEST_F(PrintingChoices, AnExistingTextFileIsDeletedAppendedOrReplacedByAnother) {
    struct Case {
        const char* name;
        int choice;
        std::function<void(TPrntDefLogic&)> before;
        int dest;
        std::string list;  // LIST.TXT afterwards
        std::string full;
    };
    // LIST.TXT starts with one line in each case. Delete leaves the file in place but empty,
    // append keeps the line, and the other choices do not touch it; printer and exit also clear
    // PrintFullName. The last row shows that picking Exit decides nothing before OK: Delete picked
    // after it is what counts.
    const Case cases[] = {
        {"delete", ExDelete, nullptr, 100, "", "C:\\REPORTS\\LIST.TXT"},
        {"append", ExAppend, nullptr, 100, "old\r\n", "C:\\REPORTS\\LIST.TXT"},
        {"new name", ExChange, [](TPrntDefLogic& l) { l.PrintFileNameEBChange("NEW.TXT"); }, 100, "old\r\n",
         "C:\\REPORTS\\NEW.TXT"},
        {"printer", ExPrinter, nullptr, 255, "old\r\n", ""},
        {"exit", ExExit, nullptr, 0, "old\r\n", ""},
        {"exit, then delete", ExDelete, [](TPrntDefLogic& l) { l.UserChoosesExisting(ExExit); }, 100, "",
         "C:\\REPORTS\\LIST.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so each puts it back first: an earlier case may have emptied
        // LIST.TXT or created NEW.TXT.
        ToFile(36, "LIST.TXT");
        ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\LIST.TXT", "old\r\n"));
        fs::DeleteFile("C:\\REPORTS\\NEW.TXT");
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(0, 36));
        ui->ClearShown();
        // OK takes two steps here. The first click finds the file, shows the question in place of
        // the destination group and returns false; the second carries out the choice. Meanwhile
        // the name and folder are locked, so the question goes on referring to the file that was
        // found, and Delete is selected beforehand.
        EXPECT_FALSE(logic.OKBBClick()) << "the file is there: the question comes first";
        EXPECT_TRUE(logic.DelAppPrintFileExitRG.visible);
        EXPECT_FALSE(logic.PrinterFileScreenRG.visible);
        EXPECT_EQ(logic.DelAppPrintFileExitRG.itemIndex, ExDelete);
        EXPECT_FALSE(logic.PrintFileNameEB.enabled);
        EXPECT_FALSE(logic.PrintFilePathDLB.enabled);
        if (c.before) c.before(logic);
        logic.UserChoosesExisting(c.choice);
        // The name is entered after the choice, as a user would do it: the check above found the
        // name box disabled while the question was first shown.
        if (c.choice == ExChange) logic.PrintFileNameEBChange("NEW.TXT");
        ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
        EXPECT_EQ(PrintDest, c.dest);
        EXPECT_EQ(Host("C:\\REPORTS\\LIST.TXT"), c.list);
        EXPECT_EQ(PrintFullName, c.full);
        if (c.choice == ExChange) {
            EXPECT_EQ(Host("C:\\REPORTS\\NEW.TXT"), "");
        }
        EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
    }
}

TEST_F(PrintingChoices, ANewNameThatIsTakenTooAsksAgain) {
    ToFile(36, "LIST.TXT");
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\LIST.TXT", "one"));
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\OTHER.TXT", "two"));
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_FALSE(logic.OKBBClick());
    logic.UserChoosesExisting(ExChange);
    EXPECT_EQ(logic.PrintFileNameEB.text, "LIST.TXT");
    // OTHER.TXT exists as well, so the new name leads back to the question instead of an answer.
    // Until a choice is confirmed neither file may change, which the two reads at the end verify.
    logic.PrintFileNameEBChange("OTHER.TXT");
    EXPECT_FALSE(logic.OKBBClick());
    EXPECT_TRUE(logic.DelAppPrintFileExitRG.visible);
    EXPECT_EQ(Host("C:\\REPORTS\\OTHER.TXT"), "two");
    EXPECT_EQ(Host("C:\\REPORTS\\LIST.TXT"), "one");
}

TEST_F(PrintingChoices, AnExistingPdfIsReplacedNeverAppended) {
    ToFile(3, "AGING.PDF", "P");
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\AGING.PDF", "%PDF old"));
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\TAKEN.PDF", "%PDF taken"));
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 3));
    EXPECT_EQ(logic.DataOrTextRG.itemIndex, FmtPdf);
    EXPECT_FALSE(logic.OKBBClick());
    ASSERT_TRUE(logic.DelAppPrintFileExitRG.visible);
    ui->ClearShown();
    // A text file could be continued here, a PDF cannot: the click is answered with a message and
    // the selection goes back to Delete, so a following OK would replace the file.
    logic.UserChoosesExisting(ExAppend);
    EXPECT_EQ(ui->Texts(), Texts{"The 'Append' option is not available when creating a report in PDF format."});
    EXPECT_EQ(logic.DelAppPrintFileExitRG.itemIndex, ExDelete);

    // A new name: a PDF of this report is still a file of its own, and a taken name is asked about.
    logic.UserChoosesExisting(ExChange);
    logic.PrintFileNameEBChange("TAKEN.PDF");
    EXPECT_FALSE(logic.OKBBClick());
    EXPECT_EQ(Host("C:\\REPORTS\\TAKEN.PDF"), "%PDF taken");
    // TAKEN.PDF has opened the question anew, so the choice of a new name is made again before the
    // next one is entered.
    logic.UserChoosesExisting(ExChange);
    logic.PrintFileNameEBChange("FRESH.PDF");
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_EQ(PrintDest, 100);
    EXPECT_EQ(PrintFullName, "C:\\REPORTS\\FRESH.PDF");

    // The stored record still names AGING.PDF, so a new request meets the same question. For a
    // PDF, Delete removes the file and puts no empty one in its place, unlike for text. The
    // printer is changed while the question is open and must still reach the answer.
    ASSERT_TRUE(logic.BeginRequest(0, 3));
    EXPECT_FALSE(logic.OKBBClick());
    logic.AvailPrintersCBChange(1);
    logic.UserChoosesExisting(ExDelete);
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_FALSE(fs::FileExists("C:\\REPORTS\\AGING.PDF"));
    EXPECT_TRUE(PrintToPdf);
    EXPECT_EQ(PrintDest, 100);
    EXPECT_EQ(PrinterName, "Back Office") << "the printer chosen in the dialog";
}

// ---- Without printers, with bins beyond the list ---------------------------------------------------

TEST_F(PrintingChoices, WithoutAnyPrinterNothingReadsPastTheList) {
    print::SetPrinterListForTest(std::vector<std::string>{});
    TPrntDefLogic logic;
    // Opening succeeds even without printers and only printing is refused, so the message comes
    // once when the dialog opens and once more at OK. Each selection, bin position and bin number
    // checked here must be -1, the value for none, so that it is not taken for an index into an
    // empty list.
    ASSERT_TRUE(logic.BeginRequest(0, 1));
    EXPECT_EQ(ui->Texts(), Texts{kNoPrinters});
    EXPECT_TRUE(logic.AvailPrintersCB.items.empty());
    EXPECT_EQ(logic.AvailPrintersCB.itemIndex, -1);
    EXPECT_TRUE(logic.PaperBinFirstPageCB.items.empty());
    EXPECT_EQ(logic.PaperBinFirstPageCB.itemIndex, -1);
    EXPECT_EQ(FirstPageBin[BinListPos], -1);
    EXPECT_EQ(OtherPagesBin[BinNumberPos], -1);
    EXPECT_FALSE(logic.OKBBClick()) << "no printer to print on";
    EXPECT_EQ(ui->Texts(), (Texts{kNoPrinters, kNoPrinters})) << "and OK says so";

    // The existing file's group offers the printer too: refused the same way.
    ToFile(36, "LIST.TXT");
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\LIST.TXT", "old\r\n"));
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_FALSE(logic.OKBBClick());
    ASSERT_TRUE(logic.DelAppPrintFileExitRG.visible);
    ui->ClearShown();
    // The refusal leaves the question on the screen. The user can still pick Delete, Append or
    // another name, so the request is not lost.
    logic.UserChoosesExisting(ExPrinter);
    EXPECT_FALSE(logic.OKBBClick());
    EXPECT_EQ(ui->Texts(), Texts{kNoPrinters});
    EXPECT_TRUE(logic.DelAppPrintFileExitRG.visible) << "the choice stays open";

    // No printer record either: nothing to offer in its place, and nothing asked.
    Remove(PrintReportKey(PrinterRecordNum(36)));
    ui->ClearShown();
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_EQ(PrinterName, "");
    EXPECT_TRUE(ui->Texts().empty());

    // The defaults are fixed values that do not follow the report: the name is Statements although
    // report 36 was asked for. With an empty printer list the printer name stays empty too.
    logic.GetDefaults();
    EXPECT_EQ(PrinterName, "");
    EXPECT_TRUE(PrintDefaultsInUse);
    EXPECT_EQ(PrintSizeCode, std::string_view("C"));
    EXPECT_EQ(PrintPageLen, std::string_view("66"));
    EXPECT_EQ(PrintRptName, std::string_view("Statements"));
}

// Most Linux workstations have no printer; a PDF is written to its file all the same,
// new or in place of the file there, and names no printer.
TEST_F(PrintingChoices, WithoutAnyPrinterAPdfGoesToItsFile) {
    print::SetPrinterListForTest(std::vector<std::string>{});
    struct Case {
        int report, dest;
        bool existing;
    };
    // The destinations are the same as with printers: 100 for reports 3 and 14, 255 for 1, 31 and
    // 34. Rows with an existing file need two clicks on OK, one that raises the question and one
    // that confirms Delete. The stored code P comes back as Y, so PrintToPdf is what marks the
    // answer as a PDF.
    const Case cases[] = {{3, 100, false}, {14, 100, true}, {1, 255, false}, {31, 255, false}, {34, 255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string name = "R" + std::to_string(c.report) + ".PDF";
        ToFile(c.report, name, "P");
        if (c.existing) {
            ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\" + name, "%PDF old"));
        }
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(1, c.report));
        logic.UserChoosesDestination(DestFile);
        logic.UserChoosesFormat(FmtPdf);
        EXPECT_TRUE(logic.AvailPrintersCB.items.empty());
        ui->ClearShown();
        if (c.existing) {
            EXPECT_FALSE(logic.OKBBClick());
            ASSERT_TRUE(logic.DelAppPrintFileExitRG.visible);
            logic.UserChoosesExisting(ExDelete);
        }
        ASSERT_TRUE(logic.OKBBClick()) << "a PDF needs no printer";
        EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
        EXPECT_EQ(PrintDest, c.dest);
        EXPECT_TRUE(PrintToPdf);
        EXPECT_EQ(PrintFullName, "C:\\REPORTS\\" + name);
        EXPECT_EQ(PrinterName, "") << "not the stored printer, which is not there";
        EXPECT_EQ(PrintToFileCode, std::string_view("Y"));
        EXPECT_FALSE(fs::FileExists(PrintFullName)) << "the report program writes the PDF";
    }
}

TEST_F(PrintingChoices, StatementsBinsGoToTheirStoredPlaceWithinTheList) {
    struct Case {
        const char* first;
        const char* other;
        const char* free;
        int firstIndex, otherIndex;
        std::array<int, 3> firstBin, otherBin;
    };
    // Front Desk's bins: "Manual     [1]", "Tray 1     [2]".
    const Case cases[] = {
        {"1", "0", "", 1, 0, {0, 1, 2}, {0, 0, 1}},
        {"7", "0", "", 1, 0, {0, 1, 2}, {0, 0, 1}},      // beyond the list: its last entry
        {"-", "-", "2   1   ", 1, 0, {0, 1, 2}, {0, 0, 1}},  // known by the number only
        {" ", "x", "", 0, 0, {0, -1, 1}, {0, -1, 1}},    // none stored: the first, left unset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.other);
        Edit(1, [&](TPrintRec& r) {
            r.PaperBinFirstPage = c.first;
            r.PaperBinOtherPages = c.other;
            r.Free = c.free;
        });
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.BeginRequest(0, 1));
        EXPECT_EQ(logic.PaperBinFirstPageCB.items, (Texts{"Manual     [1]", "Tray 1     [2]"}));
        EXPECT_EQ(logic.PaperBinFirstPageCB.itemIndex, c.firstIndex);
        EXPECT_EQ(logic.PaperBinOtherPagesCB.itemIndex, c.otherIndex);
        EXPECT_EQ(FirstPageBin[BinListPos], c.firstBin[1]);
        EXPECT_EQ(FirstPageBin[BinNumberPos], c.firstBin[2]);
        EXPECT_EQ(OtherPagesBin[BinListPos], c.otherBin[1]);
        EXPECT_EQ(OtherPagesBin[BinNumberPos], c.otherBin[2]);
    }
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 1));
    logic.PaperBinOtherPagesCBChange(1);
    EXPECT_EQ(OtherPagesBin[BinListPos], 1);
    EXPECT_EQ(OtherPagesBin[BinNumberPos], 2);
    // Another printer has other bins, so the list is filled anew. The first entry is shown, but
    // the choice made for the old printer is dropped: position and number go to -1, because index
    // 1 would lie beyond the single bin of Back Office.
    logic.AvailPrintersCBChange(1);
    EXPECT_EQ(logic.PaperBinFirstPageCB.items, Texts{"Main     [1]"});
    EXPECT_EQ(logic.PaperBinFirstPageCB.itemIndex, 0);
    EXPECT_EQ(OtherPagesBin[BinListPos], -1);
    EXPECT_EQ(OtherPagesBin[BinNumberPos], -1);
    // The number comes from the last pair of brackets, so brackets inside a bin's name do not
    // disturb it. Without brackets, or with something other than a number in them, the result is
    // 0.
    EXPECT_EQ(TPrntDefLogic::GetBinNumber("Tray [A]     [12]"), 12);
    EXPECT_EQ(TPrntDefLogic::GetBinNumber("No brackets"), 0);
    EXPECT_EQ(TPrntDefLogic::GetBinNumber("Odd     [x]"), 0);
}

TEST_F(PrintingChoices, BinsThatCannotBeReadAreToldAndMayEndTheRequest) {
    // An empty optional stands for a failed query. The failure is told first, then comes the
    // question: Yes opens the dialog with an empty bin list, No throws ESilentAbort out of
    // BeginRequest. A caller therefore has to expect an exception as well as false.
    print::SetInputSlotsForTest(std::map<std::string, std::optional<std::vector<print::InputSlot>>>{
        {"Front Desk", std::nullopt}});
    const std::string failed =
        "Quorvant failed to obtain information from the operationg system about your printer's bins.\r\r"
        "The value of NumCaps is -1." + ContactSuffix;
    {
        TPrntDefLogic logic;
        ui->PushAnswer(ui::mrYes);
        ASSERT_TRUE(logic.BeginRequest(0, 1));
        EXPECT_TRUE(logic.PaperBinFirstPageCB.items.empty());
        EXPECT_EQ(ui->Texts(), (Texts{failed, "Statements may not print correctly.  Do you wish to continue?"}));
    }
    TPrntDefLogic logic;
    ui->PushAnswer(ui::mrNo);
    try {
        logic.BeginRequest(0, 1);
        FAIL() << "the request goes on";
    } catch (const rtl::ESilentAbort& e) {
        EXPECT_EQ(e.message(), "Program terminated by user.");
    }
    EXPECT_EQ(PrintDest, 0);
}

// ---- Stored names and folders -------------------------------------------------------------------------

TEST_F(PrintingChoices, AStoredNameMeetsTheRulesOfATypedOne) {
    struct Case {
        const char* stored;
        std::string name;  // PrintFileName after reading
        std::string full;
    };
    const Case cases[] = {
        {"GOOD.TXT", "GOOD.TXT", "C:\\REPORTS\\GOOD.TXT"},
        {"..\\UP.TXT", "", ""},
        {"C:X.TXT", "", ""},
        {"*.TXT", "TB030526", "C:\\REPORTS\\TB030526"},
        {"*:", "", ""},  // the pattern's suffix would bring the colon into the name
        {"", "", "C:\\REPORTS\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ToFile(36, c.stored);
        // GetPrintTBInfo is called directly here and finds its report in CurRptNum, while
        // BeginRequest is given the number. A refused name leaves both globals empty, but an empty
        // stored name keeps the folder in PrintFullName. A pattern is expanded at once: *.TXT
        // becomes TB for report 36 and 030526 for the SysDate set by the fixture.
        CurRptNum = 36;
        TPrntDefLogic logic;
        ASSERT_TRUE(logic.GetPrintTBInfo());
        EXPECT_EQ(PrintFileName, c.name);
        EXPECT_EQ(PrintFullName, c.full);
        EXPECT_TRUE(ui->Texts().empty()) << "read without a word";
    }
    // The dialog says why the stored name is not used.
    ToFile(36, "..\\UP.TXT");
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_EQ(ui->Texts(), Texts{"The print-to-file name,  ..\\UP.TXT,  is not valid.\r" + kRefusedTail});
    EXPECT_EQ(logic.PrintFileNameEB.text, "");
}

TEST_F(PrintingChoices, AMissingFolderIsMadeOrReplacedByOneThatOkAccepts) {
    // The data folder sits at the root of C:, so C:\ is refused too.
    DataFolders({DataPath, "C:\\"});
    Edit(36, [](TPrintRec& r) {
        r.PrntToFile = "Y";
        r.DirPath = "C:\\GONE\\SUB";
        r.FileName = "LIST.TXT";
    });
    const std::string question = "The directory listed in the Report Setup screen does not exist.\rC:\\GONE\\SUB\r\r"
                                 "Do you want to create it?";
    {
        TPrntDefLogic logic;
        // After a No the logic picks another folder by itself. It has to be one that OK will take,
        // or the user would be refused for a folder never chosen; this is why the root of C: is
        // listed as a data folder here.
        ui->PushAnswer(ui::mrNo);
        ASSERT_TRUE(logic.BeginRequest(0, 36));
        EXPECT_EQ(ui->Texts(), Texts{question});
        EXPECT_NE(logic.Folder, "C:\\");
        EXPECT_NE(logic.Folder, DataPath);
        EXPECT_TRUE(logic.IsFolderAccepted(logic.Folder)) << logic.Folder;
        ui->ClearShown();
        ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
        EXPECT_EQ(PrintFilePath, logic.Folder);
        EXPECT_TRUE(fs::FileExists(PrintFullName));
        fs::DeleteFile(PrintFullName);
    }
    TPrntDefLogic logic;
    ui->ClearShown();
    // The same stored folder is met again, since the No changed nothing in the settings file. Yes
    // has to make two levels, GONE and SUB below it.
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    EXPECT_TRUE(fs::DirectoryExists("C:\\GONE\\SUB"));
    EXPECT_EQ(logic.Folder, "C:\\GONE\\SUB");
}

TEST_F(PrintingChoices, TheProgramAndDataFoldersAreRefusedForPrintFiles) {
    DataFolders({DataPath, "C:\\"});
    const std::string refused = "Please do NOT use the Quorvant Program directory\r    " + PgmPath +
                                "\r\ror ANY Quorvant Data directory for reports.\r\rPlease choose another path.";
    ToFile(36, "LIST.TXT");
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    // The third entry is the data folder again, in lower case and with a backslash at the end, so
    // the comparison must ignore both differences. The last is refused because DataFolders has
    // named it above.
    for (const std::string& folder : {PgmPath, DataPath, std::string("c:\\qvdata\\"), std::string("C:\\")}) {
        SCOPED_TRACE(folder);
        logic.PrintFilePathDLBChange(folder);
        ui->ClearShown();
        EXPECT_FALSE(logic.OKBBClick());
        EXPECT_EQ(ui->Texts(), Texts{refused});
    }
    // The folder reached through another drive letter is the same folder.
    ASSERT_TRUE(fs::MapDrive('Q', machine.HostPath(DataPath)));
    logic.PrintFilePathDLBChange("Q:\\");
    ui->ClearShown();
    EXPECT_FALSE(logic.OKBBClick());
    EXPECT_EQ(ui->Texts(), Texts{refused});

    // Leaving the tree on a refused folder brings it back to one that is accepted.
    logic.PrintFilePathDLBChange(DataPath);
    ui->ClearShown();
    // The argument names the control that is to get the focus. On the way to Cancel the folder is
    // not judged, so the user can leave the dialog. On the way to OK it is refused, the focus is
    // asked back to the tree and the folder is exchanged for an accepted one, which is why the
    // next OK succeeds.
    EXPECT_TRUE(logic.PrintFilePathDLBExit("CancelBB"));
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_FALSE(logic.PrintFilePathDLBExit("OKBB"));
    EXPECT_EQ(ui->Texts(), Texts{refused});
    EXPECT_EQ(logic.FocusRequest, "PrintFilePathDLB");
    EXPECT_TRUE(logic.IsFolderAccepted(logic.Folder)) << logic.Folder;
    ui->ClearShown();
    ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
    EXPECT_EQ(PrintFullName, DoPrintPathFileName(logic.Folder, "LIST.TXT"));
}

// ---- When the settings cannot be read ---------------------------------------------------------------------

TEST_F(PrintingChoices, AMissingSettingsFileOffersTheDefaults) {
    fs::DeleteFile(PrintWsidFileName());
    const std::string question = "The PRINTAB.LC file is missing.\rDo you want to use the default settings?";
    TPrntDefLogic logic;
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(logic.BeginRequest(0, 3));
    EXPECT_EQ(PrintDest, 0);
    EXPECT_EQ(ui->Texts(), Texts{question});
    EXPECT_FALSE(fs::FileExists(PrintWsidFileName()));

    ui->ClearShown();
    // Yes makes the file from the template, but this request still runs on the fixed defaults: the
    // name is Statements although report 3 was asked for, with the first printer and the second
    // layout.
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(logic.BeginRequest(0, 3));
    EXPECT_TRUE(fs::FileExists(PrintWsidFileName())) << "made from the template";
    EXPECT_TRUE(PrintDefaultsInUse);
    EXPECT_EQ(PrintRptName, std::string_view("Statements"));
    EXPECT_EQ(PrinterName, "Front Desk");
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestPrinter);
    EXPECT_EQ(logic.PrintOrientationRG.itemIndex, 1);
}

TEST_F(PrintingChoices, ADamagedSettingsFileOffersTheDefaults) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string question;
    };
    const Case cases[] = {
        {"no settings record", [this] { Remove(PrintReportKey(3)); },
         "The PRINTAB.LC  file is damaged or incomplete - can't find report number 3 .\rDo you want to use the "
         "default settings for printing?"},
        {"not a data file", [] { fs::WriteFileAtomic(PrintWsidFileName(), "not a data file at all"); },
         "The C:\\QVDATA\\PRINTAB.LC file cannot be opened.\rDo you want to use the default settings?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // The damage is done once and met twice, since a No does not repair the file.
        // PrintDefaultsInUse must be false after a No in the second case too, where the Yes of the
        // first has just left it true, so each request has to clear it.
        for (ui::ModalResult answer : {ui::mrNo, ui::mrYes}) {
            ui->ClearShown();
            ui->PushAnswer(answer);
            TPrntDefLogic logic;
            EXPECT_EQ(logic.BeginRequest(0, 3), answer == ui::mrYes);
            EXPECT_EQ(ui->Texts(), Texts{c.question});
            EXPECT_EQ(PrintDefaultsInUse, answer == ui::mrYes);
        }
    }
}

TEST_F(PrintingChoices, AMissingPrinterRecordOffersTheFirstPrinter) {
    Remove(PrintReportKey(PrinterRecordNum(3)));
    const std::string question =
        "The PRINTAB.LC  file is damaged or incomplete - can't find default printer name.\rDo you want to use the "
        "Front Desk printer?";
    TPrntDefLogic logic;
    // Here a No gives up the whole request, while a Yes replaces the printer only and keeps the
    // stored settings, so PrintDefaultsInUse stays false. The texts are not cleared in between,
    // hence the question twice in the list.
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(logic.BeginRequest(0, 3));
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(logic.BeginRequest(0, 3));
    EXPECT_EQ(ui->Texts(), (Texts{question, question}));
    EXPECT_EQ(PrinterName, "Front Desk");
    EXPECT_FALSE(PrintDefaultsInUse) << "only the printer was missing";
}

// ---- Report stacks ---------------------------------------------------------------------------------------

TEST_F(PrintingChoices, AStackRequestReopensTheAnswerStanding) {
    TPrntDefLogic logic;
    // The globals are filled by hand as an earlier answer would leave them. A request of kind 2
    // opens from them instead of the stored record: 100 selects File, printer index 1 selects Back
    // Office, and C selects the second layout.
    PrintDest = 100;
    PrintFilePath = "C:\\REPORTS";
    PrintFileName = "AGING.TXT";
    PrintPrinterIndex = 1;
    PrintSizeCode = "C";
    ASSERT_TRUE(logic.BeginRequest(2, 3));
    EXPECT_TRUE(PrintStackRequest);
    EXPECT_EQ(PrintMode, 1);
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestFile);
    EXPECT_EQ(logic.PrintFileNameEB.text, "AGING.TXT");
    EXPECT_EQ(logic.Folder, "C:\\REPORTS");
    EXPECT_EQ(logic.AvailPrintersCB.itemIndex, 1);
    EXPECT_EQ(logic.PrintOrientationRG.itemIndex, 1);

    PrintDest = 255;
    ASSERT_TRUE(logic.BeginRequest(2, 3));
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestPrinter);
    EXPECT_FALSE(logic.PrintFileNameEB.enabled);

    PrintDest = 100;
    PrintToScreen = 1;
    ASSERT_TRUE(logic.BeginRequest(2, 41));
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestFile) << "the trail cannot be shown on the screen";
    // Both values are set again so that this request does not depend on what the one for report 41
    // left behind.
    PrintDest = 100;
    PrintToScreen = 1;
    ASSERT_TRUE(logic.BeginRequest(2, 36));
    EXPECT_EQ(logic.PrinterFileScreenRG.itemIndex, DestScreen);
    ASSERT_TRUE(logic.OKBBClick());
    EXPECT_EQ(PrintToScreen, 1);
    EXPECT_EQ(PrintFullName, ScreenFullName);
    EXPECT_TRUE(fs::FindFiles(DataPath + "\\TB*").empty()) << "a stack's screen file is the stack's to make";
}

TEST_F(PrintingChoices, AFreshStackRequestNamesTheFileByItsPattern) {
    ToFile(36, "LIST.TXT");
    TPrntDefLogic logic;
    // No answer stands yet, so the stored record supplies the folder but not the name: LIST.TXT
    // gives way to *, and the name box is locked while the folder can still be changed. At OK the
    // pattern becomes the prefix TB and the date 030526.
    ASSERT_TRUE(logic.BeginRequest(2, 36));
    EXPECT_EQ(logic.PrintFileNameEB.text, "*");
    EXPECT_FALSE(logic.PrintFileNameEB.enabled);
    EXPECT_TRUE(logic.PrintFilePathDLB.enabled);
    EXPECT_EQ(logic.PrintFileL, "C:\\REPORTS\\*+");
    ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
    EXPECT_EQ(PrintFileName, "TB030526");
    EXPECT_EQ(PrintFullName, "C:\\REPORTS\\TB030526");
    EXPECT_TRUE(fs::FileExists(PrintFullName));
}

// ---- Controls ---------------------------------------------------------------------------------------------------

TEST_F(PrintingChoices, FormatsEmailAndColumnHeaders) {
    ToFile(31, "CASES.TXT");
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 31));
    logic.UserChoosesDestination(DestFile);
    logic.UserChoosesFormat(FmtData);
    EXPECT_EQ(PrintToFileCode, std::string_view("D"));
    EXPECT_TRUE(logic.CBLabels.checked);
    // E-mail does not go with data, and labels go with nothing else. A tick that does not fit is
    // taken back by the handler with a message. Changing the format moves the Labels box without a
    // message: ticked on Data, cleared on Text.
    logic.CBEmail.checked = true;
    logic.CBEmailClick();
    EXPECT_FALSE(logic.CBEmail.checked);
    logic.UserChoosesFormat(FmtText);
    EXPECT_FALSE(logic.CBLabels.checked);
    logic.CBLabels.checked = true;
    logic.CBLabelsClick();
    EXPECT_FALSE(logic.CBLabels.checked);
    EXPECT_EQ(ui->Texts(), (Texts{"The Email option is only available for text or PDF format.",
                                  "The Labels option is only available for data format."}));
    // The extension follows the format in both directions, and so does the printer list, which is
    // open for a PDF and closed for plain text.
    logic.UserChoosesFormat(FmtPdf);
    EXPECT_EQ(logic.PrintFileNameEB.text, "CASES.PDF");
    EXPECT_TRUE(logic.AvailPrintersCB.enabled);
    logic.UserChoosesFormat(FmtText);
    EXPECT_EQ(logic.PrintFileNameEB.text, "CASES.TXT");
    EXPECT_FALSE(logic.AvailPrintersCB.enabled);
    logic.UserChoosesFormat(FmtData);
    logic.CBLabels.checked = true;
    ui->ClearShown();
    ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
    EXPECT_TRUE(PrintColumnHeaders);
    EXPECT_EQ(PrintToFileCode, std::string_view("D"));
    EXPECT_FALSE(PrintEmail);
}

TEST_F(PrintingChoices, AFileWithoutAFormatIsAskedFor) {
    Edit(31, [](TPrintRec& r) {
        // Code R demands a file but leaves the format open. Report 31 offers three, so none is
        // selected and OK has to ask. Report 2 offers text alone, so OK takes it even after
        // SelectFormat(-1) has cleared the selection.
        r.PrntToFile = "R";
        r.DirPath = "C:\\REPORTS";
        r.FileName = "CASES.TXT";
    });
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 31));
    EXPECT_EQ(logic.DataOrTextRG.itemIndex, -1);
    EXPECT_FALSE(logic.OKBBClick());
    EXPECT_EQ(ui->Texts(), Texts{"Please choose Text, Data or PDF format."});
    EXPECT_EQ(logic.FocusRequest, "DataOrTextRG");

    // A single format offered is taken.
    ToFile(2, "PREBILL.TXT", "R");
    ui->ClearShown();
    ASSERT_TRUE(logic.BeginRequest(0, 2));
    logic.SelectFormat(-1);
    ASSERT_TRUE(logic.OKBBClick()) << ::testing::PrintToString(ui->Texts());
    EXPECT_EQ(logic.DataOrTextRG.itemIndex, FmtText);
    EXPECT_EQ(PrintToFileCode, std::string_view("Y"));
}

TEST_F(PrintingChoices, LeavingTheNameBox) {
    ToFile(36, "LIST.TXT");
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    // The name has 11 characters where 8 are allowed, so the box keeps the focus. Leaving it is
    // also the moment a pattern turns into a name: *LOG becomes TB030526.LOG, and the label shows
    // it with its folder. Single keys are judged earlier, as they are typed, and there * must
    // pass.
    logic.PrintFileNameEBChange("TOOLONGNAME");
    EXPECT_FALSE(logic.PrintFileNameEBExit());
    EXPECT_EQ(ui->Texts(), Texts{"File name is too long!"});
    EXPECT_EQ(logic.FocusRequest, "PrintFileNameEB");
    logic.PrintFileNameEBChange("*LOG");
    EXPECT_TRUE(logic.PrintFileNameEBExit());
    EXPECT_EQ(logic.PrintFileNameEB.text, "TB030526.LOG");
    EXPECT_EQ(logic.PrintFileL, "C:\\REPORTS\\TB030526.LOG");
    ui->ClearShown();
    EXPECT_FALSE(logic.PrintFileNameEBKeyPress(':'));
    EXPECT_TRUE(logic.PrintFileNameEBKeyPress('*'));
    EXPECT_EQ(ui->Texts(), Texts{RefusedNameKeyMsg});
}

TEST_F(PrintingChoices, TheDebugKeyOfStatements) {
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 3));
    EXPECT_FALSE(logic.DebugKeyPress()) << "only Statements take it";
    ASSERT_TRUE(logic.BeginRequest(0, 1));
    // The return value says whether the key was taken, not how the question was answered: Yes and
    // No both give true. The answer goes to PrintDebugRun, which a new BeginRequest leaves alone,
    // so it holds until the key is used again.
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(logic.DebugKeyPress());
    EXPECT_TRUE(PrintDebugRun);
    ASSERT_TRUE(logic.BeginRequest(0, 1));
    EXPECT_TRUE(PrintDebugRun) << "kept for later requests";
    ui->PushAnswer(ui::mrNo);
    EXPECT_TRUE(logic.DebugKeyPress());
    EXPECT_FALSE(PrintDebugRun);
    EXPECT_EQ(ui->Texts(), (Texts{"Run with debugging on?", "Run with debugging on?"}));
}

TEST_F(PrintingChoices, ADriveThatIsNotThereIsNotReady) {
    TPrntDefLogic logic;
    ASSERT_TRUE(logic.BeginRequest(0, 36));
    // K: is added by hand to have an entry with no drive behind it; as the newest entry it has the
    // last index. The place of C: is not fixed, so it is looked up below. Choosing a drive that is
    // there moves the folder to its root.
    logic.DriveComboBox1.items.push_back("K:");
    EXPECT_FALSE(logic.DriveComboBox1Click(static_cast<int>(logic.DriveComboBox1.items.size()) - 1));
    EXPECT_EQ(ui->Texts(), Texts{"Drive K: is not ready."});
    const auto c = std::find(logic.DriveComboBox1.items.begin(), logic.DriveComboBox1.items.end(), "C:");
    ASSERT_NE(c, logic.DriveComboBox1.items.end());
    EXPECT_TRUE(logic.DriveComboBox1Click(static_cast<int>(c - logic.DriveComboBox1.items.begin())));
    EXPECT_EQ(logic.Folder, "C:\\");
}

// Workstations running as other users of the data folder's group write these files too.
TEST_F(PrintingChoices, NewPrintFilesTakeWhatTheUmaskLeavesOf0666) {
    // 0666 without the bit 002 gives 0664, so the group keeps its right to write. Both kinds of
    // new file are checked, the screen file in the data folder and the print file in the report
    // folder. A file that came from a private temporary one with mode 0600 would fail here.
    testsupport::ScopedUmask umask(002);
    TPrntDefLogic screen;
    ASSERT_TRUE(screen.BeginRequest(0, 36));
    screen.UserChoosesDestination(DestScreen);
    ASSERT_TRUE(screen.OKBBClick());
    EXPECT_EQ(testsupport::ModeOf(machine.HostPath(DataPath + "\\TB" + PrintTimeName.str() + "AB")), "0664");

    ToFile(36, "MODE.TXT");
    TPrntDefLogic file;
    ASSERT_TRUE(file.BeginRequest(0, 36));
    ASSERT_TRUE(file.OKBBClick()) << ::testing::PrintToString(ui->Texts());
    EXPECT_EQ(testsupport::ModeOf(machine.HostPath("C:\\REPORTS\\MODE.TXT")), "0664");
}

}  // namespace
