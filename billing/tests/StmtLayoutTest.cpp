// The column layout of a statement format table: the cases that matter as one table,
// the layouts the fields cannot hold, and the layout of a save through the records.
#include "billing/StmtLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using billing::TscTrans;
using billing::TscTransTabs;

// The inputs and the computed positions are arrays by transaction type, so the enum values are
// needed as plain indexes.
constexpr int Fee = static_cast<int>(TscTrans::Fee);
constexpr int Credit = static_cast<int>(TscTrans::Credit);

// L 5, R 80, B 2; every include flag "Y", fees with hours; the usual headers.
billing::Tsc2TabInputs Base() {
    // With these values the fee amount lies at 80 - 13 = 67, the rate 11 before it at 56 and the
    // hours 9 before that at 47. Most cases below change one thing and keep the rest of these
    // positions.
    billing::Tsc2TabInputs in;
    in.LeftMargin = 5;
    in.RightMargin = 80;
    in.BlankSpaceBtwnACol = 2;
    in.trans[Fee].HeadHrs = "hours";
    in.trans[Fee].HeadRate = "rate";
    in.trans[Fee].HeadAmt = "amount";
    in.trans[Credit].HeadInv = "inv no";
    in.trans[Credit].HeadAmt = "amount";
    return in;
}

int MatterCaption(std::string_view caption) {
    // The caption texts and their positions follow the order of this table, so looking the index
    // up by field name keeps the tests independent of that order.
    const auto& fields = billing::TscMatterCaptionFields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].caption == caption) return static_cast<int>(i);
    // ASSERT cannot be used in a function that returns a value. The failure is recorded and 0
    // returned, which keeps the caller's index within the array.
    ADD_FAILURE() << "no matter caption " << caption;
    return 0;
}

