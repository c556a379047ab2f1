// Group rates: the record and its key, the screen's writes, the report's parameter
// record and its start of the engine, and the employee panel's raw rows.
#include "tables/GroupRates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/titan/Clock.h"
#include "platform/titan/LockRetry.h"
#include "tables/LegacyEngine.h"
#include "tables/tests/TablesKit.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using namespace tablestest;
using grouprates::DepartmentType;
using testsupport::Row;

// Sets up a data folder with two employees and offers several views of Ygrate.lf: whole data
// bytes, and a short readable key with its amount. CD has no first name, which tests how a name is
// put together.
class GroupRatesTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
        data->Employees({{{"Employee Code", "AB"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Baker"}},
                         {{"Employee Code", "CD"}, {"Employee Last Name", "Dunn"}}});
    }
    void TearDown() override {
        // The clock, the print choices and the other globals are shared by the whole process and
        // would otherwise carry over into the next test.
        titan::SetClock(nullptr);
        ResetPrintingChoices();
        ResetGlobals();
        TablesTest::TearDown();
    }
    // The group rates stored, in key order, as their 20 data bytes.
    std::vector<std::string> Stored() {
        std::vector<std::string> rows;
        for (const std::string& r : data->Records("Ygrate.lf", 1)) {
            EXPECT_EQ(r.size(), 24u);
            // Skips the four-byte record number, so positions in the result count from the type:
            // code at 1, the R or G at 5, the rate or group code at 6, the switch at 10.
            rows.push_back(r.substr(4));
        }
        return rows;
    }
    // Amounts are in hundredths, so 15000 stands for 150.00.
    static TGroupRateValues Dept(const std::string& code, char flag, const std::string& rateOrGroup, char fh,
                                 billing::Hundredths amount) {
        return {DepartmentType, code, flag, rateOrGroup, fh, amount};
    }
    // A department's rate of rate code XY, and an employee's rate in fee group X.
    static Row Rate(const std::string& code, const std::string& fh, const std::string& amount) {
        return {{"TypeOfRate", "D"},        {"Code", code},       {"RG Rate/Group code", "R"},
                {"Rate/Group code", "XY"}, {"FixedFeeSwitch", fh}, {"RateOrAmount", amount}};
    }
    static Row EmpRate(const std::string& code, const std::string& fh, const std::string& amount) {
        return {{"TypeOfRate", "E"},       {"Code", code},       {"RG Rate/Group code", "G"},
                {"Rate/Group code", "X"}, {"FixedFeeSwitch", fh}, {"RateOrAmount", amount}};
    }
    // A record's key fields, switch and amount: "DAC  RXY  H 150.00".
    static std::string KeyOf(const std::string& record) {
        // Eleven bytes from position 4: the type (1), the code (4), R or G (1), the rate or group
        // code (4) and the switch (1).
        return record.substr(4, 11) + " " + testsupport::FieldText("GRATES", record, "RateOrAmount");
    }
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const std::string& r : data->Records("Ygrate.lf", 1)) keys.push_back(KeyOf(r));
        return keys;
    }
};

