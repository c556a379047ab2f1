/*
 * Runs the reports end to end against record files in a temporary data folder. A test writes rows
 * through the data fixture, Run calls ComputeReport, and the returned text lines are compared with
 * sums worked out by hand. The data path, the table of open files and the Btrieve call hook are
 * shared by the whole process, so SetUp and TearDown reset them around each test. Failure tests
 * call ComputeReport directly to look at the lines left behind by an exception, and the last test
 * drives TBillWalk without a report.
 */
#include <gtest/gtest.h>

#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "dashboard/DashBillWalk.h"
#include "dashboard/DashFiles.h"
#include "dashboard/tests/DashFixture.h"
#include "platform/btrieve/btrv.h"
#include "platform/rtl/Errors.h"
#include "platform/ui/Application.h"

namespace {

using namespace dashtest;
using Lines = std::vector<std::string>;

// Base of the fixtures here. Derived ones add rows in their own SetUp, after this one has pointed
// the data path at the test's folder.
class DashFiles : public ::testing::Test {
protected:
    // File state is finalized before the path changes, so nothing left from an earlier test is
    // used with the new folder.
    void SetUp() override {
        FinalizeBtrFiles();
        BtrDataPath = data.Folder();
    }
    // The hook goes first: a test's hook may refer to its local variables, which no longer exist
    // here, and FinalizeBtrFiles must not reach it through a Btrieve call.
    void TearDown() override {
        SetBtrCallHook(nullptr);
        FinalizeBtrFiles();
    }

    // The timekeeper must be given padded to four characters, because this path bypasses the
    // command line parser that pads it. If ComputeReport throws, the lines are lost to the caller,
    // so tests of failures do not use this helper.
    Lines Run(int report, const std::string& asOf = "450314", const std::string& timekeeper = "JDS ") {
        Lines lines;
        dashboard::ComputeReport(report, {timekeeper, {asOf}}, lines);
        // The number of lines depends on the report alone, not on the data: 8 for report 1, 12 for
        // the monthly ones, 16 for the top eight clients, 4 for year to date.
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(dashboard::ReportLineCount[report])) << "report " << report;
        // Every report closes what it opened.
        for (int slot : {YClientNum, YCaseNum, FeeNum, HFeeNum, BillNum, HBillNum}) EXPECT_FALSE(IsFileOpen(slot));
        return lines;
    }

    // Expected lines of a monthly report. Months are given from 1 and stored from 0, so {12, "50"}
    // fills lines[11]; months not named stay "0".
    static Lines Months(std::initializer_list<std::pair<int, const char*>> filled) {
        Lines lines(12, "0");
        for (auto [month, text] : filled) lines[static_cast<std::size_t>(month - 1)] = text;
        return lines;
    }

    // Declaration order is construction order: data is built from machine.DataFolder(), so machine
    // must stand before it. Destruction runs the other way round, with machine last.
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    testsupport::DataFolder data{machine.DataFolder()};
};

TEST_F(DashFiles, WAttyHoursAndAmountsOfMonthAndYear) {
    data.Fees({
        FeeRow("JDS", "F", "450302", " ", "1.50", "300.00", "1.00", "200.00"),   // month, billable figures
        FeeRow("JDS", "F", "450320", "D", "0.50", "100.00", "0", "0"),           // after D; billed as worked
        FeeRow("JDS", "F", "450115", " ", "2.00", "400.00", "2.00", "450.00"),   // another month
        FeeRow("JDS", "F", "450310", "R", "9.00", "900.00", "9.00", "900.00"),   // left out
        FeeRow("JDS", "C", "450310", " ", "9.00", "900.00", "9.00", "900.00"),   // a cost
        FeeRow("JDS", "F", "440310", " ", "9.00", "900.00", "9.00", "900.00"),   // last year
        FeeRow("ABC", "F", "450310", " ", "5.00", "500.00", "5.00", "500.00"),   // another timekeeper
        FeeRow("JDSX", "F", "450310", " ", "5.00", "500.00", "5.00", "500.00"),  // a code that only begins alike
    });
    data.HistoryFees({
        FeeRow("JDS", "F", "450301", " ", "1.00", "200.00", "1.25", "250.00"),
        FeeRow("JDS", "F", "451105", " ", "0.25", "50.00", "0.25", "50.00"),  // later in the year: the year only
    });
    // Month before year, worked before billable. Worked hours: 1.50 + 0.50 + 1.00 = 3, and with
    // 2.00 and 0.25 the year is 5.25. Billable hours: 1.00 + 0.50 + 1.25 = 2.75, where the D entry
    // gives its worked 0.50 instead of its billable 0; the year is 5. Billable amounts: 200 + 100
    // + 250 = 550, then 1050 with 450 and 50.
    EXPECT_EQ(Run(1), (Lines{"3", "5.25", "600", "1050", "2.75", "5", "550", "1050"}));
    EXPECT_FALSE(UseFieldLayouts);
}

