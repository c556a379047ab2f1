// The employee screen's rules without widgets: the save rules of an employee and of a
// rate row, the active flag against current fees, deleting an employee with its rates
// (whole or not at all), copying rates, and the files seen afterwards.
#include "tables/EmpTable.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Clock.h"
#include "tables/EmpRecords.h"
#include "tables/tests/EmpKit.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using Texts = std::vector<std::string>;
using emptest::Emp;
using emptest::Rate;

// Exercises TEmpTable against real record files and checks both the messages shown and the bytes
// stored. SetUp stores two employees, one department and one class, and turns validation and
// security off, so each test switches on just what it needs. Most tests call OpenOn to open the
// tables, find an employee and narrow the rates to it, then edit through Set and call a save, copy
// or delete method. Questions are answered from a queue that must be filled before the call that
// asks.
class EmpTableTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
        // The working date is fixed so that the hire date a save fills in can be compared byte for
        // byte.
        SysDate = rtl::EncodeDate(2026, 3, 5);
        titleClock = std::make_shared<titan::TManualClock>();
        // The clock is global; TearDown takes it out again so that later tests do not run on this
        // one.
        titan::SetClock(titleClock);
        // With the security module off, rights are not refused; the last test turns it on to see
        // the refusals.
        ModuleFlags[ModSecurity] = 0;
        data->Employees({Emp("AB", "Abbot", "Ann"), Emp("CD", "Cole", "Carl")});
        data->CodeTables({{{"type code", "D"}, {"code", "D1"}, {"Description", "A department"}},
                          {{"type code", "M"}, {"code", "M1"}, {"Description", "A class"}}});
        Options("N", "N");
    }
    // Security flags, rights and clock are shared by the whole process, so they are put back even
    // though few tests change them.
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        titan::SetClock(nullptr);
        TablesTest::TearDown();
    }
    // All amounts are zero, so whether the row holds an employee back depends on its type and
    // employee code and not on its value.
    static Row Fee(const std::string& emp, const std::string& type) {
        return {{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Type", type},
                {"Employee Code", emp}, {"Actual $", "0"}, {"Actual Hours", "0"}, {"Billable $", "0"},
                {"Billable Hours", "0"}};
    }
    void Options(const std::string& dept, const std::string& cls) {
        data->SystemOptions({{"ValEdpt", dept}, {"ValEcls", cls}});
    }
    // The employees stored, in code order, as "code|last|first|dept|class|active".
    Texts Employees() const {
        Texts rows;
        // Fields are cut at fixed positions: code at 4, first name at 11, last name at 26,
        // department at 46, class at 48. The six bytes at 68 are left untrimmed so that blanks and
        // "N" with its padding are compared in full.
        for (const std::string& r : data->Records("Yempl.lf", 1))
            rows.push_back(rtl::Trim(r.substr(4, 4)) + "|" + rtl::Trim(r.substr(26, 20)) + "|" +
                           rtl::Trim(r.substr(11, 15)) + "|" + rtl::Trim(r.substr(46, 2)) + "|" +
                           rtl::Trim(r.substr(48, 2)) + "|" + r.substr(68, 6));
        return rows;
    }
    Texts Rates() const { return emptest::StoredRates(*data); }
    // Opens the screen's tables on the employee of that code.
    void OpenOn(TEmpTable& t, const std::string& code) {
        // A failed ASSERT here leaves only this helper, not the calling test, which would go on
        // with an unpositioned table.
        ASSERT_TRUE(t.Open());
        // The key is compared at its full width of four, so "AB" has to be looked up as "AB"
        // followed by two blanks.
        ASSERT_TRUE(t.EmpTB.FindKey({PaddedEmpCode(code)}));
        // Has to follow the search, because it narrows the rate table to the employee the cursor
        // is on.
        t.RestrictRates();
    }
    // The table must already be in insert or edit state. A later call replaces what an earlier one
    // set, which the save cases rely on.
    void Set(titan::TTable& t, const Row& fields) {
        for (const auto& [name, value] : fields) t.FieldByName(name).SetAsString(value);
    }

    std::shared_ptr<titan::TManualClock> titleClock;
};