// The other workstation's process of the tests below (TablesKit.h).
TEST(TablesStation, DISABLED_Run) {
    // The name keeps it out of an ordinary run. A test that needs a second process starts it by
    // name, and without such a caller it skips itself.
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

TEST_F(GroupRatesTest, APanelRecordIsTwentyFourBytesInTheRawLayoutAndReadsBackInTheGrid) {
    // 0.05 is 5 hundredths and is packed as 00 00 00 00 5F, one digit to a half-byte with the sign
    // in the last. The largest amount, 9,999,900 hundredths, gives 00 99 99 90 0F.
    ASSERT_TRUE(AddEmpGroupRate("AB", "X", true, 5));
    ASSERT_TRUE(AddEmpGroupRate("CD", "Y7", false, grouprates::MaxAmount));
    EXPECT_EQ(Stored(),
              (std::vector<std::string>{std::string("EAB  GX   F") + std::string("\x00\x00\x00\x00\x5F", 5) + "    ",
                                        std::string("ECD  GY7  H") + std::string("\x00\x99\x99\x90\x0F", 5) + "    "}));
    // The codes come back padded to their field width, "AB" with two blanks and "X" with one; the
    // rows are later passed on to the edit in this form.
    const std::vector<TEmpGroupRateRow> rows = LoadEmpGroupRates();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].empCode, "AB  ");
    EXPECT_EQ(rows[0].name, "Ann Baker");
    EXPECT_EQ(rows[0].groupCode, "X ");
    EXPECT_TRUE(rows[0].fixed);
    EXPECT_EQ(grouprates::AmountText(rows[0].amount), "0.05");
    // Without a first name the last name stands alone, with no blank before it.
    EXPECT_EQ(rows[1].name, "Dunn");
    EXPECT_FALSE(rows[1].fixed);
    EXPECT_EQ(grouprates::AmountText(rows[1].amount), "99999.00");
    // Rates of other types are not the panel's.
    data->GroupRates({{{"TypeOfRate", "D"}, {"Code", "AB"}, {"RG Rate/Group code", "R"}, {"Rate/Group code", "X"}}});
    EXPECT_EQ(LoadEmpGroupRates().size(), 2u);
    // Both files must be closed after loading, since the panel opens them for each operation and
    // does not hold them.
    EXPECT_FALSE(IsFileOpen(YGrateNum));
    EXPECT_FALSE(IsFileOpen(YEmplNum));
}

TEST_F(GroupRatesTest, TheDialogsCheckRefusesNegativeRatesAndAmountsAbove99999) {
    // amount is what the check hands on in hundredths; a refused rate gives 0, so only the field
    // and the message tell it from a valid zero.
    struct Case {
        std::string rate;
        TEmpRateCheck::Field field;
        std::string message;
        billing::Hundredths amount;
    } cases[] = {
        {"99999", TEmpRateCheck::None, "", 9'999'900},
        {"0.05", TEmpRateCheck::None, "", 5},
        {"0", TEmpRateCheck::None, "", 0},
        {"99999.01", TEmpRateCheck::Rate, "99999.01 exceeds maximum rate of 99,999.00.", 0},
        {"-0.006", TEmpRateCheck::Rate, "Negative rate is not allowed!", 0},
        // Just below zero: the stored sign would say otherwise, so it is refused too.
        {"-0.004", TEmpRateCheck::Rate, "Negative rate is not allowed!", 0},
        {"-12.50", TEmpRateCheck::Rate, "Negative rate is not allowed!", 0},
        {"12,5", TEmpRateCheck::Rate, "12,5 is not a valid rate.", 0},
    };
    for (const Case& c : cases) {
        // Everything but the rate is valid here, so a refusal can come from the rate alone.
        const TEmpRateCheck check = CheckEmpGroupRate(true, "Hourly", "AB", "Baker, Ann", "X", "Litigation", c.rate);
        EXPECT_EQ(check.field, c.field) << c.rate;
        EXPECT_EQ(check.message, c.message) << c.rate;
        EXPECT_EQ(check.amount, c.amount) << c.rate;
    }
    // Each of these calls has a single thing wrong, a blank counting as nothing chosen, and so
    // shows the message of that one check.
    EXPECT_EQ(CheckEmpGroupRate(true, "", "AB", "n", "X", "d", "1").message, "Please select Fixed or Hourly.");
    EXPECT_EQ(CheckEmpGroupRate(true, "Fixed", " ", "n", "X", "d", "1").message, "Please select an employee.");
    EXPECT_EQ(CheckEmpGroupRate(true, "Fixed", "AB", "n", "X", " ", "1").message, "Please select a group.");
    // An edit names neither: they are the stored record's.
    EXPECT_EQ(CheckEmpGroupRate(false, "Fixed", "", "", "", "", "1").field, TEmpRateCheck::None);
}

