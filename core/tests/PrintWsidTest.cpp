/*
 * Checks the print settings file of a workstation: how its name follows from the data folder and
 * the workstation id, how it is made from the template, and how its records are numbered, ordered
 * and packed. Each test gets a temporary machine and works on real table files there, writing
 * records through one table object and reading them back. A report owns two records, one for its
 * settings and one for its printer, and the display number is what keeps the two side by side.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/PrintWsid.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

class PrintWsidFile : public ::testing::Test {
protected:
    // ResetGlobals has to run before the three paths and ids are set, since the file names are
    // built from them. The resource provider serves the RES:Print part of the table name.
    void SetUp() override {
        ResetGlobals();
        titan::SetTableResourceProvider(resources::FindTableResource);
        DataPath = machine.DataFolder();
        Wsid = "AB";
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
    }
    void TearDown() override { titan::SetTableResourceProvider(nullptr); }

    // Not part of SetUp, because one test needs a machine without the template. It can run once
    // per test: copy_file throws when the target is already there.
    void InstallTemplate() {
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "Print.clo",
                                   machine.ProgramFolder() / "Print.clo");
    }

    std::vector<TPrintRec> ReadAll(const std::string& index) {
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        t.SetIndexName(index);
        std::vector<TPrintRec> all;
        for (t.First(); !t.Eof(); t.Next()) all.push_back(ReadPrintRec(t));
        return all;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(PrintWsidFile, NamesComeFromTheDataFolderAndTheWsid) {
    EXPECT_EQ(PrintWsidFileName(), "C:\\QVDATA\\PrintAB.lc");
    EXPECT_EQ(PrintWsidTableName(), "C:\\QVDATA\\PrintAB.LC;RES:Print");
    // Keys are filled with blanks to two characters, so 1 becomes "1 ". The printer record of a
    // report has the report number plus 15, here 50 for 35. Display numbers are the report number
    // times 100, with 15 added for the printer: 3500 and 3515.
    EXPECT_EQ(PrintReportKey(1), "1 ");
    EXPECT_EQ(PrintReportKey(66), "66");
    EXPECT_EQ(PrintReportKey(PrinterRecordNum(35)), "50");
    EXPECT_EQ(PrinterDisplayNum(35), 3515);
    EXPECT_EQ(SettingsDisplayNum(35), 3500);
}

TEST_F(PrintWsidFile, TheTemplateIsCopiedButNeverOverAFile) {
    InstallTemplate();
    ASSERT_TRUE(CreatePrintWSid());
    EXPECT_TRUE(ui->Texts().empty());
    const auto rows = ReadAll(PrintDisplayNumIndex);
    ASSERT_EQ(rows.size(), 33u) << "the template's settings records";
    EXPECT_EQ(rows.front().ReportNum, "1");
    EXPECT_EQ(rows.front().RptName, "Statements");
    EXPECT_EQ(rows.back().ReportNum, "66");

    // A second copy would throw the workstation's settings away.
    ASSERT_TRUE(fs::WriteFileAtomic(machine.DataFolder() + "\\PrintCD.lc", "kept"));
    // The file name follows Wsid at the moment of the call, so this switch points CreatePrintWSid
    // at the file just written.
    Wsid = "CD";
    EXPECT_FALSE(CreatePrintWSid());
    EXPECT_EQ(fs::ReadFileBytes(machine.DataFolder() + "\\PrintCD.lc").value_or(""), "kept");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The C:\\QVDATA\\PrintCD.lc file cannot be created at this time." +
                                                    ContactSuffix});
}

TEST_F(PrintWsidFile, AMissingTemplateIsSaidSo) {
    EXPECT_FALSE(CreatePrintWSid());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The file " + PgmPath + "\\Print.clo is missing!" +
                                                    "The C:\\QVDATA\\PrintAB.lc file cannot be created at this time." +
                                                    ContactSuffix});
    EXPECT_FALSE(fs::FileExists(PrintWsidFileName()));
}

TEST_F(PrintWsidFile, ACompleteFileHasTwoRecordsPerReportInReportSetupOrder) {
    InstallTemplate();
    ASSERT_TRUE(CreatePrintWSid());
    {
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        // The name is five characters longer than the 40 that the printer record keeps.
        const std::string longName(45, 'P');
        for (const PrintReportRow& row : PrintReports) {
            t.Insert();
            WritePrintRec(t, MakePrinterRecord(row.reportNum, row.reportNum == 2 ? longName : "Front Desk"));
            t.Post();
        }
        // The template has no settings record for report 35. With it the count is 33 + 1 + 34
        // printer records, the 68 expected below.
        t.Insert();
        WritePrintRec(t, MakeReport35Settings());
        t.Post();
    }
    const auto rows = ReadAll(PrintDisplayNumIndex);
    ASSERT_EQ(rows.size(), 68u);
    // Read by display number, report 1 comes as 100 and 115, report 2 as 200 and 215, so report i
    // of the table sits at rows 2i and 2i + 1. By report number the pairs would be torn apart,
    // since the printer record of report 1 is number 16.
    for (std::size_t i = 0; i < PrintReports.size(); ++i) {
        const int n = PrintReports[i].reportNum;
        const TPrintRec& settings = rows[2 * i];
        const TPrintRec& printer = rows[2 * i + 1];
        EXPECT_EQ(settings.ReportNum, std::to_string(n)) << n;
        EXPECT_EQ(settings.DisplayNum, n * 100) << n;
        EXPECT_EQ(printer.ReportNum, std::to_string(n + 15)) << n;
        EXPECT_EQ(printer.DisplayNum, n * 100 + 15) << n;
        EXPECT_EQ(printer.DirPath, n == 2 ? std::string(40, 'P') : "Front Desk") << "a name cut to its field";
        EXPECT_TRUE(printer.RptName.empty() && printer.PrintSize.empty() && printer.PageLen.empty() &&
                    printer.PrntToFile.empty() && printer.Free.empty())
            << n;
    }
    const TPrintRec& r35 = rows[2 * 18];
    EXPECT_EQ(r35.ReportNum, "35");
    EXPECT_EQ(r35.RptName, "Case management BESK");
    EXPECT_EQ(r35.PrintSize, "C");
    EXPECT_EQ(r35.DefPrntNum, "10");
    EXPECT_EQ(r35.PageLen, "66");
    EXPECT_EQ(r35.PrntToFile, "N");
    EXPECT_EQ(PrintReports[18].reportNum, 35);
    EXPECT_STREQ(PrintReports[14].heading, " BESKs");
    EXPECT_STREQ(PrintReports[30].heading, " CLIENT, MATTER, G/L");
}

TEST_F(PrintWsidFile, StatementsBinsAreStoredAsPositionsAndNumbers) {
    InstallTemplate();
    ASSERT_TRUE(CreatePrintWSid());
    {
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        t.SetIndexName(PrintReportNumIndex);
        ASSERT_TRUE(t.FindKey({PrintReportKey(1)}));
        TPrintRec r = ReadPrintRec(t);
        r.PaperBinFirstPage = BinPositionField(3);
        r.PaperBinOtherPages = BinPositionField(5);
        // Free holds two numbers of four characters each, aligned left, so 260 and 7 are stored as
        // "260 7   ". The position fields have room for one character. The record is looked up
        // again after Post so that the checks see what the table returns, not the variable r.
        r.Free = BinNumbersField(260, 7);
        t.Edit();
        WritePrintRec(t, r);
        t.Post();
        ASSERT_TRUE(t.FindKey({PrintReportKey(1)}));
        EXPECT_EQ(t.FieldByName("Free").AsBytes(), "260 7   ");
        EXPECT_EQ(t.FieldByName("PaperBinFirstPage").AsBytes(), "3");
        EXPECT_EQ(t.FieldByName("PaperBinOtherPages").AsBytes(), "5");
        const TPrintRec back = ReadPrintRec(t);
        EXPECT_EQ(StoredBinNumber(back.Free, 0), 260);
        EXPECT_EQ(StoredBinNumber(back.Free, 1), 7);
    }
    EXPECT_EQ(BinPositionField(0), "0");
    EXPECT_EQ(BinPositionField(9), "9");
    EXPECT_EQ(BinPositionField(10), "-") << "beyond one digit the number in Free names the bin";
    EXPECT_EQ(BinPositionField(-1), "-");
    // A number of -1 is written as four blanks, and blanks or anything else that is not a number
    // read back as -1. The two halves are read independently: the bad first half does not spoil
    // the 12 behind it.
    EXPECT_EQ(BinNumbersField(-1, 15), "    15  ");
    EXPECT_EQ(StoredBinNumber("", 0), -1);
    EXPECT_EQ(StoredBinNumber("x   12  ", 0), -1);
    EXPECT_EQ(StoredBinNumber("x   12  ", 1), 12);
}

}  // namespace
