// What the System Options screen makes of the fields it shows in ways of its own, and
// how a change is laid onto the record as another station left it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tables/SysOpEdit.h"

namespace {

using Names = std::vector<std::string>;

// Blanks the whole record before laying down the five place digits, so PayordRET, the field after
// them, holds a blank that a write past the fifth place would spoil.
TSysOpRec WithPlaces(const char (&places)[6]) {
    TSysOpRec rec{};
    std::memset(&rec, ' ', sizeof rec);
    std::memcpy(rec.Payordfee, places, 5);
    return rec;
}

std::string Places(const TSysOpRec& rec) { return std::string(rec.Payordfee, 5); }

TEST(SysOpPaymentOrder, EachPlaceNamesTheKindThatHoldsItAndEveryKindIsListedOnce) {
    struct Case {
        const char* places;
        Names order;
        const char* written;  // what the order writes back
    };
    // Each position of the string is a kind, in the order Fees, Direct Costs, Indirect Costs,
    // Finance Charge, Sales Tax, and its digit is the place that kind takes. In "31245" Fees hold
    // place 3, Direct Costs 1 and Indirect Costs 2. In "  5  " Indirect Costs alone claim a place,
    // the fifth, so the other four fill places 1 to 4 and the order writes back "12534".
    const Case cases[] = {
        {"12345", {"Fees", "Direct Costs", "Indirect Costs", "Finance Charge", "Sales Tax"}, "12345"},
        {"54321", {"Sales Tax", "Finance Charge", "Indirect Costs", "Direct Costs", "Fees"}, "54321"},
        {"31245", {"Direct Costs", "Indirect Costs", "Fees", "Finance Charge", "Sales Tax"}, "31245"},
        // Places no kind holds go to the kinds left, in their order.
        {"11111", {"Fees", "Direct Costs", "Indirect Costs", "Finance Charge", "Sales Tax"}, "12345"},
        {"  5  ", {"Fees", "Direct Costs", "Finance Charge", "Sales Tax", "Indirect Costs"}, "12534"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        char places[6] = {};
        std::memcpy(places, c.places, 5);
        TSysOpRec rec = WithPlaces(places);
        EXPECT_EQ(PaymentOrder(rec), c.order);
        ASSERT_TRUE(SetPaymentOrder(rec, PaymentOrder(rec)));
        EXPECT_EQ(Places(rec), c.written);
        EXPECT_EQ(rec.PayordRET[0], ' ') << "Retainer is no place of the list";
    }
}

TEST(SysOpPaymentOrder, AListWithoutEachKindOnceWritesNothing) {
    // A repeated kind and a list of four are both refused before any digit is written, so the old
    // order stays whole.
    TSysOpRec rec = WithPlaces("54321");
    EXPECT_FALSE(SetPaymentOrder(rec, {"Fees", "Fees", "Indirect Costs", "Finance Charge", "Sales Tax"}));
    EXPECT_FALSE(SetPaymentOrder(rec, {"Fees", "Direct Costs", "Indirect Costs", "Finance Charge"}));
    EXPECT_EQ(Places(rec), "54321");
}

TEST(SysOpInvoiceNumber, ANewNumberIsAWholeNumberOfEightDigitsAtMostNotBelowTheCurrent) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // The typed text is trimmed and compared by value, so "00001200" equals the current 1200 and
    // passes, while nine digits, a sign, a letter or an empty box fail.
    const Case cases[] = {{"1200", true},      {"1199", false},      {" 1500 ", true},     {"99999999", true},
                          {"123456789", false}, {"", false},          {"12a", false},       {"-1300", false},
                          {"0", false},         {"00001200", true}};
    for (const Case& c : cases)
        EXPECT_EQ(NewInvoiceNumberAccepted(c.typed, "    1200"), c.accepted) << '"' << c.typed << '"';
}

TEST(SysOpMerge, TheBytesTheUserChangedGoOntoTheRecordAsItStandsNow) {
    TSysOpRec base{}, mine{}, theirs{};
    std::memset(&base, 'a', sizeof base);
    theirs = mine = base;
    SetRecText(mine.DateFmt, "D");
    SetRecText(mine.ResBox1, "Approved");
    // Another station, meanwhile: its backup dates, and a field the user changed too.
    SetRecText(theirs.Free111, "46000 46001");
    SetRecText(theirs.DateFmt, "M");
    std::memcpy(theirs.Btrindex, "\x07\0\0\0", 4);
    // Btrindex is exempt from the merge: mine changes it to 9, yet the result keeps the 7 of
    // theirs. DateFmt, changed on both sides, takes mine.
    std::memcpy(mine.Btrindex, "\x09\0\0\0", 4);
    TSysOpRec expected = theirs;
    SetRecText(expected.DateFmt, "D");
    SetRecText(expected.ResBox1, "Approved");
    const TSysOpRec merged = MergeSysOpChange(base, mine, theirs);
    EXPECT_EQ(SysOpRecBytes(merged), SysOpRecBytes(expected));
}

}  // namespace