TEST_F(GroupRatesTest, ThePanelRefusesASecondRateForTheSameEmployeeAndGroup) {
    ASSERT_TRUE(AddEmpGroupRate("AB", "X", true, 100));
    // A different switch and amount do not make it another rate: the key is type, code, G and
    // group, and the switch is not part of it.
    EXPECT_FALSE(AddEmpGroupRate("AB", "X", false, 200));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"This group rate already exists."});
    ASSERT_EQ(Stored().size(), 1u);
    // Position 10 is the switch; F shows that the refused hourly rate did not replace the fixed
    // one.
    EXPECT_EQ(Stored()[0][10], 'F');
    // The file holds each key once, whoever writes it.
    EXPECT_EQ(
        data->TryInsert("Ygrate.lf", "GRATES",
                        {{"TypeOfRate", "E"}, {"Code", "AB"}, {"RG Rate/Group code", "G"}, {"Rate/Group code", "X"}}),
        btrieve::StatusDuplicateKey);
}

// An edit made as a delete followed by an insert would lose the rate when the insert fails.
// Failing each write after the first shows that the edit needs just one.
TEST_F(GroupRatesTest, APanelEditRewritesTheRecordInPlaceAndLosesNothingWhenASecondWriteFails) {
    const auto numbers = data->GroupRates({{{"TypeOfRate", "E"},
                                            {"Code", "AB"},
                                            {"RG Rate/Group code", "G"},
                                            {"Rate/Group code", "X"},
                                            {"FixedFeeSwitch", "F"},
                                            {"RateOrAmount", "10.00"}}});
    // Every write after the first one fails, as a full disk or a lost share would.
    int writes = 0;
    SetBtrCallHook([&writes](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        // Btrieve adds lock modes to the operation code in hundreds, so the remainder gives the
        // plain operation.
        const int base = op % 100;
        if (base == btrieve::OpInsert || base == btrieve::OpUpdate || base == btrieve::OpDelete)
            if (++writes > 1) return btrieve::StatusIoError;
        // Reads go through untouched and are not counted, as does the first write.
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    const std::vector<TEmpGroupRateRow> rows = LoadEmpGroupRates();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(EditEmpGroupRate(rows[0], false, 1250));
    // Must come off before the delete further down, which would be counted as a later write and
    // fail.
    SetBtrCallHook(nullptr);
    const auto records = data->Records("Ygrate.lf", 1);
    ASSERT_EQ(records.size(), 1u);
    // The same record number proves an update in place; an insert would have given a new one.
    EXPECT_EQ(AutoNumber(records[0]), numbers[0]);
    EXPECT_EQ(records[0].substr(4, 11), "EAB  GX   H");
    EXPECT_EQ(testsupport::FieldText("GRATES", records[0], "RateOrAmount"), "12.50");

    TEmpGroupRateRow missing = rows[0];
    // A pair that was never stored, so the edit and the first delete have to report a missing
    // record.
    missing.groupCode = "Z ";
    EXPECT_FALSE(EditEmpGroupRate(missing, true, 1));
    EXPECT_FALSE(DeleteEmpGroupRate("AB", "Z"));
    ASSERT_TRUE(DeleteEmpGroupRate("AB", "X"));
    // The messages come in call order: the edit of the missing pair, its delete, and then the
    // delete that succeeds. The successful edit at the top adds none.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{EmpGroupRateEditMissing, "Unable to delete this record.",
                                                     "The record was successfully deleted."}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(GroupRatesTest, ARateCodeAndAFeeGroupOfTheSameCodeAreTwoRatesAndEachIsRefusedTwice) {
    TGroupRates rates(dataPath);
    // False says that there is no rate of this type to show yet; after an add the same call
    // returns true.
    ASSERT_TRUE(rates.ShowType(DepartmentType) == false);
    ASSERT_TRUE(rates.Add(Dept("ACCT", 'R', "XY", 'H', 15000)));
    ASSERT_TRUE(rates.Add(Dept("ACCT", 'G', "XY", 'F', 50000)));
    EXPECT_TRUE(ui->Texts().empty());
    // The same keys with another switch and amount are refused, one for the rate code and one for
    // the fee group.
    EXPECT_FALSE(rates.Add(Dept("ACCT", 'R', "XY", 'F', 1)));
    EXPECT_FALSE(rates.Add(Dept("ACCT", 'G', "XY", 'H', 2)));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>(2, "This group rate already exists."));
    const std::vector<std::string> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    // G sorts before R, so the fee group comes first although it was added second.
    EXPECT_EQ(stored[0].substr(0, 11), "DACCTGXY  F");
    EXPECT_EQ(stored[1].substr(0, 11), "DACCTRXY  H");
    // A cost group has neither rate code nor fee group, whatever the screen held.
    EXPECT_EQ(GroupRateKey({grouprates::DirectCostType, "PH", 'R', "ZZ", 'U', 0}), std::string("RPH       "));
    // An employee's rate is always for a fee group, so the R passed in is stored as G; the type
    // decides and not the flag.
    EXPECT_EQ(GroupRateKey({grouprates::EmployeeType, "AB", 'R', "X", 'H', 0}), std::string("EAB  GX   "));
}

TEST_F(GroupRatesTest, AChangeIsOneUpdateAndARefusedChangeKeepsTheStoredRate) {
    TGroupRates rates(dataPath);
    ASSERT_TRUE(rates.Add(Dept("ACCT", 'R', "XY", 'H', 15000)));
    // Kept to show later that the change did not replace the record with a new one.
    const std::uint32_t number = AutoNumber(data->Records("Ygrate.lf", 1)[0]);
    // Puts the table on the stored rate, which is the one that Change then rewrites.
    ASSERT_TRUE(rates.ShowType(DepartmentType));
    ASSERT_TRUE(rates.Change(Dept("ACCT", 'R', "XY", 'H', 17500)));
    ASSERT_EQ(data->Records("Ygrate.lf", 1).size(), 1u);
    EXPECT_EQ(AutoNumber(data->Records("Ygrate.lf", 1)[0]), number);
    EXPECT_EQ(testsupport::FieldText("GRATES", data->Records("Ygrate.lf", 1)[0], "RateOrAmount"), "175.00");

    // The change to a fee group meets the same key written by another workstation
    // between the check and the write: the write is refused, the rate stays, and the user
    // is told so in the screen's words and shown the stored rate of that key.
    rates.GRateTB.BeforePost = [this](titan::TTable&) {
        ASSERT_EQ(data->TryInsert("Ygrate.lf", "GRATES",
                                  {{"TypeOfRate", "D"},
                                   {"Code", "ACCT"},
                                   {"RG Rate/Group code", "G"},
                                   {"Rate/Group code", "XY"},
                                   {"FixedFeeSwitch", "F"},
                                   {"RateOrAmount", "1.00"}}),
                  0);
    };
    EXPECT_FALSE(rates.Change(Dept("ACCT", 'G', "XY", 'F', 90000)));
    // Removed before anything else is posted, because it would try to insert the same key again.
    rates.GRateTB.BeforePost = nullptr;
    const std::vector<std::string> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].substr(0, 11), "DACCTGXY  F");  // the other workstation's
    EXPECT_EQ(stored[1].substr(0, 11), "DACCTRXY  H");  // ours, as it was
    // Stored() has cut off the record number, so four bytes are put back in front; FieldText finds
    // fields by their place in the whole record.
    EXPECT_EQ(testsupport::FieldText("GRATES", std::string(4, '\0') + stored[1], "RateOrAmount"), "175.00");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{GroupRateExists});
    // Tells a caller that the refusal came from another user's record, so that it can show the
    // present state.
    EXPECT_TRUE(rates.MetAnotherUsersWork());
    EXPECT_EQ(rates.GRateTB.State(), titan::TDataSetState::dsBrowse);
    // The table now stands on the other station's fee group rate of 1.00, which is 100 hundredths,
    // and not on the rate the user was changing.
    EXPECT_EQ(rates.GRateTB.FieldByName("RG Rate/Group code").AsString(), "G");
    EXPECT_EQ(rates.GRateTB.FieldByName("RateOrAmount").AsScaledInt(), 100);
}

