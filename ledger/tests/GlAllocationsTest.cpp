// A category's allocation: the values of each kind of choice merged with the rows the
// file holds, and the save that replaces them, whole or not at all, also when another
// workstation holds one of the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/GlAllocations.h"
#include "ledger/tests/LedgerKit.h"
#include "platform/titan/LockRetry.h"

namespace {

using namespace ledgertest;
using Strings = std::vector<std::string>;

// The other workstation's process of the tests below (TablesKit.h).
TEST(TablesStation, DISABLED_Run) {
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

class GlAllocationsTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        data->Employees({{{"Employee Code", "JAS"}, {"Employee First Name", "Jane"}, {"Employee Last Name", "Sanders"}},
                         {{"Employee Code", "AB"}, {"Employee Last Name", "Baker"}},
                         {{"Employee Code", "MOK"}, {"Employee First Name", "Marcus"}}});
        data->Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "1"}}});
        data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}, {"FeeAct", "E"}, {"FeeBill", "M"}}});
    }
    // Category 1 (fees actual) allocated by responsible attorney, as the editor hands it.
    static TGlAllocation RespAtty() {
        TGlAllocation a;
        a.category = 0;
        a.choice = 5;
        return a;
    }
    static Strings Shown(const std::vector<TGlAlloRow>& rows) {
        Strings shown;
        for (const TGlAlloRow& r : rows) shown.push_back(r.code + "|" + r.description + "|" + r.cells[1] + "|" + r.cells[2] + "|" + r.cells[3]);
        return shown;
    }
    std::vector<TGlAlloRow> Rows(const TGlAllocation& a) {
        const auto values = AllocationValueList(GLDM(), a);
        EXPECT_TRUE(values.has_value());
        return AllocationRows(GLDM(), a, values.value_or(Strings{}));
    }
};

TEST_F(GlAllocationsTest, TheValuesOfAChoiceMergeWithTheStoredRowsInCodeOrder) {
    // No stored rows: each employee with empty accounts.
    EXPECT_EQ(Shown(Rows(RespAtty())), (Strings{"AB|Baker|||", "JAS|Sanders,Jane|||", "MOK|Marcus|||"}));
    // A stored row for an employee who is gone stays, with no description; the default
    // row is not an allocation row.
    data->Insert("Gl.lc", "GL3",
                 {Row3("a    ", "1200", "4000"), Row3("aJAS ", "1201", "4001", "SJ"), Row3("aZZ  ", "1299", "4099"),
                  Row3("b    ", "1300", "4300")});
    EXPECT_EQ(Shown(Rows(RespAtty())),
              (Strings{"AB|Baker|||", "JAS|Sanders,Jane|1201|4001|SJ", "MOK|Marcus|||", "ZZ||1299|4099|"}));
    // A journal for all accounts shows in every row.
    TGlAllocation journal = RespAtty();
    journal.journalAll = "GJ";
    for (const TGlAlloRow& r : Rows(journal)) EXPECT_EQ(r.cells[3], "GJ");
}