// Finding no entries is a normal result, not a failure: all eight lines are still delivered.
TEST_F(DashFiles, WAttyWithoutEntriesIsEightZeros) {
    data.Fees({FeeRow("ABC", "F", "450310", " ", "5.00", "500.00", "5.00", "500.00")});
    EXPECT_EQ(Run(1), Lines(8, "0"));
    // A blank code finds the header record of Fee.lf, which is no fee entry.
    EXPECT_EQ(Run(1, "450314", "    "), Lines(8, "0"));
    // Five characters cannot equal a four-character employee field, so a code that is too long
    // finds nothing.
    EXPECT_EQ(Run(1, "450314", "ABCDE"), Lines(8, "0"));
}

// JDS is responsible for ACME 1 and BETA 1 and coordinates ACME 2 and BETA 1. BETA 1 therefore
// counts in both kinds of report, and GAMMA in neither unless XYZ is asked for.
class DashFilesMonths : public DashFiles {
protected:
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called by hand, and before rows are
        // added.
        DashFiles::SetUp();
        data.Cases({CaseRow("ACME", "1", "JDS", "ABC"), CaseRow("ACME", "2", "ABC", "JDS"),
                    CaseRow("BETA", "1", "JDS", "JDS"), CaseRow("GAMMA", "1", "XYZ", "XYZ")});
        data.Bills({
            BillRow("ACME", "1", "B", "450105", "100.00"),
            BillRow("ACME", "1", "B", "451220", "50.00"),  // after D: the whole year counts
            BillRow("ACME", "1", "B", "440105", "999.00"),
            BillRow("ACME", "1", "B", "460105", "999.00"),
            BillRow("ACME", "1", "P", "450210", "-80.00"),
            BillRow("ACME", "1", "R", "450315", "-20.00"),
            BillRow("ACME", "1", "A", "450301", "-5.00"),  // adjustments are never counted
            BillRow("ACME", "2", "B", "450301", "70.00"),
            BillRow("BETA", "1", "B", "451301", "30.00"),  // month 13: January
            BillRow("GAMMA", "1", "B", "450101", "1000.00"),
        });
        data.HistoryBills({
            BillRow("ACME", "1", "B", "450120", "25.00"),
            BillRow("ACME", "2", "P", "450405", "-150.00"),
            BillRow("BETA", "1", "P", "450601", "-10.00"),
        });
    }
};

TEST_F(DashFilesMonths, BillingsOfTheResponsibleAttorneysCases) {
    // January is 100 from Bill.lf, 25 from the history file and 30 from BETA's month 13, together
    // 155.
    EXPECT_EQ(Run(2), Months({{1, "155"}, {12, "50"}}));
}

TEST_F(DashFilesMonths, BillingsOfTheCoordinatingAttorneysCases) {
    // ACME 2 gives the 70 of March and BETA 1 the 30 that falls to January.
    EXPECT_EQ(Run(3), Months({{1, "30"}, {3, "70"}}));
}

TEST_F(DashFilesMonths, PaymentsAndTransfersTurnPositive) {
    // Payments (P) and transfers (R) are stored negative and summed together with the sign turned.
    // Responsible cases give 80 in February, 20 in March and BETA's 10 in June; coordinated cases
    // give ACME 2's 150 in April and the same 10.
    EXPECT_EQ(Run(4), Months({{2, "80"}, {3, "20"}, {6, "10"}}));
    EXPECT_EQ(Run(5), Months({{4, "150"}, {6, "10"}}));
}

TEST_F(DashFilesMonths, AnotherTimekeeperOrYear) {
    // Only the year of the date selects rows in the monthly reports: 440101 still returns the
    // whole of year 44, here the single 999.
    EXPECT_EQ(Run(2, "450314", "XYZ "), Months({{1, "1000"}}));
    EXPECT_EQ(Run(2, "440101"), Months({{1, "999"}}));
    EXPECT_EQ(Run(2, "450314", "NONE"), Months({}));
}

