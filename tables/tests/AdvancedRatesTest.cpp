/*
 * Tests deleting a rate code and copying it to a new one across the employee rate records of
 * Yemrt.lf. A TAdvancedRates is loaded first and then keeps its codes and lines in memory, so the
 * tests compare those lists with the raw records read back from the file and with the texts shown
 * to the user. The rule they hold it to is all or nothing: an operation that cannot finish leaves
 * the file and the lists as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "tables/AdvancedRates.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using Texts = std::vector<std::string>;

Row Rate(const std::string& emp, const std::string& code, const std::string& rate) {
    return {{"EmpCode", emp}, {"RateCode", code}, {"Rate", rate}};
}

class AdvancedRates : public TablesTest {
protected:
    // The records go in out of employee order, so a sorted result cannot come from the order of
    // insertion. A and AB share their first letter to catch matching by prefix, and 0.05 and
    // 999999.99 try a very small and a very wide rate.
    void Fixture() {
        data->Rates({Rate("E2", "A", "150.00"), Rate("E1", "A", "0.05"), Rate("E1", "AB", "99.99"),
                     Rate("E3", "B", "12.50"), Rate("E4", "A", "999999.99")});
    }
    // "employee|code|rate" of every record, in employee and code order.
    Texts Stored() const {
        Texts rows;
        // The first four bytes are the record's own number and are skipped. The employee takes
        // four characters and the code two, both padded with blanks, so code B of E3 reads "E3  |B
        // |12.50".
        for (const std::string& r : data->Records("Yemrt.lf", 1))
            rows.push_back(r.substr(4, 4) + "|" + r.substr(8, 2) + "|" +
                           testsupport::FieldText("EMPRATES", r, "Rate"));
        return rows;
    }
};

TEST_F(AdvancedRates, RateFieldsAreThirteenCharactersWithTwoDecimals) {
    struct Case {
        billing::Hundredths rate;
        const char* text;
    };
    // Rates are whole hundredths: 15000 becomes 150.00, right-aligned, and -1250 keeps its sign
    // directly before the digits.
    const Case cases[] = {{5, "         0.05"}, {15000, "       150.00"}, {0, "         0.00"},
                          {99999999, "    999999.99"}, {-1250, "       -12.50"}};
    for (const Case& c : cases) EXPECT_EQ(advrates::RateField(c.rate), c.text) << c.rate;
}

TEST_F(AdvancedRates, LoadsTheCodesAndOneLinePerRecord) {
    Fixture();
    TAdvancedRates rates(dataPath);
    ASSERT_TRUE(rates.Load());
    EXPECT_EQ(rates.Codes(), (Texts{"A", "AB", "B"}));
    // Lines are ordered by code and then by employee, with the two-character code at the end;
    // Assignments gives the same text without the code.
    EXPECT_EQ(rates.Lines(), (Texts{"E1             0.05A ", "E2           150.00A ", "E4        999999.99A ",
                                    "E1            99.99AB", "E3            12.50B "}));
    EXPECT_EQ(rates.Assignments("A "), (Texts{"E1             0.05", "E2           150.00", "E4        999999.99"}));
    EXPECT_EQ(rates.Assignments("AB"), Texts{"E1            99.99"});
    EXPECT_TRUE(ui->Texts().empty());
    // Load leaves the file closed, so the lines in memory can go stale while other stations write.
    EXPECT_FALSE(IsFileOpen(YEmrtNum));
}

TEST_F(AdvancedRates, AnEmptyFileHasNothingToWorkOn) {
    TAdvancedRates rates(dataPath);
    EXPECT_FALSE(rates.Load());
    EXPECT_EQ(ui->Texts(), Texts{"You must have some existing rates to use this feature."});
    EXPECT_FALSE(IsFileOpen(YEmrtNum));
}

TEST_F(AdvancedRates, DeletingACodeLeavesTheLongerCodesThatBeginWithIt) {
    Fixture();
    TAdvancedRates rates(dataPath);
    ASSERT_TRUE(rates.Load());
    // The records of E1, E2 and E4 go. E1 also has AB, which would be lost if just the first
    // letter were compared.
    EXPECT_EQ(rates.DeleteCode("A"), 3);
    EXPECT_EQ(Stored(), (Texts{"E1  |AB|99.99", "E3  |B |12.50"}));
    EXPECT_EQ(rates.Codes(), (Texts{"AB", "B"}));
    EXPECT_TRUE(rates.Assignments("A").empty());
    EXPECT_EQ(rates.Lines().size(), 2u);
    EXPECT_FALSE(IsFileOpen(YEmrtNum));

    // The code is free again while the lines are kept: a copy may make it anew.
    EXPECT_EQ(rates.NewCodeRefusal("A"), "");
    // B belongs to E3 alone, so one record is written, and the B record it was copied from stays.
    EXPECT_EQ(rates.CopyCode("B", "A"), 1);
    EXPECT_EQ(Stored(), (Texts{"E1  |AB|99.99", "E3  |A |12.50", "E3  |B |12.50"}));
    EXPECT_EQ(rates.Codes(), (Texts{"A", "AB", "B"}));
    EXPECT_EQ(rates.Assignments("A"), Texts{"E3            12.50"});
    EXPECT_TRUE(ui->Texts().empty());

    // A code nobody has deletes nothing.
    EXPECT_EQ(rates.DeleteCode("Z"), 0);
}

TEST_F(AdvancedRates, CopyGivesEveryEmployeeOfTheCodeOneRecordWithTheSameRateBytes) {
    Fixture();
    TAdvancedRates rates(dataPath);
    ASSERT_TRUE(rates.Load());
    EXPECT_EQ(rates.CopyCode("A", "C"), 3);

    std::vector<std::string> sources, copies;
    // Reading on index 1 puts both lists in employee order, so copies[i] and sources[i] belong to
    // the same employee.
    for (const std::string& r : data->Records("Yemrt.lf", 1)) {
        if (r.substr(8, 2) == "A ") sources.push_back(r);
        if (r.substr(8, 2) == "C ") copies.push_back(r);
    }
    ASSERT_EQ(copies.size(), 3u);
    ASSERT_EQ(sources.size(), 3u);
    for (size_t i = 0; i < copies.size(); ++i) {
        // Four bytes of number, four of employee, two of code, five of packed rate and nine blanks
        // make the 24.
        EXPECT_EQ(copies[i].size(), 24u);
        EXPECT_EQ(copies[i].substr(4, 4), sources[i].substr(4, 4));
        EXPECT_EQ(copies[i].substr(10, 5), sources[i].substr(10, 5)) << "the packed rate, byte for byte";
        EXPECT_EQ(copies[i].substr(15), std::string(9, ' '));
        EXPECT_NE(AutoNumber(copies[i]), AutoNumber(sources[i]));
    }
    EXPECT_EQ(rates.Codes(), (Texts{"A", "AB", "B", "C"}));
    EXPECT_EQ(rates.Assignments("C"), (Texts{"E1             0.05", "E2           150.00", "E4        999999.99"}));

    // The same copy again is refused before the file is touched.
    const Texts before = data->Records("Yemrt.lf");
    EXPECT_EQ(rates.CopyCode("A", "C"), std::nullopt);
    EXPECT_EQ(data->Records("Yemrt.lf"), before);
    EXPECT_EQ(ui->Texts(), Texts{"The rate code C is already in use.\r\rPlease enter a unique one or two character "
                                 "code for the new rate you wish to create."});
    EXPECT_EQ(rates.NewCodeRefusal(" "), "You must enter a code for the rate you wish to create.");
}

TEST_F(AdvancedRates, CopyToACodeAnEmployeeGotSinceLoadingWritesNothing) {
    Fixture();
    TAdvancedRates rates(dataPath);
    ASSERT_TRUE(rates.Load());
    // Another workstation gives E2 the code D after the lines were read.
    data->Rates({Rate("E2", "D", "75.00")});
    const Texts before = data->Records("Yemrt.lf");
    // The refusal is judged by the loaded codes, where D does not exist, so it lets D through. The
    // clash with E2 comes to light in CopyCode itself.
    EXPECT_EQ(rates.NewCodeRefusal("D"), "");
    EXPECT_EQ(rates.CopyCode("A", "D"), std::nullopt);
    EXPECT_EQ(data->Records("Yemrt.lf"), before) << "E1, copied before E2, is not kept either";
    EXPECT_EQ(ui->Texts(), Texts{"The rate code D is already assigned to employee E2.\r\rNo rate code record has "
                                 "been copied."});
    EXPECT_EQ(rates.Codes(), (Texts{"A", "AB", "B"}));
    EXPECT_FALSE(IsFileOpen(YEmrtNum));
}

TEST_F(AdvancedRates, AFailurePartWayLeavesTheFileAsItWas) {
    struct Case {
        int operation;
        const char* said;
    };
    const Case cases[] = {{btrieve::OpDelete, "No rate code record has been deleted."},
                          {btrieve::OpInsert, "No rate code record has been copied."}};
    for (const Case& c : cases) {
        // Both cases run inside one test, so each needs new data and an empty list of shown texts;
        // otherwise the second would meet the records and message of the first.
        FreshData();
        ui->ClearShown();
        Fixture();
        TAdvancedRates rates(dataPath);
        ASSERT_TRUE(rates.Load());
        const Texts before = data->Records("Yemrt.lf");
        const Texts lines = rates.Lines();
        int calls = 0;
        // Set after the fixture and the load, so calls counts just the writes of the operation
        // tested. The remainder by 100 drops a lock bias added to the operation code. The first
        // write goes through, which leaves something to be undone when the second is refused.
        SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
            if (op % 100 == c.operation && ++calls == 2) return 18;  // the disk fills on the second
            return BTRV(op, pb, buffer, length, key, keyNumber);
        });
        // An empty result means failure and differs from 0, which DeleteCode gives for a code
        // nobody has.
        const std::optional<int> done = c.operation == btrieve::OpDelete ? rates.DeleteCode("A")
                                                                         : rates.CopyCode("A", "C");
        // The hook refers to calls, a local of this pass, so it must be gone before the pass ends.
        SetBtrCallHook(nullptr);
        EXPECT_EQ(done, std::nullopt) << c.said;
        // Code A has three records, so a count of 2 shows that the work stops at the refused
        // write.
        EXPECT_EQ(calls, 2) << c.said;
        EXPECT_EQ(data->Records("Yemrt.lf"), before) << c.said;
        EXPECT_EQ(rates.Lines(), lines) << c.said;
        ASSERT_EQ(ui->Texts().size(), 1u) << c.said;
        EXPECT_NE(ui->Texts()[0].find(c.said), std::string::npos) << ui->Texts()[0];
        if (c.operation == btrieve::OpDelete) {
            EXPECT_EQ(ui->Texts()[0].rfind("Procedure failed. The following error was encountered:\r\r", 0), 0u);
        }
        EXPECT_FALSE(IsFileOpen(YEmrtNum)) << c.said;
    }
}

}  // namespace