TEST_F(GlAllocationsTest, EachChoiceListsItsOwnValues) {
    const auto code = [](char letter, const char* code, const char* description, char group = ' ') {
        return testsupport::Row{{"type code", std::string(1, letter)},
                                {"transaction type", std::string(1, group)},
                                {"code", code},
                                {"Description", description}};
    };
    data->CodeTables({code('O', "01", "Main office"), code('O', "02", "Branch"), code('G', "LT", "Litigation", 'F'),
                      code('G', "FI", "Filing", 'D'), code('G', "GN", "General", 'X'), code('G', "AA", "Fees too", 'F'),
                      code('A', "PI", "Personal injury"), code('L', "CO", "Corporate client")});
    data->Insert("Tsc.lc", "STCHAR1",
                 {{{"TableName", "ABC"}, {"TableNameSuffix", "1"}}, {{"TableName", "ABC"}, {"TableNameSuffix", "2"}}});
    struct Case {
        int category, choice;
        Strings codes;
    } cases[] = {
        {0, 4, {"01", "02"}},
        {12, 13, {"AA", "LT", "GN"}},  // fee billings: the fee groups, then every kind's
        {16, 13, {"FI", "GN"}},         // direct cost billings
        {37, 13, {"GN"}},               // unallocated: the "X" groups once
        {0, 8, {"PI"}},
        {0, 2, {"CO"}},
        {0, 11, {}},
        {0, 12, {"###", "ABC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " by " + std::to_string(c.choice));
        TGlAllocation a;
        a.category = c.category;
        a.choice = c.choice;
        const auto values = AllocationValueList(GLDM(), a);
        ASSERT_TRUE(values.has_value());
        Strings codes;
        for (const std::string& v : *values) codes.push_back(rtl::Trim(v.substr(0, 4)));
        // The list is sorted; the group codes come in the two runs the file gives.
        Strings expected = c.codes;
        if (c.choice != 13) std::sort(expected.begin(), expected.end());
        std::sort(codes.begin(), codes.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(codes, expected);
    }
    EXPECT_EQ(gl::ValueWord(11), "Department");
    EXPECT_EQ(gl::AllocationTitle([] {
                  TGlAllocation a;
                  a.page = 1;
                  a.category = 5;
                  return a;
              }()),
              "Incurred Direct Cost Write-Up");
}

TEST_F(GlAllocationsTest, SaveKeepsTheRowsWithADebitAccountAndRefusesHalfARow) {
    data->Insert("Gl.lc", "GL3", {Row3("a    ", "1200", "4000"), Row3("aZZ  ", "1299", "4099")});
    std::vector<TGlAlloRow> rows = Rows(RespAtty());
    ASSERT_EQ(rows.size(), 4u);
    rows[0].cells = {"", "1201", "4001", "SJ", ""};
    rows[1].cells = {"", "", "4002", "", ""};
    EXPECT_EQ(EditAllocatGrid(RespAtty(), rows), std::optional<std::size_t>(1));
    EXPECT_EQ(ui->Texts(), Strings{"All debit and credit account numbers must be entered or all must be blank."});
    // Only a journal typed: not stored. The gone employee's row blanked: dropped.
    rows[1].cells = {"", "", "", "XX", ""};
    rows[3].cells = {"", "", "", "", ""};
    rows[2].cells = {"", "1203", "4003", "", ""};
    ASSERT_FALSE(EditAllocatGrid(RespAtty(), rows));
    ASSERT_TRUE(SaveAlloGrid(GLDM(), RespAtty(), rows));
    EXPECT_EQ(Accounts(), (Strings{"a    |1200|4000|||", "aAB  |1201|4001|||SJ", "aMOK |1203|4003|||"}));
}

// The save deletes the old rows and inserts the new ones as one change: a row another
// workstation holds stops it with the file as it was, never with rows deleted and
// nothing in their place.
TEST_F(GlAllocationsTest, ASaveStoppedByAnotherWorkstationsLockLeavesEveryStoredRow) {
    const auto numbers = data->Insert(
        "Gl.lc", "GL3", {Row3("a    ", "1200", "4000"), Row3("aAB  ", "1201", "4001"), Row3("aJAS ", "1202", "4002")});
    const Strings before = Accounts();
    std::vector<TGlAlloRow> rows = Rows(RespAtty());
    for (TGlAlloRow& r : rows) r.cells = {"", "9000", "9001", "", ""};
    tablestest::OtherStation other(data->PathOf("Gl.lc"), tablestest::OtherStation::Where::OwnProcess);
    ASSERT_EQ(other.Read(numbers[2], true), 0);
    ui->PushAnswer(ui::mrCancel);
    EXPECT_FALSE(SaveAlloGrid(GLDM(), RespAtty(), rows));
    EXPECT_EQ(ui->Texts(), Strings{titan::TLockRetry::GenericLockQuestion});
    EXPECT_EQ(Accounts(), before);

    // Once it is free the same save goes through whole.
    ASSERT_EQ(other.Unlock(), 0);
    ASSERT_TRUE(SaveAlloGrid(GLDM(), RespAtty(), rows));
    EXPECT_EQ(Accounts(), (Strings{"a    |1200|4000|||", "aAB  |9000|9001|||", "aJAS |9000|9001|||",
                                   "aMOK |9000|9001|||"}));
}

}  // namespace