// A rate another workstation holds while the user saves a change of it: waited for
// silently, then asked about; given up, nothing is written and nothing more is said.
TEST_F(GroupRatesTest, ARateAnotherStationHoldsIsWaitedForThenAskedAbout) {
    // The waiting runs on this clock, so three seconds of retries cost the test no real time.
    auto clock = std::make_shared<titan::TManualClock>();
    titan::SetClock(clock);
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go after three seconds" : "held on, the user gives up");
        FreshData();
        ui->ClearShown();
        const auto numbers = data->GroupRates({Rate("AC", "H", "150.00")});
        TGroupRates rates(dataPath);
        ASSERT_TRUE(rates.ShowType(DepartmentType));
        // The lock is held from a process of its own, as a real second workstation would hold it.
        OtherStation other(data->PathOf("Ygrate.lf"), OtherStation::Where::OwnProcess);
        ASSERT_EQ(other.Read(numbers[0], true), 0);
        // Either the release is scheduled three seconds ahead on the manual clock, within the
        // silent wait, or a Cancel is queued for the question that follows a wait without success.
        // Both must be in place before Change, which does not return until one of them has
        // happened.
        if (letGo)
            clock->At(clock->NowMs() + 3000, [&other] { other.Unlock(); });
        else
            ui->PushAnswer(ui::mrCancel);
        // The change succeeds exactly when the lock is released, and then no question has been
        // shown.
        EXPECT_EQ(rates.Change(Dept("AC", 'R', "XY", 'H', 17500)), letGo);
        EXPECT_EQ(ui->Texts(), letGo ? std::vector<std::string>{}
                                     : std::vector<std::string>{titan::TLockRetry::GenericLockQuestion});
        // A rate that is merely held has not been changed, so giving up is not reported as meeting
        // another user's work.
        EXPECT_FALSE(rates.MetAnotherUsersWork());
        EXPECT_EQ(Keys(), std::vector<std::string>{letGo ? "DAC  RXY  H 175.00" : "DAC  RXY  H 150.00"});
        EXPECT_EQ(rates.GRateTB.State(), titan::TDataSetState::dsBrowse);
    }
}

