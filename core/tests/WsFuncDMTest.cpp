/*
 * Checks the shared table in which workstations record who is signed in and which function is
 * running, as TWsDM writes, counts and deletes its entries. An entry is known by workstation and
 * function, and holds the user, the working date and a time. The tests set the globals Wsid,
 * UserInitials and SysDate and a fixed clock, call dm, and then read the table through a separate
 * TTable. The data file does not exist at first and is made from a template that the fixture
 * copies in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/WsFuncDM.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// A date or time left at 0 means "take the usual one": Add then writes 5 March 2026 and 7:00.
struct Entry {
    std::string wsid, function, user;
    rtl::TDateTime date = 0, time = 0;
};

class WsFuncTable : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        titan::SetTableResourceProvider(resources::FindTableResource);
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "WsFunc.clo",
                                   machine.ProgramFolder() / "WsFunc.clo");
        Wsid = "01";
        UserInitials = "JD";
        // The working date carries a time of 8:00 and the clock says 9:15, so a test can tell
        // which of the two an entry's time came from.
        SysDate = rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(8, 0, 0, 0);
        rtl::SetClockForTest(rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(9, 15, 0, 0));
    }
    // The clock, the resource provider and the globals belong to the process and would otherwise
    // carry over into later tests.
    void TearDown() override {
        rtl::SetClockForTest(std::nullopt);
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }

    std::string TableName() { return PgmPath + "\\WsFunc;RES:WsidFunc"; }
    // Entries as another station would have written them, in the order given.
    void Add(const std::vector<Entry>& entries) {
        // This makes the data file from the template when it is missing, so the table opened next
        // has a file to work on.
        ASSERT_TRUE(dm.OpenWsFunc());
        titan::TTable t;
        t.SetTableName(TableName());
        t.Open();
        for (const Entry& e : entries) {
            t.Insert();
            t.FieldByName("Wsid").SetAsString(e.wsid);
            t.FieldByName("Function").SetAsString(e.function);
            t.FieldByName("Date").SetAsDateTime(e.date == 0 ? rtl::EncodeDate(2026, 3, 5) : e.date);
            t.FieldByName("Time").SetAsDateTime(e.time == 0 ? rtl::EncodeTime(7, 0, 0, 0) : e.time);
            t.FieldByName("User").SetAsString(e.user);
            t.Post();
        }
    }
    // Every entry in key 0 order (the order they were made).
    std::vector<Entry> All() {
        std::vector<Entry> out;
        titan::TTable t;
        t.SetTableName(TableName());
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back({t.FieldByName("Wsid").AsString(), t.FieldByName("Function").AsString(),
                           t.FieldByName("User").AsString(), t.FieldByName("Date").AsDateTime(),
                           t.FieldByName("Time").AsDateTime()});
        return out;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    TWsDM dm;
};

TEST_F(WsFuncTable, SigningInMakesTheInitEntryFromTheTemplate) {
    // Shows that nothing but the call below can have made the file.
    ASSERT_FALSE(std::filesystem::exists(machine.ProgramFolder() / "WsFunc"));
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    const auto all = All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].wsid, "01");
    EXPECT_EQ(all[0].function, "Init");
    EXPECT_EQ(all[0].user, "JD");
    EXPECT_EQ(all[0].date, rtl::EncodeDate(2026, 3, 5)) << "the working date without its time";
    EXPECT_EQ(all[0].time, rtl::EncodeTime(9, 15, 0, 0)) << "the time of day the entry was made";
    EXPECT_EQ(UserInitials, "JD  ") << "the initials stay blank-padded to 4";
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(WsFuncTable, TheSameUserSigningInAgainOnTheSameDateWritesNothing) {
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    // Another station holds the entry's lock: any attempt to write it would fail.
    titan::TTable other;
    other.SetTableName(TableName());
    other.Open();
    other.First();
    other.Edit();
    // The later clock would show in the entry's time if it were written again, so the 9:15 read at
    // the end is a second proof.
    rtl::SetClockForTest(rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(11, 0, 0, 0));
    EXPECT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    EXPECT_TRUE(ui->Texts().empty()) << "no write was tried";
    other.Cancel();
    EXPECT_EQ(All()[0].time, rtl::EncodeTime(9, 15, 0, 0));
}

TEST_F(WsFuncTable, AnotherUserRewritesTheUserButKeepsTheTime) {
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    // Only the user differs now. The entry is rewritten in place and keeps 9:15, although the
    // clock has moved on to 11:00.
    UserInitials = "MK";
    rtl::SetClockForTest(rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(11, 0, 0, 0));
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    const auto all = All();
    ASSERT_EQ(all.size(), 1u) << "one entry per WSID and function";
    EXPECT_EQ(all[0].user, "MK");
    EXPECT_EQ(all[0].time, rtl::EncodeTime(9, 15, 0, 0));
}

TEST_F(WsFuncTable, ANewWorkingDateRewritesDateAndTime) {
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    // A change of the working date, unlike a change of user, also renews the time, from 9:15 to
    // 7:30.
    SysDate = rtl::EncodeDate(2026, 3, 6);
    rtl::SetClockForTest(rtl::EncodeDate(2026, 3, 6) + rtl::EncodeTime(7, 30, 0, 0));
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    const auto all = All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].date, rtl::EncodeDate(2026, 3, 6));
    EXPECT_EQ(all[0].time, rtl::EncodeTime(7, 30, 0, 0));
}

TEST_F(WsFuncTable, AWorkstationWithoutAWsidSignsInAndOffAsQuestionMarks) {
    Wsid = "";
    ASSERT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    EXPECT_EQ(All()[0].wsid, "??");
    EXPECT_TRUE(dm.ExitWsFunc());
    EXPECT_TRUE(All().empty());
}

TEST_F(WsFuncTable, SigningOffRemovesEveryEntryOfThisWorkstationOnly) {
    // The entries of 01 stand between those of others and two of them are next to each other, so a
    // deletion that skipped the record after a deleted one would leave something behind.
    Add({{"02", "Init", "AB"}, {"01", "Init", "JD"}, {"01", "Back", "JD"}, {"03", "Init", "CD"},
         {"01", "GloC", "JD"}});
    EXPECT_TRUE(dm.ExitWsFunc());
    std::vector<std::string> left;
    for (const Entry& e : All()) left.push_back(e.wsid + e.function);
    EXPECT_EQ(left, (std::vector<std::string>{"02Init", "03Init"}));
    EXPECT_FALSE(dm.WsFuncTB.Active());
    EXPECT_EQ(dm.WsFuncTB.TableName(), "") << "the next operation opens the table anew";
    // Signing off closed the table and cleared its name, and the next write must still work
    // without any preparation by the caller.
    EXPECT_TRUE(dm.WriteToWsFunc(Wsid, WsFuncInit));
}

TEST_F(WsFuncTable, EveryOtherStationWithAnInitEntryCountsOnce) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int count;
    };
    // A station counts through its "Init" entry only, and station 01 is the one asking. In the
    // second case 03 has two entries but adds one, which makes 2 together with 02.
    const Case cases[] = {
        {"02 signed in, 03 only backing up", {{"02", "Init"}, {"03", "Back"}}, 1},
        // A sibling program's entry made before the station's sign-in must not hide it.
        {"03 backing up before its sign-in", {{"02", "Init"}, {"03", "Back"}, {"03", "Init"}}, 2},
        {"this station is not counted", {{"01", "Init"}, {"02", "GloC"}, {"02", "Init"}}, 1},
        {"nobody else", {{"01", "Init"}}, 0},
        {"an empty table", {}, 0},
    };
    for (const Case& c : cases) {
        // The table is closed before its file is removed, and Add then makes a new empty one from
        // the template, so every case starts from nothing.
        dm.CloseWsFunc();
        std::filesystem::remove(machine.ProgramFolder() / "WsFunc");
        Add(c.entries);
        // A start value of -1 makes sure that an expected 0 was really written by the call.
        UserCount = -1;
        EXPECT_TRUE(dm.GetUserCount()) << c.name;
        EXPECT_EQ(UserCount, c.count) << c.name;
    }
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(WsFuncTable, DeletingOneEntryLeavesTheOthers) {
    Add({{"02", "Init"}, {"02", "Back"}});
    // Function number 8 stands for the code "Back", so the "Init" entry of the same station must
    // stay. The second call returns false because there is nothing left to delete.
    EXPECT_TRUE(dm.DeleteWsFunc("02", 8));
    EXPECT_FALSE(dm.DeleteWsFunc("02", 8)) << "gone already";
    ASSERT_EQ(All().size(), 1u);
    EXPECT_EQ(All()[0].function, "Init");
    EXPECT_EQ(WsFuncCodes[8], "Back");
    EXPECT_EQ(WsFuncNames[8], "Backup");
    EXPECT_EQ(WsFuncNumber("OiCl"), 16);
    // 0 is the answer for a code that is not in the list.
    EXPECT_EQ(WsFuncNumber("None"), 0);
}

TEST_F(WsFuncTable, WithoutTheTemplateTheTableCannotBeMade) {
    std::filesystem::remove(machine.ProgramFolder() / "WsFunc.clo");
    // The data file does not exist yet, so without the template neither opening nor writing can
    // succeed. Signing off still answers true, which keeps a program from being held up at its
    // end.
    EXPECT_FALSE(dm.OpenWsFunc());
    EXPECT_FALSE(dm.WriteToWsFunc(Wsid, WsFuncInit));
    EXPECT_TRUE(dm.ExitWsFunc()) << "signing off always answers true";
    ASSERT_FALSE(ui->Texts().empty());
    EXPECT_EQ(ui->Texts()[0], "The file " + PgmPath + "\\WsFunc.clo is missing.\r" + ContactSuffix);
}

}  // namespace
