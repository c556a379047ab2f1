#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/rtl/DateUtils.h"
#include "tables/EmpInactivation.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using Texts = std::vector<std::string>;

// The cut-off of the fixture: 1 March 2024 (file year 44).
const std::string kCutoff = "440301";

Row Emp(const std::string& code, const std::string& first, const std::string& last, const std::string& flags = "") {
    return {{"Employee Code", code}, {"Employee First Name", first}, {"Employee Last Name", last},
            {"Unassigned", flags}};
}

Row Fee(const std::string& emp, const std::string& type, const std::string& date = "2025-02-10") {
    return {{"Client Code", "SMITH"}, {"Case Suffix", "      1"}, {"Type", type}, {"Transaction Date", date},
            {"Employee Code", emp}};
}

class Inactivation : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
    }
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        TablesTest::TearDown();
    }
    // The lines of a list built anew on the fixture's cut-off.
    Texts Listed() const {
        TEmpInactivation rules(dataPath);
        EXPECT_TRUE(rules.Build(kCutoff));
        return rules.Lines();
    }
    // Employees of every kind the list tells apart.
    void Fixture() {
        data->Employees({
            Emp("TT", "Tess", "Trust"),             // only trust transactions: listed
            Emp("FF", "Fred", "Fees"),              // a current fee: not listed
            Emp("CC", "Cora", "Costs"),             // a current cost among trust ones: not listed
            Emp("HO", "Hal", "OnTheDay"),           // history on the cut-off: not listed
            Emp("HB", "Hope", "DayBefore"),         // newest history the day before: listed
            Emp("IN", "Ida", "Inactive", "N"),      // inactive, nothing on file: never listed
            Emp("NO", "Ned", "Nothing", " xyz9"),   // nothing on file: listed
            Emp("A", "Al", "Short"),                // "A" is not "AB"'s history
            Emp("AB", "Abe", "Busy"),
        });
        data->Fees({Fee("TT", "T"), Fee("TT", "T"), Fee("FF", "F"), Fee("CC", "T"), Fee("CC", "C")});
        data->HistoryFees({Fee("HO", "F", "2024-03-01"), Fee("HO", "F", "2023-01-05"), Fee("HB", "F", "2024-02-29"),
                           Fee("HB", "F", "2022-07-01"), Fee("AB", "F", "2024-05-01"), Fee("IN", "F", "2020-01-01")});
    }
};