TEST(StmtLayoutTest, TheLayoutCasesGiveTheirPositions) {
    struct Case {
        const char* what;
        std::function<void(billing::Tsc2TabInputs&)> change;
        int type;
        // The seven positions are date, attorney, invoice, description, hours, rate and amount; 0
        // stands for a column that is not there.
        TscTransTabs detail, header;
        std::string dc, headDc;
    };
    const Case cases[] = {
        {"fees with every column and hours", [](auto&) {}, Fee, {5, 15, 0, 21, 47, 56, 67}, {5, 15, 0, 23, 49, 59, 72},
         "0", "0"},
        {"hours with write-down hours",
         [](auto& in) {
             // The write-down hours take the place of the hours at 47, and the hours move 9 to the
             // left, to 38. A header ends with its 7-character column: 47 + 7 - 6 for "wd hrs" is
             // 48, and 38 + 7 - 5 for "hours" is 40.
             in.trans[Fee].IncHrs = 'W';
             in.trans[Fee].HeadDcHrs = "wd hrs";
         },
         Fee, {5, 15, 0, 21, 38, 56, 67}, {5, 15, 0, 23, 40, 59, 72}, "47", "48"},
        {"every fee flag N",
         [](auto& in) {
             auto& f = in.trans[Fee];
             f.IncDate = f.IncAtty = f.Desc = f.IncAmt = f.BlankAmt = f.IncRate = f.IncHrs = 'N';
         },
         Fee, {}, {}, "0", "0"},
        {"no amount but a blank column for it",
         [](auto& in) {
             // The blank column keeps the amount's place, so all positions are the same as with
             // the amount included.
             in.trans[Fee].IncAmt = 'N';
             in.trans[Fee].BlankAmt = 'Y';
         },
         Fee, {5, 15, 0, 21, 47, 56, 67}, {5, 15, 0, 23, 49, 59, 72}, "0", "0"},
        {"no amount and no blank column",
         [](auto& in) {
             // With neither the amount nor a blank column, the hours and the rate move 16 to the
             // right, from 47 and 56 to 63 and 72, and their headers move by as much.
             in.trans[Fee].IncAmt = 'N';
             in.trans[Fee].BlankAmt = 'N';
         },
         Fee, {5, 15, 0, 21, 63, 72, 0}, {5, 15, 0, 23, 65, 75, 0}, "0", "0"},
        {"blank include flags count as included",
         [](auto& in) {
             auto& f = in.trans[Fee];
             f.IncDate = f.IncAtty = f.Desc = f.IncAmt = f.BlankAmt = f.IncRate = ' ';
         },
         Fee, {5, 15, 0, 21, 47, 56, 67}, {5, 15, 0, 23, 49, 59, 72}, "0", "0"},
        {"credits without their description", [](auto& in) { in.trans[Credit].Desc = 'N'; }, Credit,
         {5, 0, 0, 0, 0, 0, 67}, {5, 0, 0, 0, 0, 0, 72}, "0", "0"},
        {"credits with invoice number and description", [](auto&) {}, Credit, {5, 0, 15, 27, 0, 0, 67},
         {5, 0, 17, 29, 0, 0, 72}, "0", "0"},
        {"blank column headers",
         [](auto& in) { in.trans[Fee].HeadHrs = in.trans[Fee].HeadRate = in.trans[Fee].HeadAmt = ""; }, Fee,
         {5, 15, 0, 21, 47, 56, 67}, {5, 15, 0, 23, 54, 63, 78}, "0", "0"},
        {"a header's leading blanks count in its length", [](auto& in) { in.trans[Fee].HeadAmt = "  amount"; }, Fee,
         {5, 15, 0, 21, 47, 56, 67}, {5, 15, 0, 23, 49, 59, 70}, "0", "0"},
        {"an hours flag of no known value leaves both hours fields",
         [](auto& in) {
             // The hours flag decides which hours positions are computed. With a value it does not
             // know, 33 and "44" stay as they came in, and the headers are still placed from them:
             // 33 + 7 - 5 = 35 and 44 + 7 - 2 = 49.
             in.trans[Fee].IncHrs = ' ';
             in.FeeDetTabHrs = 33;
             in.FeeDetTabDcHrs = "44";
             in.trans[Fee].HeadDcHrs = "wd";
         },
         Fee, {5, 15, 0, 21, 33, 56, 67}, {5, 15, 0, 23, 35, 59, 72}, "44", "49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from fresh inputs, so no change carries over to the next.
        billing::Tsc2TabInputs in = Base();
        c.change(in);
        const billing::Tsc2Tabs t = billing::CalculateTsc2Tabs(in);
        EXPECT_EQ(t.detail[c.type], c.detail);
        EXPECT_EQ(t.header[c.type], c.header);
        EXPECT_EQ(t.FeeDetTabDcHrs, c.dc);
        EXPECT_EQ(t.FeeHeadTabDcHrs, c.headDc);
        EXPECT_FALSE(billing::Tsc2TabsRefusal(in, t));
    }
}

TEST(StmtLayoutTest, CaptionsEndBeforeTheRightMarginAndMayGoNegative) {
    billing::Tsc2TabInputs in = Base();
    in.LeftMargin = 0;
    in.RightMargin = 50;
    const std::string long35(35, 'c');
    in.clientCaptions[0] = long35;
    // Blanks on both sides are left out of a caption's length, unlike those in front of a column
    // header.
    in.clientCaptions[1] = "   Net balance forward  ";  // measured as 19
    const int yourFee = MatterCaption("CaCapYourShareFee"), yourCost = MatterCaption("CaCapYourShareCost");
    in.matterCaptions[yourFee] = long35;
    in.matterCaptions[yourCost] = long35;
    in.CaCapPercentFee = 'Y';
    in.CaCapPercentCost = 'N';
    const billing::Tsc2Tabs t = billing::CalculateTsc2Tabs(in);
    EXPECT_EQ(t.CltTabRe, 0);
    EXPECT_EQ(t.CaTabOurFile, 0);
    EXPECT_EQ(t.CaTabRe, 0);
    // A caption ends 16 before the right margin: 50 - 16 - 35 = -1. A blank caption has length 0
    // and gives 34.
    EXPECT_EQ(t.clientTabs[0], -1);
    EXPECT_EQ(t.clientTabs[1], 50 - 16 - 19);
    EXPECT_EQ(t.clientTabs[2], 34);  // a blank caption
    // The percent flag takes four more characters: 50 - 20 - 35 = -5 for the fee, against -1 for
    // the cost, whose flag is N.
    EXPECT_EQ(t.matterTabs[yourFee], -5);
    EXPECT_EQ(t.matterTabs[yourCost], -1);
    // A negative position is a valid result and does not cause a refusal.
    EXPECT_FALSE(billing::Tsc2TabsRefusal(in, t));
}

TEST(StmtLayoutTest, ALayoutItsFieldsCannotHoldIsRefused) {
    struct Case {
        const char* what;
        std::function<void(billing::Tsc2TabInputs&)> change;
        bool refused;
    };
    // The write-down hours lie 33 before the right margin and their header one further on, because
    // "wd hrs" is one shorter than the 7-character column. Their fields hold two characters, so
    // they reach their limit long before the others, which go up to 999. The margin is captured by
    // value because the returned lambda is called after this one has ended.
    auto withDc = [](int right) {
        return [right](billing::Tsc2TabInputs& in) {
            in.RightMargin = right;
            in.trans[Fee].IncHrs = 'W';
            in.trans[Fee].HeadDcHrs = "wd hrs";
        };
    };
    const Case cases[] = {
        // The credit description header lies at L + 2B + 20, the furthest left-aligned column.
        {"B 487 puts the last header at 999", [](auto& in) { in.BlankSpaceBtwnACol = 487; }, false},
        {"B 488 passes 999", [](auto& in) { in.BlankSpaceBtwnACol = 488; }, true},
        {"B 500", [](auto& in) { in.BlankSpaceBtwnACol = 500; }, true},
        {"R 999 with hours", [](auto& in) { in.RightMargin = 999; }, false},
        {"a margin past 999", [](auto& in) { in.RightMargin = 1000; }, true},
        {"R 131 with write-down hours: 98 and its header 99", withDc(131), false},
        {"R 132: the header would be 100", withDc(132), true},
        {"R 133: the detail would be 100", withDc(133), true},
        {"R 999 without write-down hours", [](auto& in) { in.RightMargin = 999; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        billing::Tsc2TabInputs in = Base();
        c.change(in);
        EXPECT_EQ(billing::Tsc2TabsRefusal(in, billing::CalculateTsc2Tabs(in)).has_value(), c.refused);
    }
}

// A record 2 whose every byte is set, so that a byte the layout should not touch shows.
billing::TStChar2Rec Record2WithFlags() {
    // Captions not set below stay full of x and so count with their whole length, which explains
    // the 35 in two of the expected positions.
    billing::TStChar2Rec r(std::string(billing::kTscRecordLength, 'x'));
    // These flags need real values because the layout reads them; an x would be a value it does
    // not know. EXPECT is used because ASSERT cannot stand in a function that returns a record.
    for (const char* flag : {"FeeIncDate", "FeeIncAtty", "FeeDesc", "FeeIncAmt", "FeeIncRate", "FeeIncHrs",
                             "CostIncDate", "CostIncAtty", "CostDesc", "CostIncAmt", "CreditsIncDate", "CreditsDesc",
                             "CreditsIncAmt", "RetIncDate", "RetDesc", "RetIncAmt", "TrustIncDate", "TrustDesc",
                             "TrustIncAmt", "CaCapPercentFee", "CaCapPercentCost"})
        EXPECT_TRUE(r.Set(flag, "Y"));
    for (const char* flag : {"FeeBlankAmt", "CostBlankAmt", "CreditsBlankAmt", "RetBlankAmt", "TrustBlankAmt"})
        EXPECT_TRUE(r.Set(flag, "N"));
    EXPECT_TRUE(r.Set("FeeColHeadHrs", "hours"));
    EXPECT_TRUE(r.Set("FeeColHeadRate", "rate"));
    EXPECT_TRUE(r.Set("FeeColHeadAmt", "amount"));
    EXPECT_TRUE(r.Set("CltCapBalFwd", "Balance forward"));
    EXPECT_TRUE(r.Set("CaCapYourShareFee", "Your share of fees"));
    return r;
}

TEST(StmtLayoutTest, ASaveStoresEveryPositionIntoRecord2AndNothingElse) {
    billing::TStChar1Rec record1;
    ASSERT_TRUE(record1.SetNumber("LeftMargin", 5));
    ASSERT_TRUE(record1.SetNumber("RightMargin", 80));
    ASSERT_TRUE(record1.SetNumber("BlankSpaceBtwnACol", 2));
    billing::TStChar2Rec record2 = Record2WithFlags();
    const std::string before = record2.Bytes();

    // False means no refusal: the positions have been computed from both records and stored in
    // record 2.
    ASSERT_FALSE(billing::LayOutTsc2(record1, record2));

    // The sums are right margin, space kept free and caption length: "Balance forward" has 15
    // characters and "Your share of fees" 18, the latter with 20 kept free because its percent
    // flag is Y.
    const std::pair<const char*, int> expected[] = {
        {"FeeDetTabDate", 5},  {"FeeDetTabAtty", 15}, {"FeeDetTabDesc", 21},  {"FeeDetTabHrs", 47},
        {"FeeDetTabRate", 56}, {"FeeDetTabAmt", 67},  {"FeeHeadTabDesc", 23}, {"FeeHeadTabHrs", 49},
        {"FeeHeadTabRate", 59}, {"FeeHeadTabAmt", 72}, {"CreditDetTabInv", 15}, {"CreditDetTabDesc", 27},
        {"TrDetTabAmt", 67},   {"CltTabRe", 5},       {"CltTabBalFWD", 80 - 16 - 15}, {"CltTabTrBal", 80 - 16 - 35},
        {"CaTabOurFile", 5},   {"CaTabYourFee", 80 - 20 - 18}, {"CaTabAccFCPay", 80 - 16 - 35},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(record2.Number(name), value) << name;
    // These two are text fields, unlike the numbers above. With hours but no write-down hours they
    // hold a zero padded to two characters.
    EXPECT_EQ(record2.Text(record2.F("FeeDetTabDcHrs")), "0 ");
    EXPECT_EQ(record2.Text(record2.F("FeeHeadTabDcHrs")), "0 ");

    // Every byte outside the computed fields is as it was.
    std::set<size_t> computed;
    auto mark = [&](std::string_view name) {
        const billing::Field f = record2.F(name);
        for (size_t i = 0; i < f.length; ++i) computed.insert(f.offset + i);
    };
    for (std::string_view name : {"FeeHeadTabDcHrs", "FeeDetTabDcHrs", "CltTabRe", "CaTabOurFile", "CaTabRe"})
        mark(name);
    // All combinations of prefix and column are tried, and F throws for a name that the record
    // does not have, such as an invoice column for fees.
    for (const char* prefix : {"FeeDetTab", "FeeHeadTab", "CostDetTab", "CostHeadTab", "CreditDetTab", "RecHeadTab",
                               "RetDetTab", "RetHeadTab", "TrDetTab", "TrHeadTab"})
        for (const char* column : {"Date", "Atty", "Inv", "Desc", "Hrs", "Rate", "Amt"}) {
            const std::string name = std::string(prefix) + column;
            try {
                mark(name);
            } catch (const std::logic_error&) {
                // Not every type has every column.
            }
        }
    for (const auto& f : billing::TscClientCaptionFields()) mark(f.column);
    for (const auto& f : billing::TscMatterCaptionFields()) mark(f.column);
    // There are 88 numbers of two bytes and two text fields of two characters, 180 bytes in all.
    // Without this count, a misspelt prefix above would be swallowed by the catch, and its columns
    // would go missing from the set unnoticed.
    EXPECT_EQ(computed.size(), 2u * (20 + 20 + 17 + 31) + 4);
    for (size_t i = 0; i < before.size(); ++i)
        if (!computed.count(i)) {
            ASSERT_EQ(record2.Bytes()[i], before[i]) << "byte " << i;
        }
}

TEST(StmtLayoutTest, ARefusedSaveLeavesRecord2AsItWas) {
    billing::TStChar1Rec record1;
    ASSERT_TRUE(record1.SetNumber("LeftMargin", 5));
    // With write-down hours the position is 140 - 33 = 107, which needs three characters.
    ASSERT_TRUE(record1.SetNumber("RightMargin", 140));
    ASSERT_TRUE(record1.SetNumber("BlankSpaceBtwnACol", 2));
    billing::TStChar2Rec record2 = Record2WithFlags();
    ASSERT_TRUE(record2.Set("FeeIncHrs", "W"));
    // The snapshot is taken after the flag is set, so what it guards is the save alone. A layout
    // that stored some positions before finding the one that does not fit would show here.
    const std::string before = record2.Bytes();
    const std::optional<std::string> refusal = billing::LayOutTsc2(record1, record2);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal,
              "The write-down hours column would be at position 107, more than its two characters can hold.\r\r"
              "Please make the right margin smaller.");
    EXPECT_EQ(record2.Bytes(), before);
}

}  // namespace