TEST_F(EmpTableTest, AnEmployeeIsSavedOnlyWhenEveryRuleHolds) {
    struct Case {
        const char* what;
        std::string dept, cls;  // ValEdpt, ValEcls
        Row fields;
        std::string shown;  // the refusal, or empty when the row is saved
    };
    const std::string fee = "Unable to inactivate employee \r\rEF Ed Fenn\r\rThere is at least one current period fee "
                            "assigned to this employee.\r\rIf you would like to review the fee transactions go to "
                            "Transactions/Fees/List.";
    // N accepts any department or class, Y accepts a blank or a known code, and R demands a known
    // one. So "ZZ" passes under N but fails under Y and R, while a blank fails only under R.
    const Case cases[] = {
        {"blank code", "N", "N", {{"Employee Code", " "}}, "Please enter an employee code."},
        {"blank last name", "N", "N", {{"Employee Last Name", ""}}, "Please enter a last name."},
        {"blank department, R", "R", "N", {}, "A valid employee department is required."},
        {"unknown department, R", "R", "N", {{"Employee Dept", "ZZ"}}, "A valid employee department is required."},
        {"unknown department, Y", "Y", "N", {{"Employee Dept", "ZZ"}}, "If a department is entered, it must be valid."},
        {"blank department, Y", "Y", "N", {}, ""},
        {"unknown department, N", "N", "N", {{"Employee Dept", "ZZ"}}, ""},
        {"known department, R", "R", "N", {{"Employee Dept", "D1"}}, ""},
        {"blank class, R", "N", "R", {}, "A valid employee class is required."},
        {"unknown class, Y", "N", "Y", {{"Employee Class", "Q"}}, "If a class is entered, it must be valid."},
        {"known class, Y", "N", "Y", {{"Employee Class", "M1"}}, ""},
        {"duplicate code", "N", "N", {{"Employee Code", "AB"}}, "You already have an employee with the code  AB."},
        {"inactive with a current fee", "N", "N", {{"Unassigned", "N"}}, fee},
        {"bad active text", "N", "N", {{"Unassigned", "Y"}},
         "Your choices are N or blank. \r\rLeave the field Blank for Active or enter an 'N' for Not Active."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the data from SetUp, so only AB is stored: one employee afterwards means
        // refused, two means saved.
        FreshData();
        data->Employees({Emp("AB", "Abbot", "Ann")});
        data->CodeTables({{{"type code", "D"}, {"code", "D1"}, {"Description", "A department"}},
                          {{"type code", "M"}, {"code", "M1"}, {"Description", "A class"}}});
        // The fees name EF before that employee exists. They matter only in the case that marks EF
        // inactive, and the type C row comes first to show that the search goes past it.
        data->Fees({Fee("EF", "C"), Fee("EF", "F")});
        Options(c.dept, c.cls);
        ui->ClearShown();
        TEmpTable t(dataPath);
        ASSERT_TRUE(t.Open());
        t.EmpTB.Insert();
        Set(t.EmpTB, {{"Employee Code", "EF"}, {"Employee Last Name", "Fenn"}, {"Employee First Name", "Ed"}});
        // Laid over a row that is valid by itself, so each case breaks at most one rule.
        Set(t.EmpTB, c.fields);
        const bool saved = t.SaveEmployee();
        // An empty message in the table doubles as the expectation that the save succeeds.
        EXPECT_EQ(saved, c.shown.empty());
        EXPECT_EQ(ui->Texts(), c.shown.empty() ? Texts{} : Texts{c.shown});
        if (!c.shown.empty()) {
            // Refused rows stay for correction and nothing reaches the file.
            EXPECT_EQ(t.EmpTB.State(), titan::TDataSetState::dsInsert);
            EXPECT_EQ(Employees().size(), 1u);
        } else {
            EXPECT_EQ(Employees().size(), 2u);
        }
    }
}

TEST_F(EmpTableTest, ANewEmployeeGetsTheWorkingDateAlignedCodesAndItsSearchName) {
    TEmpTable t(dataPath);
    ASSERT_TRUE(t.Open());
    t.EmpTB.Insert();
    // Inserting alone already marks the employee as new, before any field is filled.
    EXPECT_EQ(t.NewEmpState, 'I');
    // The leading blanks are deliberate: " EF" must be stored as "EF" padded to four, and " D" as
    // "D" padded to two.
    Set(t.EmpTB, {{"Employee Code", " EF"}, {"Employee Last Name", "fenn"}, {"Employee First Name", "Ed"},
                  {"Employee Dept", " D"}});
    // Emptied so that the save itself has to supply the date, whatever the insert put there.
    t.EmpTB.FieldByName("Btrieve Hire Date").Clear();
    ASSERT_TRUE(t.SaveEmployee());
    EXPECT_EQ(t.RememberedCode, "EF  ");
    ASSERT_EQ(data->Records("Yempl.lf", 1).size(), 3u);
    // Records come back in code order, so EF is third, after AB and CD.
    const std::string r = data->Records("Yempl.lf", 1)[2];
    EXPECT_EQ(r.substr(4, 4), "EF  ");
    // The search name is the first three letters of the last name in capitals: "fenn" gives "FEN".
    EXPECT_EQ(r.substr(8, 3), "FEN");
    EXPECT_EQ(r.substr(46, 2), "D ");
    // The year is stored less 1980, so 5 March 2026 becomes 46, 03, 05.
    EXPECT_EQ(r.substr(50, 6), "460305");
    // The budget was never entered, yet it must decode as a proper zero.
    EXPECT_EQ(testsupport::FieldText("EMP", r, "Budget $"), "0");
    EXPECT_EQ(r.substr(68, 6), "      ");
}

TEST_F(EmpTableTest, InactivatingIsRefusedByACurrentFeeOrANoAndTheFlagIsClearedEitherWay) {
    // A cost before the fee must not hide it.
    data->Fees({Fee("AB", "C"), Fee("AB", "F"), Fee("CD", "T")});
    struct Case {
        const char* code;
        ui::ModalResult answer;  // mrNone: no question asked
        bool passes;
        std::string flag;
    };
    // AB has a type F fee and is refused without a question. CD has only a type T row, which does
    // not count, so the user is asked; only Yes keeps the N.
    const Case cases[] = {{"AB", ui::mrNone, false, "      "},
                          {"CD", ui::mrNo, false, "      "},
                          {"CD", ui::mrYes, true, "N     "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.answer));
        ui->ClearShown();
        TEmpTable t(dataPath);
        OpenOn(t, c.code);
        t.EmpTB.Edit();
        t.EmpTB.FieldByName("Unassigned").SetAsString("N");
        // An answer is queued only where a question is due.
        if (c.answer != ui::mrNone) ui->PushAnswer(c.answer);
        EXPECT_EQ(t.TestActive("N"), c.passes);
        // Compared as raw bytes, because the padding belongs to the stored value: a refusal leaves
        // six blanks.
        EXPECT_EQ(t.EmpTB.FieldByName("Unassigned").AsBytes(), c.flag);
        ASSERT_EQ(ui->Texts().size(), 1u);
        if (c.answer == ui::mrNone)
            EXPECT_NE(ui->Texts()[0].find("There is at least one current period fee"), std::string::npos);
        else
            EXPECT_EQ(ui->Texts()[0], "Are you sure you want to inactivate the employee \r\rCD Carl Cole?");
        // Drops the edit so that the next case finds the employee active in the file again.
        t.EmpTB.Cancel();
    }
}