// The panel between its look-up of a pair and its write, or after the grid read the pair:
// another workstation's work is said in the panel's words, never the file's status.
TEST_F(GroupRatesTest, ThePanelSaysAnotherStationsWorkInItsOwnWords) {
    // act is the panel's operation, said the one message expected, and stored the file's content
    // afterwards, in which the other station's work stands and the panel's does not.
    struct Case {
        const char* what;
        int before;  // the write the other station comes before: insert, update, delete (0: none)
        std::function<bool(const TEmpGroupRateRow&)> act;
        std::string said;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"an edit of a rate changed since the grid read it", 0,
         [](const TEmpGroupRateRow& row) { return EditEmpGroupRate(row, true, 1250); }, GroupRateChanged,
         {"EAB  GX   H 10.00"}},
        {"an add of a pair stored between the look-up and the write", btrieve::OpInsert,
         [](const TEmpGroupRateRow&) { return AddEmpGroupRate("CD", "X", true, 500); }, GroupRateExists,
         {"EAB  GX   F 10.00", "ECD  GX   H 1.00"}},
        {"an edit of a rate deleted between the look-up and the write", btrieve::OpUpdate,
         [](const TEmpGroupRateRow& row) { return EditEmpGroupRate(row, true, 1250); }, EmpGroupRateEditMissing, {}},
        {"a delete of a rate deleted between the look-up and the write", btrieve::OpDelete,
         [](const TEmpGroupRateRow& row) { return DeleteEmpGroupRate(row.empCode, row.groupCode); },
         EmpGroupRateNotDeleted, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData();
        ui->ClearShown();
        const auto numbers = data->GroupRates({EmpRate("AB", "F", "10.00")});
        const std::vector<TEmpGroupRateRow> rows = LoadEmpGroupRates();
        ASSERT_EQ(rows.size(), 1u);
        OtherStation other(data->PathOf("Ygrate.lf"), OtherStation::Where::OwnProcess);
        // The other station has to stand on the record before its rewrite or delete, which act on
        // the record last read.
        ASSERT_EQ(other.Read(numbers[0]), 0);
        // The other station's work: the switch changed, the pair CD/X added, the rate deleted.
        const auto work = [&] {
            int status = 0;
            // Position 14 is the switch: four bytes of record number and ten of key come before
            // it. H in place of the F that the grid read is the change the edit must notice.
            if (c.before == 0)
                status = other.Rewrite(14, "H");
            else if (c.before == btrieve::OpInsert)
                status = data->TryInsert("Ygrate.lf", "GRATES", EmpRate("CD", "H", "1.00"));
            else
                status = other.Delete();
            EXPECT_EQ(status, 0);
        };
        // For an edit of a stale row the change comes after the grid was read and before the panel
        // starts; the other cases wait for the panel's own write.
        if (c.before == 0) work();
        {
            // Does the other station's work just before the first write of the given kind, after
            // the look-up has already found everything in order. The block limits it to this one
            // call.
            const BeforeFirstWrite between(c.before, work);
            EXPECT_FALSE(c.act(rows[0]));
        }
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.said});
        EXPECT_EQ(Keys(), c.stored);
        // A refused operation must close the file as well, or it would remain open for the next
        // one.
        EXPECT_FALSE(IsFileOpen(YGrateNum));
    }
}

