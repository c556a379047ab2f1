// The imports while another workstation holds what they write: the line is refused with
// the reason and counted, the lines after it are imported, and nothing is reported as
// imported that was not written whole.
#include <gtest/gtest.h>

#include "maintenance/imports/CaseImport.h"
#include "maintenance/imports/ClientImport.h"
#include "maintenance/tests/ImportKit.h"
#include "maintenance/tests/ImportStation.h"
#include "platform/titan/Clock.h"
#include "testsupport/Golden.h"

namespace importtest {
namespace {

using testsupport::Rj;

class ImportStationTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // Silent lock retries pass without waiting.
        titan::SetClock(std::make_shared<titan::TManualClock>());
        data.Clients({{{"Client Code", "SMITH"}, {"Client Last Name", "Smith"}}});
    }
    void TearDown() override {
        titan::SetClock(nullptr);
        ImportTest::TearDown();
    }
};

// A new case whose description line 05 another workstation holds: the case is not left
// behind without its line, and the cases before and after it in the file are imported,
// each once.
TEST_F(ImportStationTest, ACaseIsWrittenWithItsDescriptionLinesOrNotAtAll) {
    data.CaseDescriptions({{{"ClientCode", "SMITH"}, {"CaseSuffix", Rj("30", 7)}, {"DescNum", "05"}}});
    ImportStation station;
    ASSERT_EQ(station.LockRecord(dataPath + "\\Cdesc.lf", "SMITH  " + Rj("30", 7) + "05"), 0);
    ui->PushAnswer(ui::mrCancel);

    const std::string input = Input(
        "IN.TXT", "SMITH\t29\tFirst case\tFive\r\nSMITH\t30\tHeld case\tLine five\r\nSMITH\t31\tFree case\tFive\r\n");
    imports::TCaseImport run(dataPath);
    run.SetFormat("%0%1%32%36%");
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));

    EXPECT_EQ(run.LinesRead(), 3);
    EXPECT_EQ(run.RecordsImported(), 2);
    ASSERT_EQ(run.ProcessedLines().size(), 3u);
    EXPECT_EQ(run.ProcessedLines()[1].reason, imports::RejectNotWritten);
    EXPECT_EQ(run.ProcessedLines()[1].notWritten, "Not written: the record was in use at another workstation.");
    std::vector<std::string> suffixes;
    for (const std::string& r : data.Records("Ycase.lf", 1)) suffixes.push_back(r.substr(11, 7));
    EXPECT_EQ(suffixes, (std::vector<std::string>{"     29", "     31"}));
    const std::string five = siderectest::Padded("Five", 50);
    EXPECT_EQ(CaseDescDump(), "SMITH  |     29|05|" + five + "\nSMITH  |     30|05|" + std::string(50, ' ') +
                                  "\nSMITH  |     31|05|" + five + "\n");
    EXPECT_EQ(DataText(run.RejectName()), "SMITH\t30\tHeld case\tLine five\r\n");
    testsupport::ExpectMatchesGolden(DataText(dataPath + "\\AUDIT.TXT"), kGolden / "CaseAuditHeld.txt");
}

// Clients appended while another workstation keeps the client file to itself: each line
// is refused with the reason, none is counted as imported, and the summary says so.
TEST_F(ImportStationTest, AClientTheRecordManagerRefusesIsRejectedAndCounted) {
    ImportStation station;
    ASSERT_EQ(station.HoldFile(dataPath + "\\Yclient.lf"), 0);
    ui->PushAnswer(ui::mrCancel);
    ui->PushAnswer(ui::mrCancel);
    const std::string input = Input("IN.TXT", "A\tAnn\tLee\r\nB\tBo\tKim\r\n");
    imports::TClientImport run(dataPath);
    run.SetFormat("%0%1%2%");
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(station.End(), 0);

    EXPECT_EQ(run.RecordsImported(), 0);
    for (const imports::TProcessedLine& line : run.ProcessedLines()) {
        EXPECT_EQ(line.reason, imports::RejectNotWritten);
        EXPECT_EQ(line.notWritten, "Not written: the record was in use at another workstation.");
    }
    EXPECT_EQ(data.Records("Yclient.lf").size(), 1u);
    EXPECT_EQ(DataText(run.RejectName()), "A\tAnn\tLee\r\nB\tBo\tKim\r\n");
    EXPECT_EQ(ui->Texts().back(), "There were errors detected while trying to import clients from file " + input +
                                      " to the Quorvant Client file. \r\r2 records were read.  0 records were "
                                      "imported.\r\r Reject file is named " + run.RejectName());
}

}  // namespace
}  // namespace importtest