TEST_F(EmpTableTest, AnInactiveEmployeeIsTestedAgainBeforeEveryPost) {
    data->Employees({{{"Employee Code", "GH"}, {"Employee Last Name", "Gray"}, {"Employee First Name", "Gil"},
                      {"Unassigned", "N"}, {"Budget $", "0"}, {"Budget Hours", "0"}}});
    {
        // Without a fee the question comes again, and Yes keeps the employee inactive.
        TEmpTable t(dataPath);
        OpenOn(t, "GH");
        t.EmpTB.Edit();
        t.EmpTB.FieldByName("Employee First Name").SetAsString("Gus");
        // Only the first name changes, but the record is already inactive, so the save asks again
        // and needs an answer.
        ui->PushAnswer(ui::mrYes);
        ASSERT_TRUE(t.SaveEmployee());
        ASSERT_EQ(Employees().size(), 3u);
        EXPECT_EQ(Employees()[2], "GH|Gray|Gus|||N     ");
    }
    // A fee assigned since then refuses the next change and clears the flag for it.
    data->Fees({Fee("GH", "F")});
    ui->ClearShown();
    TEmpTable t(dataPath);
    OpenOn(t, "GH");
    t.EmpTB.Edit();
    t.EmpTB.FieldByName("Employee First Name").SetAsString("Guy");
    EXPECT_FALSE(t.SaveEmployee());
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_NE(ui->Texts()[0].find("There is at least one current period fee"), std::string::npos);
    // The flag is cleared only in the row being edited. The file still holds Gus and the N, since
    // nothing was posted.
    EXPECT_EQ(t.EmpTB.FieldByName("Unassigned").AsBytes(), "      ");
    EXPECT_EQ(Employees(), (Texts{"AB|Abbot|Ann|||      ", "CD|Cole|Carl|||      ", "GH|Gray|Gus|||N     "}));
}