// The limit is checked again at the write itself, for both the screen and the panel, so it holds
// for callers that did not go through the dialog's check.
TEST_F(GroupRatesTest, AnAmountBeyondTheLimitOrBelowZeroIsNeverStored) {
    TGroupRates rates(dataPath);
    // One hundredth above the limit: 9,999,901 is 99999.01, as the message says.
    EXPECT_FALSE(rates.Add(Dept("ACCT", 'R', "XY", 'H', grouprates::MaxAmount + 1)));
    EXPECT_FALSE(rates.Add(Dept("ACCT", 'R', "XY", 'H', -1)));
    EXPECT_FALSE(AddEmpGroupRate("AB", "X", true, -1));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"99999.01 exceeds maximum rate of 99,999.00.", "Negative rate is not allowed!",
                                        "Negative rate is not allowed!"}));
}

TEST_F(GroupRatesTest, TheFileIsMadeFromItsTemplateOnceAndNeverOverwritten) {
    testsupport::TempMachine& m = machine;
    fs::SetProgramFolderForTest(m.ProgramFolder());
    const std::string program = fs::ProgramFolder();
    TGroupRates rates(dataPath);
    // The fixture supplies the file, so it has to go before the template comes into play.
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Ygrate.lf"));
    // With neither the file nor its template there is nothing to copy, and the message names the
    // template's full path.
    EXPECT_FALSE(rates.EnsureFile(program));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"File " + program + "\\YGrate.clo is missing." + ContactSuffix});
    stdfs::copy_file(stdfs::path(data->TemplateFolder()) / "Ygrate.clo", m.ProgramFolder() / "Ygrate.clo");
    EXPECT_TRUE(rates.EnsureFile(program));
    ASSERT_TRUE(AddEmpGroupRate("AB", "X", true, 100));
    // The second call finds the file and must leave it alone; copying the template again would
    // wipe out the rate just added.
    EXPECT_TRUE(rates.EnsureFile(program));
    EXPECT_EQ(Stored().size(), 1u);
    // The program folder is a process-wide setting, and the next test expects the usual one.
    fs::SetProgramFolderForTest(std::nullopt);
}

// ---- The report ---------------------------------------------------------------------

