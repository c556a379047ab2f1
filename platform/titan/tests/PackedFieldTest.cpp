// Packed-decimal fields of a table: an amount is rounded to the field's places the one
// way the record layer rounds it, and money moves between fields as scaled integers,
// exactly.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/titan/Table.h"
#include "platform/titan/tests/TitanKit.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace titan;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Seventeen significant digits tell any two doubles apart, so 1092.0249999999999 and 1092.025 get
// different trace lines.
std::string Shown(double value) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", value);
    return b;
}

// Turns a database error into its text for comparison. Other exceptions pass through and fail the
// test.
std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "(nothing raised)";
}

// Opens an empty fee file; the tests use its packed fields with two decimal places and, for
// refusals, a text field.
class PackedFields : public ::testing::Test {
protected:
    void SetUp() override {
        titantest::InstallResources();
        const std::string path = machine_.DataFolder() + "\\Fee.lf";
        titantest::CreateDataFile(path, titantest::FeeSpec());
        fee_.SetTableName(path + ";RES:Fees");
        fee_.Open();
    }
    TField& Field(const char* name) { return fee_.FieldByName(name); }

    testsupport::TempMachine machine_;
    TTable fee_;
};

TEST_F(PackedFields, AmountsRoundAsWrittenAtHalfACent) {
    struct Case {
        const char* field;
        double value;
        std::string bytes;
    };
    // Packed decimal keeps two digits to a byte and the sign in the last half byte, F for plus and
    // D for minus. 1092.025 becomes 109203, stored as 00 00 01 09 20 3F. Halves go away from zero,
    // so -0.005 becomes -0.01. A value a hair below the half still rounds up, but 1092.02499999999
    // is far enough below to give 109202. -0.0049 becomes a zero with a plus sign.
    const Case cases[] = {
        {"Actual $", 1092.0249999999999, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x3F})},
        {"Actual $", 1092.025, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x3F})},
        {"Actual $", -1092.0249999999999, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x3D})},
        {"Actual $", 1092.02499999999, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x2F})},
        // 15.194999999999999 out of the multiplication; the exact product is 15.195.
        {"Actual $", 0.15 * 101.30, Bytes({0x00, 0x00, 0x00, 0x01, 0x52, 0x0F})},
        {"Actual $", 999999999.993, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        {"Actual Hours", 0.005, Bytes({0x00, 0x00, 0x00, 0x1F})},
        {"Actual Hours", -0.005, Bytes({0x00, 0x00, 0x00, 0x1D})},
        {"Actual Hours", -0.0049, Bytes({0x00, 0x00, 0x00, 0x0F})},
    };
    fee_.Insert();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + Shown(c.value));
        Field(c.field).SetAsFloat(c.value);
        EXPECT_EQ(Field(c.field).AsBytes(), c.bytes);
    }
    // The cases share one unsaved record, which is dropped here.
    fee_.Cancel();
}

TEST_F(PackedFields, ScaledIntegersMoveMoneyExactly) {
    fee_.Insert();
    // Eleven nines are 999999999.99, the most that six bytes hold: twelve half bytes less one for
    // the sign.
    Field("Actual $").SetAsScaledInt(99999999999);
    EXPECT_EQ(Field("Actual $").AsBytes(), Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F}));
    EXPECT_EQ(Field("Actual $").AsFloat(), 999999999.99);
    Field("Billable $").SetAsScaledInt(Field("Actual $").AsScaledInt());
    // -1250 hundredths are -12.50, so AsFloat gives -12.5.
    Field("Actual Hours").SetAsScaledInt(-1250);
    EXPECT_EQ(Field("Actual Hours").AsBytes(), Bytes({0x00, 0x01, 0x25, 0x0D}));
    EXPECT_EQ(Field("Actual Hours").AsFloat(), -12.5);
    // A whole number is scaled to the places, not passed through a double.
    Field("Billable Hours").SetAsInteger(-99999);
    // Two places multiply by 100: -99999 becomes -9999900.
    EXPECT_EQ(Field("Billable Hours").AsScaledInt(), -9999900);
    fee_.Post();

    // Reads the record back, so the values below come from the file and not from the edit.
    fee_.First();
    EXPECT_EQ(Field("Billable $").AsScaledInt(), 99999999999);
    EXPECT_EQ(Field("Actual Hours").AsScaledInt(), -1250);
    EXPECT_EQ(Field("autoinc").AsScaledInt(), 1) << "an integer field is its number";

    fee_.Edit();
    const std::string before = Field("Actual $").AsBytes();
    // Twelve digits, one more than the field holds.
    EXPECT_EQ(Message([&] { Field("Actual $").SetAsScaledInt(100000000000); }),
              "Value exceeds allowable range for field 'Actual $'.");
    // Scaling INT_MAX by 100 does not fit 32 bits; it has to be refused, not wrapped into a
    // smaller number.
    EXPECT_EQ(Message([&] { Field("Billable Hours").SetAsInteger(INT_MAX); }),
              "Value exceeds allowable range for field 'Billable Hours'.");
    EXPECT_EQ(Field("Actual $").AsBytes(), before) << "a refused value leaves the field as it was";
    // A text field has no scale, so both reading and writing by scaled integer are errors.
    EXPECT_EQ(Message([&] { (void)Field("Client Code").AsScaledInt(); }),
              "Cannot access field 'Client Code' as type ScaledInt");
    EXPECT_EQ(Message([&] { Field("Client Code").SetAsScaledInt(1); }),
              "Cannot access field 'Client Code' as type ScaledInt");
    fee_.Cancel();
}

}  // namespace