// D is the as-of date 440229 and D' the same month and day in year 43. Dates equal to the limit
// count, later ones do not.
TEST_F(DashFiles, YearToDateAgainstThePriorYearToThe29thOfFebruary) {
    data.Cases({CaseRow("ACME", "1", "JDS", "JDS"), CaseRow("BETA", "1", "JDS", "ABC")});
    data.Bills({
        BillRow("ACME", "1", "B", "440115", "100.00"),
        BillRow("ACME", "1", "B", "440229", "10.00"),    // on D
        BillRow("ACME", "1", "B", "440301", "1000.00"),  // after D
        BillRow("ACME", "1", "B", "430228", "20.00"),
        BillRow("ACME", "1", "B", "430301", "2000.00"),  // after D'
        BillRow("ACME", "1", "P", "440201", "-40.00"),
        BillRow("ACME", "1", "R", "430110", "-5.00"),
    });
    data.HistoryBills({
        BillRow("ACME", "1", "B", "430227", "30.00"),
        BillRow("ACME", "1", "B", "420101", "5000.00"),  // two years back
        BillRow("BETA", "1", "B", "440210", "7.00"),
        BillRow("BETA", "1", "P", "430115", "-3.00"),
    });
    // The lines are billings this year and last, then payments this year and last. Report 8 takes
    // both cases: 100 + 10 + 7 = 117, 20 + 30 = 50, 40, and 5 + 3 = 8. Report 9 leaves BETA out,
    // as ABC coordinates it, and so loses the 7 and the 3.
    EXPECT_EQ(Run(8, "440229"), (Lines{"117", "50", "40", "8"}));
    EXPECT_EQ(Run(9, "440229"), (Lines{"110", "50", "40", "5"}));
}

// Year digits 00 stand for 1980 and cannot be lowered, so both prior-year lines must be zero while
// this year's are summed as usual.
TEST_F(DashFiles, YearToDateIn1980HasNoPriorYear) {
    data.Cases({CaseRow("ACME", "1", "JDS", "JDS")});
    data.Bills({BillRow("ACME", "1", "B", "000101", "12.00"), BillRow("ACME", "1", "P", "000102", "-2.00")});
    EXPECT_EQ(Run(8, "000615"), (Lines{"12", "0", "2", "0"}));
}

class DashFilesTopClients : public DashFiles {
protected:
    // One client a letter; AAA has two cases and JJJ no client record.
    void AddClient(const std::string& code, const std::string& amount, const std::string& first,
                   const std::string& last, bool history = false) {
        // Adds one case with one January billing. An empty last name means that no client record
        // is written at all, which is how a missing client is set up; history puts the billing
        // into the history file instead.
        data.Cases({CaseRow(code, "1")});
        if (!last.empty()) data.Clients({ClientRow(code, first, last)});
        const Rows bill{BillRow(code, "1", "B", "450110", amount)};
        if (history)
            data.HistoryBills(bill);
        else
            data.Bills(bill);
    }
};

// Clients are offered in code order, so HHH, then LLL, then MMM use the same slot in turn: 100
// gives way to 130, and 130 to 160. CCC's 0 and DDD's -20 take no slot, which leaves exactly eight
// clients from AAA to JJJ to fill the list before KKK comes.
TEST_F(DashFilesTopClients, TopEightByYearToDateBillings) {
    data.Cases({CaseRow("AAA", "1"), CaseRow("AAA", "2")});
    data.Clients({ClientRow("AAA", "Ann", "Aardvark")});
    data.Bills({BillRow("AAA", "1", "B", "450101", "100.00"), BillRow("AAA", "2", "B", "450201", "50.00")});
    AddClient("BBB", "300.00", "Bob", "Brown");
    data.Bills({BillRow("BBB", "1", "B", "450320", "999.00")});  // after D
    AddClient("CCC", "0", "Cy", "Cole");
    data.Bills({BillRow("CCC", "1", "B", "440101", "500.00")});  // last year
    AddClient("DDD", "-20.00", "Di", "Dunn");                     // never enters
    AddClient("EEE", "200.00", "", "Eagle Ltd", true);
    AddClient("FFF", "200.00", "Fay", "Fox");
    AddClient("GGG", "400.00", "", "Gizmo Corp");
    AddClient("HHH", "100.00", "Hal", "Hill");
    AddClient("III", "250.00", "Ida", "Ives");
    AddClient("JJJ", "350.00", "", "");   // no client record: an empty name
    AddClient("KKK", "100.00", "Kim", "Kay");  // equal to the smallest: no change
    AddClient("LLL", "130.00", "Lu", "Lee");   // replaces HHH
    AddClient("MMM", "160.00", "Mo", "Moss");  // replaces LLL
    EXPECT_EQ(Run(6), (Lines{"Gizmo Corp", "400", "", "350", "Brown, Bob", "300", "Ives, Ida", "250", "Fox, Fay",
                             "200", "Eagle Ltd", "200", "Moss, Mo", "160", "Aardvark, Ann", "150"}));
}