class GroupRateReportTest : public GroupRatesTest {
protected:
    // These globals supply the fixed parts of the parameter record: the date and the station in
    // its first 16 characters, the printer number after the destination, the size code and page
    // length at the end.
    void SetUp() override {
        GroupRatesTest::SetUp();
        SysDateStr = "450314";
        Wsid = "07";
        PrinterNumCode = "10";
        PrintSizeCode = "C";
        PrintPageLen = "66";
    }
    static std::string Blanks(std::size_t n) { return std::string(n, ' '); }
};

TEST_F(GroupRateReportTest, TheParameterRecordCarriesEachDestinationInItsColumns) {
    // The names are 50 and 84 characters long: one ends within the second part of the name field,
    // the other fills both parts completely.
    const std::string name50 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    const std::string name84 = name50 + "0123456789012345678901234567890123";
    struct Case {
        std::string what;
        int dest;
        int screen;
        std::string printer, folder, file, full;
        // After the destination and printer number come 30 characters of printer name and two
        // fields of 42. A printer's name is repeated across both, so 50 characters split into 42
        // and 8 with 34 blanks. For a file the first holds the path with slashes and the drive
        // moved behind the folder, D:\OUT becoming /OUT/D, and the second holds the full name.
        std::string expected;  // from position 17
    } cases[] = {
        {"50-character printer", 255, 0, name50, "", "", "",
         "25510" + name50.substr(0, 30) + name50.substr(0, 42) + name50.substr(42) + Blanks(34) + "C66 "},
        {"84-character printer", 255, 0, name84, "", "", "",
         "25510" + name84.substr(0, 30) + name84.substr(0, 42) + name84.substr(42) + "C66 "},
        {"file", 100, 0, "Laser", "D:\\OUT", "GRATES.TXT", "D:\\OUT\\GRATES.TXT",
         "10010Laser" + Blanks(25) + "/OUT/DGRATES.TXT" + Blanks(26) + "D:\\OUT\\GRATES.TXT" + Blanks(25) + "C66 "},
        {"screen", 100, 1, "", "D:\\OUT", "TB1A2B07", "C:\\QVDATA\\TB1A2B07",
         "10010" + Blanks(30) + "/QVDATA/CTB1A2B07" + Blanks(25) + "C:\\QVDATA\\TB1A2B07" + Blanks(24) + "C66 "},
    };
    for (const Case& c : cases) {
        PrintDest = c.dest;
        PrintToScreen = c.screen;
        PrinterName = c.printer;
        PrintFilePath = c.folder;
        PrintFileName = c.file;
        PrintFullName = c.full;
        std::string refusal;
        const std::optional<std::string> record = GroupRateReportRecord('D', refusal);
        ASSERT_TRUE(record) << c.what << ": " << refusal;
        // 16 in front, 5 for destination and printer number, 30, twice 42, and 4 for size and page
        // length make 139.
        EXPECT_EQ(record->size(), 139u) << c.what;
        EXPECT_EQ(record->substr(0, 16), "450314GR    07D ") << c.what;
        EXPECT_EQ(record->substr(16), c.expected) << c.what;
    }
}

TEST_F(GroupRateReportTest, APrinterOrFileTheRecordCannotHoldWholeIsRefusedNeverCut) {
    struct Case {
        int dest;
        // Each value is just one character too long: 85 against the 84 of both name fields
        // together, then a slash path of 43 and a full name of 43 against a single field of 42. In
        // the last case the slash path is short, so the full name has to be checked separately.
        std::string printer, folder, file, full, refused;
    } cases[] = {
        {255, std::string(85, 'P'), "", "", "", std::string(85, 'P')},
        {100, "", "D:\\REPORTS\\GROUP RATES\\2026", "DEPARTMENTS1.TXT",
         "D:\\REPORTS\\GROUP RATES\\2026\\DEPARTMENTS1.TXT", "/REPORTS\\GROUP RATES\\2026/DDEPARTMENTS1.TXT"},
        {100, "", "D:\\R", "RATES.TXT", "D:\\A-FOLDER-WITH-A-LONG-NAME\\SUBS\\RATES.TXT",
         "D:\\A-FOLDER-WITH-A-LONG-NAME\\SUBS\\RATES.TXT"},
    };
    for (const Case& c : cases) {
        PrintDest = c.dest;
        PrinterName = c.printer;
        PrintFilePath = c.folder;
        PrintFileName = c.file;
        PrintFullName = c.full;
        std::string refusal;
        EXPECT_FALSE(GroupRateReportRecord('A', refusal)) << c.refused;
        // The refused text stands whole on a line of its own, so the user can see exactly which
        // name did not fit.
        EXPECT_NE(refusal.find("\r" + c.refused + "\r"), std::string::npos) << refusal;
    }
}