TEST_F(Inactivation, DefaultCutoffIsAYearBeforeTheWorkingDate) {
    struct Case {
        int y, m, d;
        const char* cutoff;
    };
    const Case cases[] = {
        {2025, 3, 1, "440301"},   // back over 29 February 2024: 365 days is exactly a year
        {2024, 3, 1, "430302"},   // a leap year's March: 365 days lands a day later
        {2024, 2, 29, "430301"},  // the leap day itself
        {2025, 6, 15, "440615"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inactivation::DefaultCutoff(rtl::EncodeDate(c.y, c.m, c.d)), c.cutoff) << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(Inactivation, ListsActiveEmployeesWithoutCurrentWorkOrHistorySinceTheCutoff) {
    Fixture();
    TEmpInactivation rules(dataPath);
    ASSERT_TRUE(rules.Build(kCutoff));
    EXPECT_EQ(rules.Lines(), (Texts{"A    Al Short", "HB   Hope DayBefore", "NO   Ned Nothing", "TT   Tess Trust"}));
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_FALSE(IsFileOpen(YEmplNum));
    EXPECT_FALSE(IsFileOpen(FeeNum));
    EXPECT_FALSE(IsFileOpen(HFeeNum));
}

TEST_F(Inactivation, ANewCutoffOnlyNarrowsTheList) {
    Fixture();
    TEmpInactivation rules(dataPath);
    ASSERT_TRUE(rules.Build(kCutoff));
    // A year earlier: Hope's work of 29 February and Al's nothing-at-all stay as they are...
    ASSERT_TRUE(rules.ApplyCutoff("430301"));
    EXPECT_EQ(rules.Lines(), (Texts{"A    Al Short", "NO   Ned Nothing", "TT   Tess Trust"}));
    // ...and a later cut-off does not bring Hope back.
    ASSERT_TRUE(rules.ApplyCutoff("450101"));
    EXPECT_EQ(rules.Lines(), (Texts{"A    Al Short", "NO   Ned Nothing", "TT   Tess Trust"}));
    EXPECT_EQ(rules.Cutoff(), "450101");
}

TEST_F(Inactivation, MarksOnlyTheActiveFlagOfTheTickedEmployees) {
    Fixture();
    TEmpInactivation rules(dataPath);
    ASSERT_TRUE(rules.Build(kCutoff));
    const Texts before = data->Records("Yempl.lf", 1);

    // Another workstation changes Ned's name after he was listed: the change is kept.
    std::string ned;
    for (const std::string& r : before)
        if (r.substr(4, 4) == "NO  ") ned = r;
    ASSERT_FALSE(ned.empty());
    {
        OtherStation other(data->PathOf("Yempl.lf"));
        ASSERT_EQ(other.Read(AutoNumber(ned)), btrieve::StatusOk);
        ASSERT_EQ(other.Rewrite(26, "Newname"), btrieve::StatusOk);
        ned = other.Record().substr(0, 26) + "Newname" + other.Record().substr(33);
    }

    ASSERT_TRUE(rules.Inactivate({"NO   Ned Nothing", "TT   Tess Trust"}));
    EXPECT_TRUE(ui->Texts().empty());
    const Texts after = data->Records("Yempl.lf", 1);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        std::string expected = before[i].substr(4, 4) == "NO  " ? ned : before[i];
        const std::string code = expected.substr(4, 4);
        if (code == "NO  " || code == "TT  ") expected[68] = 'N';
        EXPECT_EQ(after[i], expected) << code;
    }
    EXPECT_FALSE(IsFileOpen(YEmplNum));

    // Marked, they are listed no more.
    EXPECT_EQ(Listed(), (Texts{"A    Al Short", "HB   Hope DayBefore"}));
}

TEST_F(Inactivation, AnEmployeeGoneSinceListingIsSaidAndTheOthersAreMarked) {
    Fixture();
    TEmpInactivation rules(dataPath);
    ASSERT_TRUE(rules.Build(kCutoff));
    {
        OpenStdFile(YEmplNum);
        TDynCharArr buffer(74);
        ASSERT_TRUE(GetEqualRec(YEmplNum, "HB  ", buffer, NoLock));
        DeleteRec(YEmplNum);
        CloseBtrFile(YEmplNum);
    }
    ASSERT_TRUE(rules.Inactivate({"HB   Hope DayBefore", "TT   Tess Trust"}));
    EXPECT_EQ(ui->Texts(), Texts{"Quorvant was unable to locate a record for HB   in order to make the change you have "
                                 "requested.\r\rPlease contact Tamsel, Inc. for assistance."});
    EXPECT_EQ(Listed(), (Texts{"A    Al Short", "NO   Ned Nothing"}));
}

TEST_F(Inactivation, AFailurePartWayLeavesEveryEmployeeAsHeWas) {
    Fixture();
    TEmpInactivation rules(dataPath);
    ASSERT_TRUE(rules.Build(kCutoff));
    const Texts before = data->Records("Yempl.lf");
    int updates = 0;
    SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        if (op % 100 == btrieve::OpUpdate && ++updates == 2) return 18;  // the disk fills on the second
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    EXPECT_FALSE(rules.Inactivate({"A    Al Short", "NO   Ned Nothing", "TT   Tess Trust"}));
    SetBtrCallHook(nullptr);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(data->Records("Yempl.lf"), before);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_NE(ui->Texts()[0].find("No employee has been inactivated."), std::string::npos) << ui->Texts()[0];
    EXPECT_FALSE(IsFileOpen(YEmplNum));
}

TEST_F(Inactivation, WithoutTheRightNothingIsWritten) {
    Fixture();
    TEmpInactivation rules(dataPath);
    ASSERT_TRUE(rules.Build(kCutoff));
    const Texts before = data->Records("Yempl.lf");
    ModuleFlags[ModSecurity] = 1;
    FileRights.fill("Y");
    FileRights[inactivation::InactivateRight] = "N";
    EXPECT_FALSE(rules.Inactivate({"TT   Tess Trust"}));
    EXPECT_EQ(ui->Texts(), Texts{NoAccessMsg});
    EXPECT_EQ(data->Records("Yempl.lf"), before);
}

}  // namespace