// AAA's payment and its transfer from the history file add up to 200. BBB paid last year and CCC
// after the as-of date, so neither takes a slot in report 7.
TEST_F(DashFilesTopClients, PaymentsAndEmptySlots) {
    data.Cases({CaseRow("AAA", "1"), CaseRow("BBB", "1"), CaseRow("CCC", "1")});
    data.Clients({ClientRow("AAA", "Ann", "Aardvark"), ClientRow("BBB", "Bob", "Brown"), ClientRow("CCC", "Cy", "Cole")});
    data.Bills({BillRow("AAA", "1", "P", "450201", "-150.00"), BillRow("BBB", "1", "B", "450201", "500.00"),
                BillRow("BBB", "1", "P", "440201", "-100.00"), BillRow("CCC", "1", "P", "450320", "-70.00")});
    data.HistoryBills({BillRow("AAA", "1", "R", "450202", "-50.00")});
    Lines expected{"Aardvark, Ann", "200"};
    // Unfilled slots are still written, as an empty name and "0", which keeps the report at
    // sixteen lines.
    for (int i = 1; i < 8; ++i) expected.insert(expected.end(), {"", "0"});
    EXPECT_EQ(Run(7), expected);
    EXPECT_EQ(Run(6), (Lines{"Brown, Bob", "500", "", "0", "", "0", "", "0", "", "0", "", "0", "", "0", "", "0"}));
}

TEST_F(DashFilesTopClients, AmountsAboveOneHundredMillionArePlaced) {
    // With no first name the display name is the last name alone, so each client shows up as its
    // own code.
    for (const char* code : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}) AddClient(code, "100000000.00", "", code);
    AddClient("B9", "150000000.00", "", "Big");
    const Lines lines = Run(6);
    EXPECT_EQ(lines[0], "Big");
    EXPECT_EQ(lines[1], "150000000");
    EXPECT_EQ(lines[2], "A8");  // ties: the highest-numbered slot first; A1 made room
    EXPECT_EQ(lines[14], "A2");
}

TEST_F(DashFiles, AFailurePartWayKeepsTheSumsReachedSoFar) {
    data.Cases({CaseRow("ACME", "1", "JDS", "JDS")});
    data.Bills({BillRow("ACME", "1", "B", "450105", "100.00"), BillRow("ACME", "1", "B", "450205", "50.00")});
    // The first Get Next is the one after the January billing.
    SetBtrCallHook([](int op, void* pb, void* d, int* len, void* key, int keyNum) {
        // Only reading on fails. Opening, searching and closing still reach the real call, so the
        // report gets as far as its first billing.
        if (op == btrieve::OpGetNext) return btrieve::StatusIoError;
        return BTRV(op, pb, d, len, key, keyNum);
    });
    Lines lines;
    // The lines are passed by reference and stay readable after the throw, unlike a return value.
    EXPECT_THROW(dashboard::ComputeReport(2, {"JDS ", {"450314"}}, lines), rtl::ESilentAbort);
    SetBtrCallHook(nullptr);
    // February's 50 was never read, so its month still shows the "0" of a sum nothing was added
    // to.
    EXPECT_EQ(lines, Months({{1, "100"}}));
    // Files must be closed on the way out through an exception as well; Run's own check is not
    // reached in this test.
    for (int slot : {YCaseNum, BillNum, HBillNum}) EXPECT_FALSE(IsFileOpen(slot));
}