TEST_F(GroupRateReportTest, TheReportStartsTheEngineWithTheRecordAndOtherwiseSaysWhy) {
    // The folder, PgmPath and its slash form have to agree, since the engine is looked for in the
    // one and told of the other.
    fs::SetProgramFolderForTest(machine.ProgramFolder());
    PgmPath = fs::ProgramFolder();
    PgmPathLibra = GetLibraPathFmt(PgmPath);
    const stdfs::path folder = machine.ProgramFolder();
    PrintDest = 255;
    PrinterName = "Laser";

    // No engine: said, and the destination kept for the next try.
    EXPECT_FALSE(RunGroupRateReport('E', "  Group Rate Maintenance"));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Group Rate Maintenance\rYou may not print the group rate "
                                                    "table at this time." +
                                                    ContactSuffix});
    EXPECT_EQ(PrintDest, 255);

    ASSERT_TRUE(standin::Install(folder, "KRV", "exit 0"));
    KrvInterruptSwitch = "-d";
    std::string refusal;
    // Built before the start, because a successful start resets the destination and the same
    // record could not be made afterwards.
    const std::string record = *GroupRateReportRecord('E', refusal);
    ASSERT_TRUE(RunGroupRateReport('E', "Group Rate Maintenance"));
    // A started report uses up the destination and the interrupt switch, so the next report asks
    // again and runs without -d.
    EXPECT_EQ(PrintDest, 0);
    EXPECT_EQ(KrvInterruptSwitch, "");
    // The engine is not waited for: its record is whole once it has ended.
    std::vector<standin::Run> runs;
    // Polls every 10 ms for at most a minute. The exit event is the sign that the record is
    // complete; reading earlier could give a run without all its entries.
    for (int i = 0; i < 6000; ++i) {
        runs = standin::ReadRecord(standin::RecordFile(folder, "KRV"));
        if (!runs.empty() && !runs[0].Events("exit").empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(runs.size(), 1u);
    // The first argument is left out of the comparison. The rest must come in this order, with the
    // switch as an argument of its own before the program name.
    EXPECT_EQ(std::vector<std::string>(runs[0].args.begin() + 1, runs[0].args.end()),
              (std::vector<std::string>{"Qvtamsel.ini", "-d", "Bridge.pcd" + PgmPathLibra, KrvParameterText(record)}));

    // A printer name the record cannot hold: said, nothing started, asked afresh next time.
    ASSERT_TRUE(standin::Install(folder, "KRV", "exit 0"));
    PrintDest = 255;
    // 90 characters against the 84 the record can hold.
    PrinterName = std::string(90, 'Q');
    ui->ClearShown();
    EXPECT_FALSE(RunGroupRateReport('E', "Group Rate Maintenance"));
    ASSERT_EQ(ui->Texts().size(), 1u);
    // Unlike a missing engine, which keeps the destination, a name that cannot fit would fail
    // again on each try, so the choice is dropped.
    EXPECT_EQ(PrintDest, 0);
    EXPECT_TRUE(standin::ReadRecord(standin::RecordFile(folder, "KRV")).empty());
    fs::SetProgramFolderForTest(std::nullopt);
}

}  // namespace