TEST_F(EmpTableTest, AChangedEmployeeIsUpdatedInPlace) {
    // The first of two: a record put back as a new one would get a new number.
    const std::uint32_t before = AutoNumber(data->Records("Yempl.lf", 1)[0]);
    TEmpTable t(dataPath);
    OpenOn(t, "AB");
    t.EmpTB.Edit();
    t.EmpTB.FieldByName("Employee Last Name").SetAsString("Dunn");
    ASSERT_TRUE(t.SaveEmployee());
    const auto records = data->Records("Yempl.lf", 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(AutoNumber(records[0]), before);
    // The search name follows the last name: Dunn replaces Abbot, and "DUN" is stored with it.
    EXPECT_EQ(records[0].substr(8, 3), "DUN");
    EXPECT_EQ(Employees(), (Texts{"AB|Dunn|Ann|||      ", "CD|Cole|Carl|||      "}));
}

TEST_F(EmpTableTest, APostTheFileRefusesIsSaid) {
    data->Rates({Rate("AB", "R1", "100.00")});
    TEmpTable t(dataPath);
    OpenOn(t, "AB");
    // Outside the rate code column the look-up does not run; the file's unique key refuses.
    t.RateCodeSelected = false;
    t.EmpRateTB.Insert();
    Set(t.EmpRateTB, {{"RateCode", "R1"}, {"Rate", "5"}});
    EXPECT_FALSE(t.SaveRate());
    ASSERT_EQ(ui->Texts().size(), 1u);
    // Searching backwards from position 0 tests for a prefix. Btrieve status 5 reports a duplicate
    // key, and the text after it is not compared.
    EXPECT_EQ(ui->Texts()[0].rfind("Btrieve Status 5", 0), 0u);
    // Unlike a duplicate caught by the look-up, the refused row stays open for correction.
    EXPECT_EQ(t.EmpRateTB.State(), titan::TDataSetState::dsInsert);
    EXPECT_EQ(Rates(), (Texts{"AB|R1|100.00"}));
}

TEST_F(EmpTableTest, RateRowsAreCheckedBeforeTheyAreStored) {
    data->Rates({Rate("AB", "R1", "100.00")});
    TEmpTable t(dataPath);
    OpenOn(t, "AB");
    // Turns on the look-up for existing codes, which the previous test switched off.
    t.RateCodeSelected = true;

    t.EmpRateTB.Insert();
    Set(t.EmpRateTB, {{"RateCode", "r1"}, {"Rate", "7"}});
    EXPECT_FALSE(t.SaveRate());
    // The typed "r1" matches R1, so the new row is abandoned and the cursor stands on the stored
    // rate.
    EXPECT_EQ(t.EmpRateTB.State(), titan::TDataSetState::dsBrowse);
    EXPECT_EQ(rtl::Trim(t.EmpRateTB.FieldByName("RateCode").AsString()), "R1");

    t.EmpRateTB.Insert();
    // No code was entered. The row stays in insert state, which is why the next step can fill it
    // without a new Insert.
    EXPECT_FALSE(t.SaveRate());

    Set(t.EmpRateTB, {{"RateCode", "r2"}, {"Rate", "0"}});
    // A zero rate needs confirming. No leaves the row unsaved but still open, so the same row is
    // saved after the Yes.
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(t.SaveRate());
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(t.SaveRate());
    EXPECT_EQ(ui->Texts(), (Texts{"Rate code R1 already exists for employee AB with a rate of 100.00.",
                                  "Please enter a rate code.", "The rate for rate code r2 is 0.  Is this what you want?",
                                  "The rate for rate code r2 is 0.  Is this what you want?"}));
    // The question quotes "r2" as typed, while the stored code is in capitals.
    EXPECT_EQ(Rates(), (Texts{"AB|R1|100.00", "AB|R2|0.00"}));
}

TEST_F(EmpTableTest, DeletingAnEmployeeDeletesItsRatesAndACurrentFeeKeepsBoth) {
    data->Rates({Rate("AB", "R1", "100.00"), Rate("AB", "R2", "50.00"), Rate("CD", "R1", "80.00")});
    data->Fees({Fee("CD", "F")});
    TEmpTable t(dataPath);
    OpenOn(t, "CD");
    // CD has a type F fee, so neither the employee nor its rate is touched.
    EXPECT_FALSE(t.DeleteEmployee());
    EXPECT_EQ(ui->Texts(), (Texts{"Unable to delete employee CD because there is at least one current period fee "
                                  "assigned to this employee. If you would like to review the fee transactions go "
                                  "to Transactions/Fees/List."}));
    ASSERT_TRUE(t.EmpTB.FindKey({PaddedEmpCode("AB")}));
    // The cursor was moved without another RestrictRates call; even so, AB's two rates must go and
    // CD's must stay.
    EXPECT_TRUE(t.DeleteEmployee());
    EXPECT_EQ(Employees(), (Texts{"CD|Cole|Carl|||      "}));
    EXPECT_EQ(Rates(), (Texts{"CD|R1|80.00"}));
}

TEST_F(EmpTableTest, AnEmployeeThatCannotBeDeletedKeepsEveryRate) {
    data->Rates({Rate("AB", "R1", "100.00"), Rate("AB", "R2", "50.00")});
    TEmpTable t(dataPath);
    OpenOn(t, "AB");
    // Another station holds the employee: its rates are deleted first, then the lock is
    // met, and the user gives up.
    OtherStation other(data->PathOf("Yempl.lf"));
    // Reading with a lock must succeed with status 0, or the deletion would meet no obstacle and
    // the test would prove nothing.
    ASSERT_EQ(other.Read(AutoNumber(data->Records("Yempl.lf", 1)[0]), true), 0);
    // Cancel answers the lock message and ends the attempt instead of trying again.
    ui->PushAnswer(ui::mrCancel);
    EXPECT_FALSE(t.DeleteEmployee());
    EXPECT_EQ(ui->Texts(), (Texts{"A record lock was encountered."}));
    // The rates already deleted must be back: removing the employee and its rates succeeds or
    // fails as one step.
    EXPECT_EQ(Rates(), (Texts{"AB|R1|100.00", "AB|R2|50.00"}));
    EXPECT_EQ(Employees().size(), 2u);
    // What the screen shows is what the files hold.
    EXPECT_EQ(t.EmpRateTB.RecordCount(), 2);
}

TEST_F(EmpTableTest, CopyRatesSkipsTheCodesTheTargetHasAndCountsTheRest) {
    data->Rates({Rate("AB", "R1", "100.00"), Rate("AB", "R2", "50.00"), Rate("AB", "R3", "75.00"),
                 Rate("CD", "R2", "60.00")});
    TEmpTable t(dataPath);
    OpenOn(t, "CD");
    // Of AB's three codes R1 and R3 are copied. R2 is passed over because CD has it, and CD keeps
    // its own 60.00 instead of taking 50.00.
    EXPECT_EQ(t.CopyRates("AB"), 2);
    EXPECT_EQ(ui->Texts(), (Texts{"Rate code R2 already exists for CD with a rate of 60.00.",
                                  "2 rates copied from AB to CD."}));
    EXPECT_EQ(Rates(), (Texts{"AB|R1|100.00", "AB|R2|50.00", "AB|R3|75.00", "CD|R1|100.00", "CD|R2|60.00",
                              "CD|R3|75.00"}));
    // The table on screen shows the copied rows without being reopened.
    EXPECT_EQ(t.EmpRateTB.RecordCount(), 3);
}

TEST_F(EmpTableTest, OneRateCopiedIsSaidInTheSingular) {
    data->Rates({Rate("AB", "R1", "100.00")});
    TEmpTable t(dataPath);
    OpenOn(t, "CD");
    EXPECT_EQ(t.CopyRates("AB"), 1);
    // Copying an employee onto itself yields no count at all, not a count of zero, and shows a
    // message.
    EXPECT_EQ(t.CopyRates("CD"), std::nullopt);
    // An employee without rates copies nothing and says nothing.
    ASSERT_TRUE(t.EmpTB.FindKey({PaddedEmpCode("AB")}));
    // A source without rates also yields no count, but silently; the two messages below come from
    // the earlier calls.
    EXPECT_EQ(t.CopyRates("ZZ"), std::nullopt);
    EXPECT_EQ(ui->Texts(), (Texts{"1 rate copied from AB to CD.", "Both employee codes are the same!"}));
    EXPECT_EQ(Rates(), (Texts{"AB|R1|100.00", "CD|R1|100.00"}));
}

TEST_F(EmpTableTest, DeletingAllRatesOfAnEmployeeAsksFirst) {
    data->Rates({Rate("AB", "R1", "100.00"), Rate("AB", "R2", "50.00"), Rate("CD", "R1", "80.00")});
    TEmpTable t(dataPath);
    OpenOn(t, "AB");
    // The No is consumed by the first call, which leaves the rates alone; the second call asks the
    // same question again.
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(t.DeleteAllRates());
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(t.DeleteAllRates());
    const std::string question =
        "You are about to delete  ALL  the ratecodes and rates for \rAnn Abbot (AB).\rIs this OK?";
    EXPECT_EQ(ui->Texts(), (Texts{question, question}));
    // Only AB's rates go; CD's row under the same code R1 stays.
    EXPECT_EQ(Rates(), (Texts{"CD|R1|80.00"}));
}

TEST_F(EmpTableTest, TheScreenOpensOnTheFirstEmployeeAndItsRatesOnly) {
    // Stored out of order on purpose: R1 must still come first when the rates are read.
    data->Rates({Rate("AB", "R2", "50.00"), Rate("AB", "R1", "100.00"), Rate("CD", "R1", "80.00")});
    TEmpTable t(dataPath);
    // Nothing is searched or narrowed by hand here, so Open alone must land on AB and limit the
    // rates to it.
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(t.RateLabel(), "Rate codes and Rates for (AB) Ann Abbot");
    EXPECT_EQ(t.CopyRateCaption(), "Copy rates to AB");
    ASSERT_EQ(t.EmpRateTB.RecordCount(), 2);
    EXPECT_EQ(t.EmpRateTB.FieldByName("RateCode").AsString(), "R1");
}

TEST_F(EmpTableTest, AMissingFileIsSaidAndNothingOpens) {
    // Shuts the Btrieve files down first, so that the file is not deleted while still in use.
    FinalizeBtrFiles();
    ASSERT_TRUE(fs::DeleteFile(data->PathOf("Yemrt.lf")));
    TEmpTable t(dataPath);
    EXPECT_FALSE(t.Open());
    EXPECT_EQ(ui->Texts(), (Texts{"File " + dataPath + "\\YEmrt.lf  is missing. \r\r" + ContactSuffix}));
    // The employee file is still there, but it must not stay open when its rate file is missing.
    EXPECT_FALSE(t.EmpTB.Active());
}

TEST_F(EmpTableTest, ARightRefusedSaysNoAccess) {
    ModuleFlags[ModSecurity] = 1;
    // With security on, blank rights grant nothing, so both the delete and the insert are refused.
    FileRights.fill("");
    TEmpTable t(dataPath);
    OpenOn(t, "AB");
    EXPECT_FALSE(t.DeleteEmployee());
    EXPECT_FALSE(TEmpTable::MayInsert());
    // Each refused action shows the message once, hence two of them.
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg, NoAccessMsg}));
    EXPECT_EQ(Employees().size(), 2u);
}

}  // namespace
