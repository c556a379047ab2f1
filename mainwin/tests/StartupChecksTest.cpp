// The checks of the main window's creation one by one: the blank data files, the
// workstation's data-path record, the printer settings file, the backup dates in the
// System Options record and the registered messages.
#include <sys/stat.h>

#include <set>

#include "core/PrintWsid.h"
#include "core/RegDMu.h"
#include "mainwin/BackupDates.h"
#include "mainwin/BlankFiles.h"
#include "mainwin/MainMessages.h"
#include "mainwin/StartupChecks.h"
#include "mainwin/tests/MainwinFixture.h"
#include "platform/bus/Atoms.h"

namespace mainwintest {
namespace {

// The checks are called directly, without a main window, so the globals they read are set here.
// Tests change them freely, as each test gets a new fixture.
class StartupChecks : public MainwinTest {
protected:
    StartupChecks() {
        PgmPath = ws_.ProgramWin();
        DataPath = kData;
        DataPathDesc = kDataDesc;
        // Becomes part of file names: QvdirAB for the data-path record and PrintAB.lc for the
        // printer settings.
        Wsid = "AB";
    }
    // The file's identity: a file replaced by its template is a new file.
    static ino_t Inode(const std::string& winPath) {
        struct stat st {};
        // Gives 0 when there is no such file, so a file made where none stood also shows as a
        // change.
        return ::stat(fs::ResolvePath(winPath).c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

// ---- Blank data files ---------------------------------------------------------------------

std::set<int> Entries(int first, int last) {
    // Both ends are included, as in the file table, whose entries run from 1 to 27.
    std::set<int> s;
    for (int i = first; i <= last; ++i) s.insert(i);
    return s;
}

// The result is checked twice for each file: by its identity on disk and by its BlankFileCreated
// flag, which must agree.
TEST_F(StartupChecks, EachKindReplacesItsFilesAndNoOthers) {
    // The first six kinds split entries 1 to 24 among them without overlap. Entries 25 to 27 are
    // the kept files, replaced only by the two kinds that take everything.
    const struct {
        int kind;
        std::set<int> replaced;
    } cases[] = {
        {BlankClientsAndCases, Entries(1, 10)}, {BlankTables, Entries(11, 15)}, {BlankTransactions, Entries(16, 20)},
        {BlankConflict, Entries(21, 22)},       {BlankGeneralLedger, {23}},     {BlankCalendar, {24}},
        {BlankAllButKept, Entries(1, 24)},      {BlankAll, Entries(1, 27)},     {BlankAllToo, Entries(1, 27)},
        {BlankMissing, {}},                     {0, {}},
    };
    // Fills the folder with the whole set first; otherwise BlankMissing would find something to
    // make.
    ws_.Data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // One more than 27, so that the index is the entry number; slot 0 stays unused.
        std::vector<ino_t> before(28);
        for (int i = 1; i <= 27; ++i) before[i] = Inode(kData + "\\" + DataFiles[i]);
        // True also for the kinds that have nothing to do, BlankMissing in a full folder and the
        // unknown kind 0.
        EXPECT_TRUE(BlankFilesInDataPath(c.kind));
        for (int i = 1; i <= 27; ++i) {
            const bool replaced = Inode(kData + "\\" + DataFiles[i]) != before[i];
            EXPECT_EQ(replaced, c.replaced.count(i) == 1) << DataFiles[i];
            // The flags have to be cleared at the start of each call. The last two cases expect
            // none, right after a kind that set all 27.
            EXPECT_EQ(BlankFileCreated[i], c.replaced.count(i) == 1) << DataFiles[i];
        }
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(StartupChecks, OnlyTheMissingFilesAreMadeForAFolderThatLostSome) {
    // Two records of its own tell this file from a blank one, should it be replaced by mistake.
    ws_.Data().HistoryFees({{{"Client Code", "SMITH"}}, {{"Client Code", "JONES"}}});
    // Entries 1, 25 and 27 of the table, so the kept files are among those lost.
    for (const char* lost : {"Yclient.lf", "Tsc.lc", "Sec.lc"})
        ASSERT_EQ(btrieve::DeleteDataFile(kData + "\\" + lost), btrieve::StatusOk);
    const ino_t history = Inode(kData + "\\Hfee.lf");
    EXPECT_TRUE(BlankFilesInDataPath(BlankMissing));
    for (int i = 1; i <= 27; ++i) EXPECT_TRUE(fs::FileExists(kData + "\\" + DataFiles[i])) << DataFiles[i];
    EXPECT_EQ(Inode(kData + "\\Hfee.lf"), history);
    // Same identity and still two records: the file was neither replaced nor emptied.
    EXPECT_EQ(ws_.RecordCount(kData + "\\Hfee.lf", "Fees"), 2);
    std::vector<int> made;
    for (int i = 1; i <= 27; ++i)
        if (BlankFileCreated[i]) made.push_back(i);
    EXPECT_EQ(made, (std::vector<int>{1, 25, 27}));
}

// "Kept" means not overwritten, not ignored. Of two kept files, the missing Sysop.lc (entry 26) is
// made and the present Tsc.lc (entry 25) is left as it is.
TEST_F(StartupChecks, KindSevenMakesTheKeptFilesWhenTheyAreMissing) {
    ws_.Data();
    ASSERT_EQ(btrieve::DeleteDataFile(kData + "\\Sysop.lc"), btrieve::StatusOk);
    const ino_t tsc = Inode(kData + "\\Tsc.lc");
    EXPECT_TRUE(BlankFilesInDataPath(BlankAllButKept));
    EXPECT_TRUE(BlankFileCreated[26]);
    EXPECT_TRUE(fs::FileExists(kData + "\\Sysop.lc"));
    EXPECT_EQ(Inode(kData + "\\Tsc.lc"), tsc);
    EXPECT_FALSE(BlankFileCreated[25]);
}

// One template can serve two entries: Ycase.clo is behind both Ycase.lf and Casesave.lf, so its
// loss is told twice, once with each data file's name.
TEST_F(StartupChecks, AMissingTemplateIsReportedForEachFileItMakes) {
    ws_.Data();
    ASSERT_TRUE(fs::DeleteFile(ws_.Pgm("Ycase.clo")));
    EXPECT_FALSE(BlankFilesInDataPath(BlankClientsAndCases));
    const auto missing = [&](const std::string& file) {
        return "The file  " + ws_.Pgm("Ycase.clo") + " is missing, therefore the data file," + kData + "\\" + file +
               " cannot be created." + ContactSuffix;
    };
    EXPECT_EQ(Texts(), (std::vector<std::string>{missing("Ycase.lf"), missing("Casesave.lf")}));
    // The list holds bare file names in table order, while the messages carry the full path.
    EXPECT_EQ(BlankFilesNotCreated(), (std::vector<std::string>{"Ycase.lf", "Casesave.lf"}));
    EXPECT_TRUE(BlankFileCreated[1]) << "the others are made all the same";
    // The last entry of this kind, so the work went on past both failures instead of stopping at
    // the first.
    EXPECT_TRUE(BlankFileCreated[10]);
}

TEST_F(StartupChecks, AFileInUseCannotBeReplaced) {
    ws_.Data();
    // Held open in slot 50 while the blanking runs, which is what keeps the file from being
    // replaced.
    OpenBtrFile(50, kData + "\\Yclient.lf", 0);
    EXPECT_FALSE(BlankFilesInDataPath(BlankClientsAndCases));
    // A single message, worded differently from the one for a missing template. The other files of
    // the kind raise none.
    EXPECT_EQ(Texts(), std::vector<std::string>{"The file  " + kData + "\\Yclient.lf cannot be created." + ContactSuffix});
    EXPECT_EQ(BlankFilesNotCreated(), std::vector<std::string>{"Yclient.lf"});
    // The slot is given back by the test that took it, so the file is not left open for later
    // ones.
    CloseBtrFile(50);
}

// Werr.lf is not one of the 27 entries. It is deleted by the kinds that replace at least entries 1
// to 24 and left alone by the narrower ones.
TEST_F(StartupChecks, TheErrorLogGoesWithEveryFile) {
    const struct {
        int kind;
        bool deleted;
    } cases[] = {{BlankAllButKept, true}, {BlankAll, true}, {BlankAllToo, true}, {BlankMissing, false},
                 {BlankClientsAndCases, false}};
    ws_.Data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Put back before every case, since the case before may have deleted it. Only its presence
        // counts, so another file's template will do.
        ws_.Data().CopyTemplate("Note.clo", "Werr.lf");
        BlankFilesInDataPath(c.kind);
        EXPECT_EQ(fs::FileExists(kData + "\\Werr.lf"), !c.deleted);
    }
}

// ---- The data-path record ------------------------------------------------------------------

struct StoredQvdir {
    // The folder is kept in two parts. C:\QvData\Law is stored as drive "C:" and path
    // "/QvData\Law", with the first separator turned into a forward slash.
    std::string description, drive, path;
};
// Reads through a table of its own, so the result comes from the file and not from the state of
// the table under test. The name is fixed to workstation AB.
StoredQvdir ReadQvdir(Workstation& ws) {
    titan::TTable t("QvDirTB");
    t.SetTableName(ws.Pgm("QvdirAB") + ";RES:QvdirWsid");
    t.Open();
    t.First();
    // The fields are copied into strings before the table is closed.
    StoredQvdir s{t.FieldByName("DataPathDescription").AsString(), t.FieldByName("DataDrive").AsString(),
                  t.FieldByName("DataPath").AsString()};
    t.Close();
    return s;
}

TEST_F(StartupChecks, AMatchingRecordPassesSilently) {
    // Compared trimmed and without regard to case.
    ws_.QvDir("AB", "c:\\qvdata", "  sample DATA");
    // Supplies the table that the check works on, which is closed again when the check returns.
    TRegDM regDM;
    EXPECT_TRUE(IsQvDirOk(regDM.QvDirTB));
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(regDM.QvDirTB.Active());
}

TEST_F(StartupChecks, ARecordOfAnotherFolderIsRewrittenOnOk) {
    ws_.QvDir("AB", "F:\\OLD\\LAW", "Old folder");
    // Mixed case on purpose: the question compares in capitals and adds the original spelling in
    // brackets, while the record must take the original.
    DataPath = "C:\\QvData\\Law";
    const std::string question =
        "The QvdirAB file doesn't point to the same data path as the registry!\r\rQvdirAB:\r  Description = Old folder"
        "  Datapath = F:/OLD\\LAW\r\rRegistry:\r  Description = Sample data\r  Data path = C:/QVDATA\\LAW    "
        "(C:\\QvData\\Law)\r\rThe QvDirAB file will now be changed to be the same as the registry.\r\r"
        "(Don't choose Cancel unless you are absolutely sure you know what you are doing!)";
    TRegDM regDM;
    ui_->PushAnswer(ui::mrCancel);
    EXPECT_TRUE(IsQvDirOk(regDM.QvDirTB)) << "Cancel keeps the record as it is";
    // The old path is still there after Cancel, and the result was true all the same: a record
    // exists, even if it names another folder.
    EXPECT_EQ(ReadQvdir(ws_).path, "/OLD\\LAW");
    ui_->PushAnswer(ui::mrOk);
    EXPECT_TRUE(IsQvDirOk(regDM.QvDirTB));
    // The same question twice, because Cancel changed nothing and the second call met the same
    // mismatch.
    EXPECT_EQ(Texts(), (std::vector<std::string>{question, question}));
    const StoredQvdir s = ReadQvdir(ws_);
    EXPECT_EQ(s.description, "Sample data");
    EXPECT_EQ(s.drive, "C:");
    EXPECT_EQ(s.path, "/QvData\\Law") << "written as the registry spells it";
    // The record was altered in place; a second one beside it would leave two folders for one
    // workstation.
    EXPECT_EQ(ws_.RecordCount(ws_.Pgm("QvdirAB"), "QvdirWsid"), 1);
}

TEST_F(StartupChecks, AMissingRecordIsCreatedOnOk) {
    const std::string question = "The QvdirAB file is missing!  It will now be created.\r\r(Don't choose Cancel unless "
                                 "you are absolutely sure you know what you are doing!)";
    TRegDM regDM;
    ui_->PushAnswer(ui::mrCancel);
    // Here Cancel gives false, unlike the mismatch above, since without the file there is no
    // record to go on with.
    EXPECT_FALSE(IsQvDirOk(regDM.QvDirTB));
    EXPECT_FALSE(fs::FileExists(ws_.Pgm("QvdirAB")));
    ui_->PushAnswer(ui::mrOk);
    EXPECT_TRUE(IsQvDirOk(regDM.QvDirTB));
    const StoredQvdir s = ReadQvdir(ws_);
    EXPECT_EQ(s.description, kDataDesc);
    EXPECT_EQ(s.drive, "C:");
    EXPECT_EQ(s.path, "/QVDATA");
    EXPECT_EQ(Texts(), (std::vector<std::string>{question, question}));

    // Both have to go: with the record file still there, the check would never need the template.
    ASSERT_TRUE(fs::DeleteFile(ws_.Pgm("QvdirAB")));
    ASSERT_TRUE(fs::DeleteFile(ws_.Pgm("QvdirWs.clo")));
    ui_->ClearShown();
    ui_->PushAnswer(ui::mrOk);
    // Agreeing is not enough when the template is missing; the check fails and names the file it
    // lacks.
    EXPECT_FALSE(IsQvDirOk(regDM.QvDirTB));
    EXPECT_EQ(Texts(), (std::vector<std::string>{question, "The file " + ws_.ProgramWin() + "\\Qvdirws.clo is missing.\r" +
                                                               ContactSuffix}));
}

// The folder has to fit the record's path field whole. One that does not is refused even after Ok.
TEST_F(StartupChecks, AFolderTooLongForTheRecordIsNotCut) {
    DataPath = "C:\\QVDATA\\A-FOLDER-NAME-LONGER-THAN-THE-FIELD";
    TRegDM regDM;
    ui_->PushAnswer(ui::mrOk);
    EXPECT_FALSE(IsQvDirOk(regDM.QvDirTB));
    // The question and then the error. Asserted, because the next line reads the second text.
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_NE(Texts()[1].find("too long"), std::string::npos) << Texts()[1];
    EXPECT_FALSE(fs::FileExists(ws_.Pgm("QvdirAB"))) << "no record naming another folder";
}

TEST_F(StartupChecks, AFolderWithoutADriveLetterIsInvalid) {
    const std::string bad = "Your Quorvant data path does not begin with a mapped drive letter. \r\r(Data path is ";
    const std::string bad2 = ")\r\rYou can correct this by going to File/Settings.\r\r"
                             "Quorvant will not function properly until the correct drive letter is supplied.";
    // The text quotes the first three characters of the folder in capitals: "\\server" gives
    // "\\S", and "C:DATA" gives "C:D".
    const auto reading = [](const std::string& three) {
        return "Quorvant is reading your data path drive letter from the registry as " + three +
               ".\r\rThis is invalid. You may be able to go to the registry and replace the incorrect drive "
               "designation with the correct one.\r\rQuorvant will not function until this problem is fixed.";
    };
    // A valid start is a letter, a colon and a backslash. The rows break this in different places:
    // "1:\DATA" has no letter, "C:DATA" no backslash, and "DATA" neither colon nor backslash.
    const struct {
        std::string folder;
        std::vector<std::string> texts;
    } cases[] = {
        {"\\\\server\\law", {reading("\\\\S"), bad + "\\\\server\\law" + bad2}},
        {"", {bad + bad2}},
        {"1:\\DATA", {reading("1:\\"), bad + "1:\\DATA" + bad2}},
        {"C:DATA", {reading("C:D"), bad + "C:DATA" + bad2}},
        {"DATA", {reading("DAT"), bad + "DATA" + bad2}},
    };
    TRegDM regDM;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ui_->ClearShown();
        DataPath = c.folder;
        // Cleared for every case; left over from the case before, it would hide a call that fails
        // to set it.
        DataPathInvalid = false;
        EXPECT_FALSE(IsQvDirOk(regDM.QvDirTB));
        EXPECT_TRUE(DataPathInvalid);
        EXPECT_EQ(Texts(), c.texts);
    }
    DataPath = "c:\\qvdata";
    EXPECT_FALSE(IsDataDriveInvalid()) << "a lower-case drive letter is a drive letter";
}

// ---- The printer settings file ---------------------------------------------------------------

class PrintFile : public StartupChecks {
protected:
    // Two printers, so the checks of DirPath also show that the rows take the first in the list
    // and not "Other".
    PrintFile() { PrinterList = std::make_unique<std::vector<std::string>>(std::vector<std::string>{kPrinter, "Other"}); }
    std::string File() const { return kData + "\\PrintAB.lc"; }
    // The bare template holds 33 rows. Copying it again takes a completed file back to that start.
    void Template() { ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc"); }
    // Adds the first rows of the default set, counted from 0. All 33 of them bring the template's
    // 33 to 66.
    void AddPrinterRecords(int count) {
        titan::TTable t("ReportTB");
        t.SetTableName(File() + ";RES:Print");
        t.Open();
        for (int i = 0; i < count; ++i) {
            t.Insert();
            WritePrintRec(t, MakePrinterRecord(DefaultPrinterRowReport(i), kPrinter));
            t.Post();
        }
        t.Close();
    }
    // Opens the file anew, so it sees what was really written and not what the checked table may
    // hold.
    std::vector<TPrintRec> Rows() {
        titan::TTable t("ReportTB");
        t.SetTableName(File() + ";RES:Print");
        t.Open();
        std::vector<TPrintRec> rows;
        for (t.First(); !t.Eof(); t.Next()) rows.push_back(ReadPrintRec(t));
        t.Close();
        return rows;
    }
    // Every report number once, and the rows the completion adds as they are made.
    void ExpectComplete() {
        const std::vector<TPrintRec> rows = Rows();
        // 33 from the template, 33 printer rows and the two case management rows.
        EXPECT_EQ(rows.size(), 68u);
        std::set<std::string> numbers;
        // insert() reports false for a number already in the set, so a report added twice fails
        // here even when the total is right.
        for (const TPrintRec& r : rows) EXPECT_TRUE(numbers.insert(r.ReportNum).second) << "twice: " << r.ReportNum;
        for (const TPrintRec& r : rows) {
            const int n = rtl::StrToInt(rtl::Trim(r.ReportNum));
            // One of the two case management rows, checked field by field because it follows other
            // rules than the printer rows.
            if (n == 35) {
                EXPECT_EQ(r.RptName, "Case management BESK");
                EXPECT_EQ(r.DisplayNum, 3500);
                EXPECT_EQ(r.PrintSize, "C");
                EXPECT_EQ(r.PageLen, "66");
            } else if ((n >= 16 && n <= 29) || (n >= 46 && n <= 59) || (n >= 76 && n <= 81)) {
                // These rows are filled from the printer list, not from the template.
                EXPECT_EQ(r.DirPath, kPrinter) << n;
                // The display number follows from the report number: 16 gives (16 - 15) * 100 + 15
                // = 115, and 81 gives 6615.
                EXPECT_EQ(r.DisplayNum, (n - 15) * 100 + 15) << n;
            }
        }
    }
};

// Both stages, the printer rows and then the case management pair, have to happen in a single
// call; a second start must not be needed.
TEST_F(PrintFile, TheTemplatesRowsGrowToEveryReportInOneStart) {
    Template();
    titan::TTable reportTB("ReportTB");
    EXPECT_TRUE(CkPrintLcFile(reportTB));
    ExpectComplete();
    for (const TPrintRec& r : Rows()) {
        EXPECT_EQ(r.PaperBinFirstPage, "") << r.ReportNum;
        EXPECT_EQ(r.PaperBinOtherPages, "") << r.ReportNum;
    }
    // The caller's table is closed again after the check.
    EXPECT_FALSE(reportTB.Active());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PrintFile, SixtySixRowsGetTheCaseManagementPair) {
    Template();
    // 33 + 33 = 66 rows, which leaves only the second stage to do.
    AddPrinterRecords(33);
    titan::TTable reportTB("ReportTB");
    EXPECT_TRUE(CkPrintLcFile(reportTB));
    ExpectComplete();
}

TEST_F(PrintFile, APartlyCompletedFileIsCompleted) {
    Template();
    // 33 + 7 = 40 rows. The other 26 printer rows and the pair must be added, without repeating
    // the seven already there.
    AddPrinterRecords(7);
    titan::TTable reportTB("ReportTB");
    EXPECT_TRUE(CkPrintLcFile(reportTB)) << ::testing::PrintToString(Texts());
    ExpectComplete();
    EXPECT_TRUE(Texts().empty());
}

TEST_F(PrintFile, SixtySevenRowsOrMoreAreLeftAlone) {
    Template();
    AddPrinterRecords(33);
    titan::TTable t("ReportTB");
    t.SetTableName(File() + ";RES:Print");
    t.Open();
    t.Insert();
    // One of the pair is added by hand, which makes 67: one above the count at which the pair is
    // still added.
    WritePrintRec(t, MakeReport35Settings());
    t.Post();
    t.Close();
    titan::TTable reportTB("ReportTB");
    EXPECT_TRUE(CkPrintLcFile(reportTB));
    // Unchanged, although a complete file has 68.
    EXPECT_EQ(Rows().size(), 67u);
}

// No gives false and leaves no file behind. Yes makes the file from its template and completes it
// to 68 rows in the same call.
TEST_F(PrintFile, AMissingFileIsMadeOnRequest) {
    ws_.EmptyData();
    const std::string question = PrintWsidFileName() + " does not exist.\r\rThis file is necessary in order to run "
                                                       "reports.\r\rDo you want to create this file with default values?";
    titan::TTable reportTB("ReportTB");
    ui_->PushAnswer(ui::mrNo);
    EXPECT_FALSE(CkPrintLcFile(reportTB));
    EXPECT_FALSE(fs::FileExists(File()));
    ui_->PushAnswer(ui::mrYes);
    EXPECT_TRUE(CkPrintLcFile(reportTB));
    ExpectComplete();
    EXPECT_EQ(Texts(), (std::vector<std::string>{question, question}));

    // Removing the file brings the question back, and removing the template makes the Yes after it
    // fail.
    ASSERT_EQ(btrieve::DeleteDataFile(File()), btrieve::StatusOk);
    ASSERT_TRUE(fs::DeleteFile(ws_.Pgm("Print.clo")));
    ui_->ClearShown();
    ui_->PushAnswer(ui::mrYes);
    EXPECT_FALSE(CkPrintLcFile(reportTB));
    EXPECT_EQ(Texts(), (std::vector<std::string>{question, "The file " + ws_.ProgramWin() +
                                                               "\\Print.clo is missing! We are unable to create your " +
                                                               File() + " file without it." + ContactSuffix}));
}

TEST_F(PrintFile, TheTraceSwitchPInEitherCaseShowsEachInsert) {
    for (const char* letter : {"P", "p"}) {
        SCOPED_TRACE(letter);
        // The letter stands as the first argument after the program's name.
        SetCommandLine({"qvlmain", letter});
        // Back to 33 rows for the second letter; a completed file would need no inserts and show
        // no texts.
        Template();
        ui_->ClearShown();
        titan::TTable reportTB("ReportTB");
        EXPECT_TRUE(CkPrintLcFile(reportTB));
        const std::vector<std::string> texts = Texts();
        // Two texts for each of the 33 printer rows make 66, at 0 to 65. The two case management
        // rows add four more, at 66 to 69.
        ASSERT_EQ(texts.size(), 70u);
        EXPECT_EQ(texts[0], "About to insert a rec in printwsid.lc");
        EXPECT_EQ(texts[65], "Done inserting a rec in printwsid.lc");
        EXPECT_EQ(texts[66], "About to insert 1st case mgmt rec in printwsid.lc");
        EXPECT_EQ(texts[69], "Done inserting 2nd case mgmt rec in printwsid.lc");
    }
}

TEST_F(PrintFile, WithoutAPrinterTheRowsNameNone) {
    // Takes the place of the two printers set by the constructor.
    PrinterList = std::make_unique<std::vector<std::string>>();
    Template();
    titan::TTable reportTB("ReportTB");
    EXPECT_TRUE(CkPrintLcFile(reportTB));
    int printerRows = 0;
    for (const TPrintRec& r : Rows()) {
        // One sample from each of two printer ranges, 16 to 29 and 46 to 59.
        if (r.ReportNum != "16" && r.ReportNum != "50") continue;
        EXPECT_EQ(r.DirPath, "") << r.ReportNum;
        ++printerRows;
    }
    // Makes sure both samples were found, since the loop would also pass if it had skipped every
    // row.
    EXPECT_EQ(printerRows, 2);
}

// ---- Backup dates ----------------------------------------------------------------------------

std::string SysopBytes(Workstation& ws) {
    (void)ws;
    // Attaches to the folder afresh and takes the first record as raw bytes, so the tests can
    // check exact positions rather than what the date functions report.
    const std::vector<std::string> records = testsupport::DataFolder::Attach(kData).Records("Sysop.lc");
    return records.empty() ? std::string() : records[0];
}

TEST_F(StartupChecks, ANeverBackedUpRecordTakesTheOlderHostValues) {
    ws_.Registry();
    ws_.Data();
    // The last backup date takes five characters at offset 357. Until a backup is recorded, the
    // mark stands there in place of a date.
    EXPECT_EQ(SysopBytes(ws_).substr(357, 5), NeverBackedUpMark);
    EXPECT_EQ(ReadLastBackupDate(), "") << "no Host value either";
    // Reading alone must not change the record when there is nothing to take over.
    EXPECT_EQ(SysopBytes(ws_).substr(357, 5), NeverBackedUpMark);

    ws_.Host("LastBackupDate", "45000");
    ws_.Host("LastBackupPromptDate", "45002");
    // Reading also stores: the value found under Host is written into the record, as the bytes
    // below show.
    EXPECT_EQ(ReadLastBackupDate(), "45000");
    EXPECT_EQ(ReadLastBackupPromptDate(), "45002");
    const std::string bytes = SysopBytes(ws_);
    // The backup date at 357 to 361, a blank, and the prompt date at 363 to 367.
    EXPECT_EQ(bytes.substr(357, 11), "45000 45002");
    ws_.Host("LastBackupDate", "40000");
    EXPECT_EQ(ReadLastBackupDate(), "45000") << "the record's date counts once it has one";
    // The slot is free again after the reads, so other users of the file are not kept waiting on
    // it.
    EXPECT_FALSE(IsFileOpen(BackupSysopSlot));
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
}

TEST_F(StartupChecks, BothBackupDatesAreWrittenAndNothingElse) {
    ws_.Data();
    const std::string before = SysopBytes(ws_);
    WriteBackupDates("45123");
    const std::string after = SysopBytes(ws_);
    // The sizes are compared first, as the cuts below count on both records having the same
    // length.
    ASSERT_EQ(after.size(), before.size());
    // One call puts the same date in both places, so the prompt date starts over with the backup.
    EXPECT_EQ(after.substr(357, 11), "45123 45123");
    EXPECT_EQ(after.substr(0, 357), before.substr(0, 357));
    // With the part before 357, this covers the record outside the eleven bytes of the two dates.
    EXPECT_EQ(after.substr(368), before.substr(368));
    EXPECT_EQ(ReadLastBackupDate(), "45123");
    EXPECT_EQ(ReadLastBackupPromptDate(), "45123");
}

TEST_F(StartupChecks, NoSystemOptionsFileIsSaid) {
    ws_.EmptyData();
    EXPECT_EQ(ReadLastBackupDate(), "");
    EXPECT_EQ(ReadLastBackupPromptDate(), "");
    WriteBackupDates("45123");
    // Three texts for three calls: the two reads and the write each report it for themselves.
    EXPECT_EQ(Texts(), std::vector<std::string>(3, "Unable to open SYSOP.LC." + ContactSuffix));
    // A failed open must not leave the slot marked as in use.
    EXPECT_FALSE(IsFileOpen(BackupSysopSlot));
}

// ---- Registered messages ------------------------------------------------------------------------

TEST_F(StartupChecks, TheTwentyFourMessagesAreSharedByName) {
    ASSERT_TRUE(RegisterQvMessages());
    std::set<std::uint16_t> distinct;
    for (int i = 0; i < QvMessageCount; ++i) {
        const std::string name = QvMessagePrefix + QvMessageSuffixes[i];
        // Registering a name again returns the number it already has. That is how separate
        // programs agree on a message without a fixed number.
        EXPECT_EQ(QvMessageIds[i], bus::RegisterWindowMessage(name)) << name;
        EXPECT_GE(QvMessageIds[i], bus::kFirstRegisteredMessage);
        distinct.insert(QvMessageIds[i]);
    }
    // A set drops repeats, so 24 here means that no two names share a number.
    EXPECT_EQ(distinct.size(), 24u);
    // The constants index the suffix table, so their order has to match it. An entry put in at the
    // wrong place would shift the names behind it and show up here.
    EXPECT_EQ(std::string(QvMessageSuffixes[MsgAddGroupcode]), "AddGroupcode");
    EXPECT_EQ(std::string(QvMessageSuffixes[MsgCCAYTDB]), "CCAYTDB");
    EXPECT_EQ(QvMessageIds[MsgShowTSC], bus::RegisterWindowMessage("qv_message_showtsc")) << "names without regard to case";
}

}  // namespace
}  // namespace mainwintest