TEST_F(DashFiles, AMissingHistoryFileFailsWithZeros) {
    // remove returns false when there was no such file, and the test would then prove nothing
    // about its absence.
    ASSERT_TRUE(std::filesystem::remove(machine.HostPath(data.PathOf("Hbill.lf"))));
    data.Cases({CaseRow("ACME", "1", "JDS", "JDS")});
    data.Bills({BillRow("ACME", "1", "B", "450105", "100.00")});
    Lines lines;
    EXPECT_THROW(dashboard::ComputeReport(2, {"JDS ", {"450314"}}, lines), rtl::ESilentAbort);
    // The January billing of 100 is in Bill.lf, yet no part of it appears: the run fails before
    // anything is summed, with the twelve lines already in place.
    EXPECT_EQ(lines, Months({}));
    EXPECT_FALSE(IsFileOpen(BillNum));
}

TEST_F(DashFiles, AMissingStandardFileIsReportedAndEndsTheProgram) {
    ASSERT_TRUE(std::filesystem::remove(machine.HostPath(data.PathOf("Ycase.lf"))));
    Lines lines;
    EXPECT_THROW(dashboard::ComputeReport(8, {"JDS ", {"450314"}}, lines), rtl::ESilentAbort);
    EXPECT_EQ(lines, Lines(4, "0"));
    // Stops the test here if nothing was shown, because front() on an empty list is undefined.
    ASSERT_FALSE(ui->Shown().empty());
    // rfind with start 0 matches only at the beginning of the text, so this compares the start of
    // the message and leaves the rest open.
    EXPECT_EQ(ui->Shown().front().text.rfind("Unable to open YCase.lf;CA.", 0), 0u);
    EXPECT_TRUE(ui::Terminated());
}

// Twenty clients of two cases each, every case the timekeeper's, with bills in both files.
class DashFilesOneWalk : public DashFiles {
protected:
    // Each case of client i has a billing of i + 1 and payments of 1.00 and 0.50 this year, and a
    // billing of 2.00 last year. The totals are 2 * (1 + ... + 20) = 420, 40 * 1.50 = 60 and 40 *
    // 2.00 = 80.
    void SetUp() override {
        DashFiles::SetUp();
        Rows cases, bills, history;
        for (int i = 0; i < 20; ++i) {
            // Codes K10 to K29 all have two digits, so their text order is also their number
            // order.
            const std::string client = "K" + std::to_string(10 + i);
            for (const char* suffix : {"1", "2"}) {
                cases.push_back(CaseRow(client, suffix, "JDS", "JDS"));
                bills.push_back(BillRow(client, suffix, "B", "450105", std::to_string(i + 1) + ".00"));
                bills.push_back(BillRow(client, suffix, "P", "450106", "-1.00"));
                history.push_back(BillRow(client, suffix, "B", "440105", "2.00"));
                history.push_back(BillRow(client, suffix, "R", "450107", "-0.50"));
            }
        }
        data.Cases(cases);
        data.Bills(bills);
        data.HistoryBills(history);
    }
};

// A search starts a new read of the file; reading on from where the last case or client
// ended reads each bill file once, whatever the number of cases.
TEST_F(DashFilesOneWalk, EachBillFileIsSearchedOnce) {
    int searches = 0;
    SetBtrCallHook([&](int op, void* pb, void* d, int* len, void* key, int keyNum) {
        // Counts this operation on whatever file it is made, then lets the call through, so the
        // reports still produce real sums.
        if (op == btrieve::OpGetGreaterOrEqual) ++searches;
        return BTRV(op, pb, d, len, key, keyNum);
    });
    // K29 has two billings of 20, so 40, and each client before it has 2 less. The names are empty
    // because no client records are written.
    const Lines topEight{"", "40", "", "38", "", "36", "", "34", "", "32", "", "30", "", "28", "", "26"};
    const struct {
        int report;
        Lines lines;
    } cases[] = {
        {2, Months({{1, "420"}})}, {3, Months({{1, "420"}})}, {4, Months({{1, "60"}})}, {5, Months({{1, "60"}})},
        {6, topEight},             {7, {"", "3", "", "3", "", "3", "", "3", "", "3", "", "3", "", "3", "", "3"}},
        {8, {"420", "80", "60", "0"}}, {9, {"420", "80", "60", "0"}},
    };
    for (const auto& c : cases) {
        // The hook stays in place for all eight reports, so the count has to start again for each.
        searches = 0;
        EXPECT_EQ(Run(c.report), c.lines) << "report " << c.report;
        // One search for Bill.lf and one for the history file, although there are forty cases.
        EXPECT_EQ(searches, 2) << "report " << c.report;
    }
}

