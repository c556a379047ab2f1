// The client import: a fixture file of good, bad and repeated lines goes into the client
// file, its reject file and its audit trail, each compared with the expected files in
// golden/.
#include <gtest/gtest.h>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "maintenance/imports/ClientImport.h"
#include "maintenance/tests/ImportKit.h"
#include "platform/fs/Files.h"
#include "testsupport/Golden.h"

namespace importtest {
namespace {

// Code, first, last, address 1, city, state, ZIP, phone 1, attorney, finance charge,
// billing format, threshold, the three sales-tax flags and a filler.
const std::string kFormat = "%0%1%2%4%6%7%8%10%12%17%18%19%20%21%22%23%";

class ClientImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        data.Clients({{{"Client Code", "OLD"}, {"Client Last Name", "Old"}}});
        data.Insert("ClntSave.lf", "YCLIENT", {{{"Client Code", "SAVED"}, {"Client Last Name", "Saved"}}});
    }
};

TEST_F(ClientImportTest, FixtureFileGivesClientsRejectsAndAuditTrail) {
    const std::string input = InputFixture("CLIENTS.TXT", "ClientInput.txt");
    fs::WriteFileAtomic(dataPath + "\\IN.2026\\CLIENTS.R01", "earlier run\r\n");
    imports::TClientImport run(dataPath);
    run.SetFormat(kFormat);
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));

    EXPECT_EQ(run.LinesRead(), 11);
    EXPECT_EQ(run.RecordsImported(), 3);
    EXPECT_EQ(run.RejectName(), dataPath + "\\IN.2026\\CLIENTS.R02");
    testsupport::ExpectMatchesGolden(ClientDump(), kGolden / "ClientRecords.txt");
    testsupport::ExpectMatchesGolden(DataText(run.RejectName()), kGolden / "ClientReject.txt");
    testsupport::ExpectMatchesGolden(DataText(dataPath + "\\AUDIT.TXT"), kGolden / "ClientAudit.txt");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "There were errors detected while trying to import clients from file " + input +
                               " to the Quorvant Client file. \r\r11 records were read.  3 records were imported."
                               "\r\r Reject file is named " + run.RejectName()});
    EXPECT_EQ(ReadHostValue("ClientPaths"), input);
}

// Short pages: the page's end is looked for after each line of the list, never between
// the two lines of a refused one, and the header of a new page has no empty line after it.
TEST_F(ClientImportTest, TheAuditTrailBreaksItsPagesBetweenLines) {
    const std::string input = InputFixture("CLIENTS.TXT", "ClientInput.txt");
    imports::TClientImport run(dataPath);
    run.SetFormat(kFormat);
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT", "14")));
    testsupport::ExpectMatchesGolden(DataText(dataPath + "\\AUDIT.TXT"), kGolden / "ClientAuditPages.txt");
}

TEST_F(ClientImportTest, ACleanRunNamesNoRejectFile) {
    const std::string input = Input("GOOD.TXT", "A\tAnn\tLee\r\nB\tBo\tKim\n");
    imports::TClientImport run(dataPath);
    run.SetFormat("%0%1%2%");
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Client records from file " + input +
                                                    " have been imported to the Quorvant Client file.\r\r"
                                                    "2 records were read.  2 records were imported."});
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\IN.2026\\GOOD.R*").empty());
    const std::string audit = DataText(dataPath + "\\AUDIT.TXT");
    EXPECT_EQ(audit.find("not imported"), std::string::npos);
    EXPECT_NE(audit.find("          A\tAnn\tLee\r\n"), std::string::npos);
}

// Without the deleted clients' file the run searches the live clients alone.
TEST_F(ClientImportTest, WithoutDeletedClientsTheLiveOnesAreSearched) {
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\ClntSave.lf"));
    const std::string input = Input("IN.TXT", "SAVED\tSam\tSaved\r\nOLD\tOle\tOld\r\n");
    imports::TClientImport run(dataPath);
    run.SetFormat("%0%1%2%");
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(run.RecordsImported(), 1);
    EXPECT_EQ(run.ProcessedLines().at(1).reason, imports::ClientExists);
}

TEST_F(ClientImportTest, NoDestinationNoRun) {
    const std::string input = Input("IN.TXT", "A\tAnn\tLee\r\n");
    imports::TClientImport run(dataPath);
    run.SetFormat("%0%1%2%");
    EXPECT_FALSE(run.ConvertBBClick(input, [](int, int) {}));
    EXPECT_EQ(data.Records("Yclient.lf").size(), 1u);
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_FALSE(run.ConvertBBClick("No input file selected", ToFile("AUDIT.TXT")));
    EXPECT_FALSE(run.ConvertBBClick(dataPath + "\\IN.2026\\NONE.TXT", ToFile("AUDIT.TXT")));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Please select a tab-delimited file.",
                                                     "The file " + dataPath + "\\IN.2026\\NONE.TXT does not exist!"}));
}

// A file that is no single-byte text is refused with the reason before anything is
// written: no client, no reject file, no audit trail, no remembered input.
TEST_F(ClientImportTest, AFileThatIsNoTextIsRefusedBeforeAnythingIsWritten) {
    using namespace std::string_literals;
    const std::string input = Input("IN.TXT", "A\tAnn\tLee\r\nB\tBo\0\tKim\r\n"s);
    imports::TClientImport run(dataPath);
    run.SetFormat("%0%1%2%");
    EXPECT_FALSE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "The file " + input +
                               " holds NUL bytes: it is Unicode (UTF-16) text or no text file at all.\r\rThe import "
                               "reads text in the Windows character set (ANSI). Save the file as such a text file and "
                               "import it again.\r\rNothing has been imported."});
    EXPECT_EQ(data.Records("Yclient.lf").size(), 1u);
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\IN.2026\\IN.R*").empty());
    EXPECT_FALSE(fs::FileExists(dataPath + "\\AUDIT.TXT"));
    EXPECT_EQ(ReadHostValue("ClientPaths"), "");
}

TEST(ClientFormatTest, RequiredFieldsAndTheStateZipRule) {
    testsupport::ScriptedUi ui;
    using E = std::vector<imports::TFormatEntry>;
    EXPECT_EQ(imports::ClientMissingFieldsMessage(E{{0, 0}, {2, 0}}), "");
    EXPECT_EQ(imports::ClientMissingFieldsMessage(E{{1, 0}}),
              "Your client file definition must include client code and client last name!");
    EXPECT_EQ(imports::ClientMissingFieldsMessage(E{{2, 0}}), "Your client file definition must include client code");
    EXPECT_EQ(imports::ClientMissingFieldsMessage(E{{0, 0}}),
              "Your client file definition must include client last name!");
    EXPECT_TRUE(imports::StateZIPConflict(9, {"Client code", "Zip"}));
    EXPECT_TRUE(imports::StateZIPConflict(7, {"State/zip or country"}));
    EXPECT_FALSE(imports::StateZIPConflict(8, {"State"}));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>(2, "You may use either the State/Zip Country field -or- State && Zip fields."));
}

}  // namespace
}  // namespace importtest
