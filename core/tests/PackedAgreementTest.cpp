// The record layer's field objects and the table components write the same packed
// bytes for every amount: both go through one codec and one rounding, so a fee a
// table posted reads back in the record layer as the amount it wrote, and money moves
// between the layers in whole hundredths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "core/tests/RecordLayerKit.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"

namespace {

using namespace reckit;

std::string Hex(const std::string& bytes) {
    std::string s;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        s += b;
    }
    return s;
}

std::string Shown(double value) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", value);
    return b;
}

// Amounts as they reach a fee's amount field: typed at and around half a cent, near the
// field's limit, and computed the way the programs compute them (hours times a rate, a
// third of a sum, a total of parts), where the double lies a hair off the decimal.
std::vector<double> Amounts() {
    std::vector<double> amounts = {
        1092.0249999999999, 1092.025, 1092.0250000000001, -1092.0249999999999, -1092.025, -1092.0250000000001,
        0.005, -0.005, 0.0049999, -0.0049999, 0.015, 2.675, -2.675, 1.005, 0.285,
        0.0, -0.0, -0.001, 0.1 + 0.2, 1000.0 / 3, -1000.0 / 3, 19.99 * 3,
        999999999.99, 999999999.993, -999999999.993, 999999999.985, 12345678.905,
    };
    for (int hundredthsOfHours = 5; hundredthsOfHours <= 1000; hundredthsOfHours += 55)
        for (int centsOfRate = 10000; centsOfRate <= 40000; centsOfRate += 1999)
            amounts.push_back(hundredthsOfHours / 100.0 * (centsOfRate / 100.0));
    return amounts;
}

class PackedAgreement : public RecordLayerTest {
protected:
    void SetUp() override {
        RecordLayerTest::SetUp();
        titan::SetTableResourceProvider(resources::FindTableResource);
        std::string message;
        ASSERT_TRUE(InitBtrieve(message)) << message;
        MakeFile("Fee.lf", 80, CaseKeys());
    }
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        RecordLayerTest::TearDown();
    }

    void OpenFeeTable(titan::TTable& fee) {
        fee.SetTableName(Path("Fee.lf") + ";RES:FEES");
        fee.Open();
    }
    // Fee.lf through the record layer with its field objects, read from the first record.
    PQVFileStructure OpenFeeStructure() {
        UseFieldLayouts = true;
        OpenStdFile(FeeNum);
        UseFieldLayouts = false;
        EXPECT_TRUE(IsFileOpen(FeeNum));
        FeStructure->ReadFirst();
        return FeStructure;
    }
};

constexpr int kActAmt = 12, kBilAmt = 15;  // the fee layout's amounts, 6 bytes with 2 decimals

TEST_F(PackedAgreement, ATableAndAFieldObjectWriteTheSameBytesForEveryAmount) {
    const std::vector<double> amounts = Amounts();
    {
        titan::TTable fee;
        OpenFeeTable(fee);
        for (double a : amounts) {
            fee.Insert();
            fee.FieldByName("Actual $").SetAsFloat(a);
            fee.Post();
        }
    }
    const PQVFileStructure fees = OpenFeeStructure();
    const auto posted = fees->GetField(kActAmt);
    TPacDecFieldInfo own;
    own.FDecimals = 2;
    own.SetFieldLength(6);
    for (double a : amounts) {
        ASSERT_FALSE(fees->GetEof());
        own.SetAsNumber(a);
        EXPECT_EQ(Hex(posted->FData), Hex(own.FData)) << Shown(a);
        fees->ReadNext();
    }
    EXPECT_TRUE(fees->GetEof());
}

TEST_F(PackedAgreement, BothLayersRefuseTheSameAmounts) {
    const double refused[] = {999999999.995, -999999999.995, 999999999.9949, 1e12, -1e12,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    titan::TTable fee;
    OpenFeeTable(fee);
    fee.Insert();
    TPacDecFieldInfo own;
    own.FDecimals = 2;
    own.SetFieldLength(6);
    for (double a : refused) {
        SCOPED_TRACE(Shown(a));
        EXPECT_THROW(fee.FieldByName("Actual $").SetAsFloat(a), titan::EDatabaseError);
        EXPECT_THROW(own.SetAsNumber(a), rtl::ESilentAbort);
    }
    fee.Cancel();
}

TEST_F(PackedAgreement, MoneyMovesBetweenTheLayersInWholeHundredths) {
    // From the record layer to a table and back, as scaled integers only: every amount
    // arrives as the hundredths it left as, up to the eleven digits of the field.
    const std::int64_t hundredths[] = {0, 1, -1, 109203, -109202, 99999999999, -99999999999, 12345678901, 50};
    constexpr int kScratch = 255;
    OpenBtrFile(kScratch, Path("Fee.lf"), 0);
    for (std::int64_t h : hundredths) InsertRec(kScratch, RecordData(80, {{59, ScaledIntToPacked(h, 6)}}));
    CloseBtrFile(kScratch);
    {
        titan::TTable fee;
        OpenFeeTable(fee);
        for (fee.First(); !fee.Eof(); fee.Next()) {
            fee.Edit();
            fee.FieldByName("Actual $").SetAsScaledInt(fee.FieldByName("Billable $").AsScaledInt());
            fee.Post();
        }
    }
    const PQVFileStructure fees = OpenFeeStructure();
    for (std::int64_t h : hundredths) {
        ASSERT_FALSE(fees->GetEof());
        EXPECT_EQ(fees->GetField(kActAmt)->GetAsScaledInt(), h);
        EXPECT_EQ(Hex(fees->GetField(kActAmt)->FData), Hex(fees->GetField(kBilAmt)->FData)) << h;
        fees->ReadNext();
    }
    EXPECT_TRUE(fees->GetEof());
}

}  // namespace