// One walk serving a run of keys reads what a search for each key would: a walk made
// afresh for every key is that search.
TEST_F(DashFiles, AWalkReadsForEachKeyWhatASearchForItReads) {
    // Codes are chosen for the order of keys: AARDVRK fills all seven characters, AB is the
    // beginning of ABC, and the last begins with a byte above 0x7F.
    Rows bills{BillRow("AARDVRK", "1", "B", "450105", "1.00"), BillRow("AARDVRK", "1", "P", "450106", "-2.00"),
               BillRow("AB", "1", "B", "450107", "3.00"),      BillRow("ABC", "1", "B", "440101", "4.00"),
               BillRow("ABC", "1", "B", "450101", "5.00"),     BillRow("ABC", "2", "R", "450101", "-6.00"),
               BillRow("ZULU", "1", "B", "450101", "7.00"),    BillRow("\xC4RZTE", "1", "B", "450101", "8.00")};
    // More records between two clients than the walk reads on over.
    for (int i = 0; i < 40; ++i) bills.push_back(BillRow("CHARLIE", std::to_string(i), "B", "450101", "0.01"));
    data.Bills(bills);
    OpenStdFile(BillNum);
    PQVFileStructure& bill = BtrFiles[BillNum].BtrFileStructure;
    // The field is added before the structure is cloned below, because the same fee is used to
    // read through both.
    const auto fee = dashboard::AddBillFeeField(bill);
    bill->SetUnpackOnRead(true);
    // The searches on a handle of their own, so that they do not move the walk's.
    constexpr int searchSlot = 200;
    OpenBtrFile(searchSlot, data.PathOf("Bill.lf"), 0);
    SetIndex(searchSlot, 1);
    const PQVFileStructure searched = CloneFileStructure(bill, searchSlot, 86);
    searched->SetUnpackOnRead(true);

    // What a walk reads for a key: the records up to the first of another client.
    using Seen = std::vector<std::string>;
    // Records every entry the walk offers, including the one that makes it stop. Comparing two
    // results therefore checks where the walks end as well as what they count.
    auto walk = [&](dashboard::TBillWalk& w, const std::string& key) {
        Seen seen;
        // The client is the first seven characters of the key, even when the key goes on with
        // suffix, type and year.
        const std::string client = key.substr(0, 7);
        w.Walk(
            key,
            [&](const dashboard::TBillEntry& r) {
                seen.push_back(r.caseKey + r.type + r.date + ":" + std::to_string(r.fees));
                return r.Client() == client ? dashboard::TWalkStep::Count : dashboard::TWalkStep::Stop;
            },
            [](const dashboard::TBillEntry&) {});
        return seen;
    };
    // Pads to the seven characters of the client field. The code may not be longer: 7 -
    // code.size() is unsigned and would wrap to a huge count.
    auto client = [](const std::string& code) { return code + std::string(7 - code.size(), ' '); };
    const std::vector<std::vector<std::string>> runs{
        {client("AARDVRK"), client("AB"), client("ABC"), client("ZULU")},
        {client("AB"), client("AB"), client("AARDVRK")},                       // again, and back
        {client("A"), client("ABC") + "      2", client("ZZZ"), client("AB")},  // inside a client; past the end
        {client("ABC") + "      1B45", client("ABC") + "      1B44"},
        {client("AARDVRK"), client("CHARLIE") + "     39", client("ZULU")},      // far ahead
        {client("AB"), client("ZULU"), client("\xC4RZTE"), client("ZULU")},        // bytes above 0x7F last
    };
    for (const auto& keys : runs) {
        // This walk lives through the whole run of keys and carries its position from one to the
        // next, while the one built inside the loop starts without any.
        dashboard::TBillWalk one(bill, fee);
        for (const std::string& key : keys) {
            dashboard::TBillWalk fresh(searched, fee);
            const Seen expected = walk(fresh, key);
            EXPECT_EQ(walk(one, key), expected) << "key " << key;
            // Two empty results would compare equal and prove nothing, so keys below ZULU must
            // find at least one record. Later keys are let off.
            EXPECT_FALSE(expected.empty() && key < client("ZULU")) << "key " << key;
        }
    }
    // This test opened the files itself, so it also closes them, its own slot as well as the
    // standard one.
    CloseBtrFile(searchSlot);
    CloseBtrFile(BillNum);
}

}  // namespace
