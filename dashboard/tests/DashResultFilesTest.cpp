// The nine result files, byte for byte, over one data folder that has what the walks
// over the bill files must get right: bills of clients without a case at both ends and
// in the middle of the files, the first and last record of each file belonging to a
// case, clients and cases without bills, bills of a case the case file lacks, and years
// and types on either side of every window.
#include <gtest/gtest.h>

#include "core/BtrFiles.h"
#include "dashboard/DashRun.h"
#include "dashboard/tests/DashFixture.h"
#include "platform/fs/Files.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"

namespace {

using namespace dashtest;

class DashResultFiles : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        FinalizeBtrFiles();
        data.Clients({ClientRow("AARDVRK", "Ann", "Aardvark"), ClientRow("AB", "", "AB Partners"),
                      ClientRow("ABC", "Al", "Abc"), ClientRow("ACME", "", "Acme Holdings"),
                      ClientRow("BETA", "Bo", "Beta"), ClientRow("DELTA", "Di", "Delta"),
                      ClientRow("ECHO", "Ed", "Echo"), ClientRow("FOX", "Fay", "Fox"),
                      ClientRow("GOLF", "", "Golf Club"), ClientRow("HOTEL", "", "Hotel Inc"),
                      ClientRow("ZULU", "Zed", "Zulu")});
        // KILO has cases and bills but no client record.
        data.Cases({CaseRow("AARDVRK", "1", "JDS", "ABC"), CaseRow("AARDVRK", "2", "ABC", "JDS"),
                    CaseRow("AB", "1", "JDS", "JDS"),       CaseRow("ABC", "1", "ABC", "JDS"),
                    CaseRow("ACME", "1", "JDS", "ABC"),     CaseRow("ACME", "12", "JDS", "JDS"),
                    CaseRow("BETA", "1", "JDS", "JDS"),     CaseRow("BETA", "2", "XYZ", "XYZ"),
                    CaseRow("DELTA", "1", "JDS", "ABC"),    CaseRow("ECHO", "1", "ABC", "ABC"),
                    CaseRow("FOX", "1", "JDS", "JDS"),      CaseRow("GOLF", "1", "XYZ", "JDS"),
                    CaseRow("HOTEL", "1", "JDS", "XYZ"),    CaseRow("KILO", "1", "JDS", "JDS"),
                    CaseRow("ZULU", "1", "JDS", "JDS")});
        data.Bills({
            // AAA has no case: the first records of the file belong to nobody the reports visit.
            BillRow("AAA", "1", "B", "450105", "500.00"),
            BillRow("AAA", "1", "P", "450110", "-500.00"),
            BillRow("AARDVRK", "1", "B", "450105", "100.00"),
            BillRow("AARDVRK", "1", "B", "450320", "40.00"),  // after D
            BillRow("AARDVRK", "1", "B", "440105", "70.00"),  // prior year, before D'
            BillRow("AARDVRK", "1", "B", "440601", "30.00"),  // prior year, after D'
            BillRow("AARDVRK", "1", "P", "450201", "-60.00"),
            BillRow("AARDVRK", "1", "R", "450301", "-15.00"),
            BillRow("AARDVRK", "2", "B", "451301", "25.00"),  // month 13: January, after D
            BillRow("AARDVRK", "2", "A", "450201", "-5.00"),  // adjustments never count
            BillRow("AB", "1", "B", "450310", "90.00"),       // AB comes before ABC
            BillRow("AB", "1", "P", "440310", "-20.00"),
            BillRow("ABC", "1", "B", "450101", "300.00"),
            BillRow("ABC", "1", "B", "460101", "999.00"),  // next year
            BillRow("ACME", "1", "B", "450314", "200.00"),  // on D
            BillRow("ACME", "9", "B", "450201", "75.00"),   // a case the case file lacks
            BillRow("ACME", "1      ", "B", "450202", "11.00"),
            BillRow("ACME", "12", "P", "450115", "-35.00"),
            BillRow("CHARLIE", "1", "B", "450105", "800.00"),  // no case: between two clients
            BillRow("ECHO", "1", "B", "450105", "120.00"),
            BillRow("FOX", "1", "B", "450228", "150.00"),
            BillRow("FOX", "1", "B", "430101", "1000.00"),  // two years back
            BillRow("FOX", "1", "P", "430228", "-33.00"),
            BillRow("GOLF", "1", "B", "450303", "180.00"),
            BillRow("HOTEL", "1", "B", "450304", "110.00"),
            BillRow("KILO", "1", "B", "450305", "130.00"),
            BillRow("ZULU", "1", "B", "450306", "140.00"),
            BillRow("ZULU", "1", "P", "450307", "-40.00"),
            BillRow("ZULU", "1", "R", "450308", "-10.00"),  // the last record of the file
        });
        data.HistoryBills({
            BillRow("AARDVRK", "1", "B", "450120", "25.00"),  // the first record of the file
            BillRow("AARDVRK", "1", "P", "440301", "-12.00"),
            BillRow("ACME", "1", "P", "450205", "-150.00"),
            BillRow("DELTA", "1", "B", "450110", "210.00"),
            BillRow("DELTA", "1", "B", "440314", "50.00"),  // on D'
            BillRow("DELTA", "1", "P", "450111", "-210.00"),
            BillRow("ECHO", "1", "P", "450102", "-80.00"),
            BillRow("FOX", "1", "B", "430229", "7.00"),
            BillRow("GOLF", "1", "R", "450101", "-45.00"),
            BillRow("ZULU", "1", "B", "441231", "65.00"),
            BillRow("ZZZ", "1", "B", "450101", "900.00"),  // no case: the last record of the file
        });
        data.Fees({
            FeeRow("JDS", "F", "450302", " ", "1.50", "300.00", "1.00", "200.00"),
            FeeRow("JDS", "F", "450115", "D", "2.00", "400.00", "0", "0"),
            FeeRow("ABC", "F", "450310", " ", "5.00", "500.00", "4.00", "450.00"),
        });
        data.HistoryFees({FeeRow("JDS", "F", "440229", " ", "0.75", "150.00", "0.75", "150.00")});
    }
    void TearDown() override { FinalizeBtrFiles(); }

    // Runs the nine reports for the timekeeper and date, four to a command line as the
    // main window asks for them, and gives every result file as it was written.
    std::string NineResultFiles(const std::string& timekeeper, const std::string& asOf) {
        static const char* names[] = {"WAtty", "RABill", "CCABill", "RAPmts", "CCAPmts",
                                      "YTDBills", "YTDPmts", "RAYTDB", "CCAYTDB"};
        std::vector<std::string> args;
        auto flush = [&] {
            if (args.size() <= 4) return;
            dashboard::TTallyboardRun run(dashboard::ParseTallyboardCmdLine(args), 1);
            EXPECT_TRUE(run.RunReports());
        };
        for (int report = 1; report <= 9; ++report) {
            if (args.size() == 4 + 8 || args.empty()) {
                flush();
                args = {"Tallyboard", data.Folder(), timekeeper, asOf};
            }
            args.push_back(std::string(names[report - 1]) + ".AB");
            args.push_back(std::to_string(report));
        }
        flush();
        std::string all;
        for (int report = 1; report <= 9; ++report) {
            const std::string name = std::string(names[report - 1]) + ".AB";
            all += "--- " + name + "\n" + fs::ReadFileBytes(data.PathOf(name)).value_or("<missing>\n");
        }
        return all;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    testsupport::DataFolder data{machine.DataFolder()};
};

TEST_F(DashResultFiles, EveryReportOfOneDataFolder) {
    struct Case {
        const char* timekeeper;
        const char* asOf;
        const char* golden;
    };
    for (const Case& c : {Case{"JDS", "450314", "JDS-450314.txt"}, Case{"ABC", "450314", "ABC-450314.txt"},
                          Case{"JDS", "440229", "JDS-440229.txt"}}) {
        SCOPED_TRACE(c.golden);
        testsupport::ExpectMatchesGolden(NineResultFiles(c.timekeeper, c.asOf),
                                         QV_TEST_SOURCE_DIR "/golden/" + std::string(c.golden));
    }
    EXPECT_TRUE(ui->Shown().empty());
}

}  // namespace
