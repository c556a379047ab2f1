/*
 * Exercises the record codec used for Btrieve-style files: packed decimal numbers, six-character
 * dates, the field objects that wrap them, and the structures that lay fields out over a record
 * buffer. The checks climb in that order, from free functions on raw bytes, through field objects
 * holding those bytes in FData, to whole structures whose UnpackRecord fills the fields from a
 * shared buffer. Format settings, the clock and the built layouts are program-wide state, so two
 * fixtures restore them after each test. Refused values are recognised by the message of the
 * silent abort they raise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Takes ints so that values such as 0x99 need no cast at each call. Zero bytes are kept, because
// push_back counts them where a C string literal would end.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Turns a refusal into comparable text. Only ESilentAbort is caught, so an exception of another
// type escapes and fails the test instead of passing for a refusal.
std::string SilentAbortText(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::ESilentAbort& e) {
        return e.message();
    }
    return "(nothing raised)";
}

// ---- Packed decimal ---------------------------------------------------------------------

TEST(PackedDecimal, WritesDigitsTwoAByteWithTheSignLast) {
    struct Case {
        double value;
        int length, decimals;
        std::string bytes;
    };
    // A field of n bytes holds 2n-1 digits, the last half-byte being the sign: F for positive, D
    // for negative. -12.5 with two decimals is 1250, padded to 0001250 in four bytes, then D. The
    // 2.675 case matters because its nearest double lies slightly below it, so rounding the binary
    // value would give 2.67 and not 2.68.
    const Case cases[] = {
        {-12.5, 4, 2, Bytes({0x00, 0x01, 0x25, 0x0D})},
        {12.5, 4, 2, Bytes({0x00, 0x01, 0x25, 0x0F})},
        {0, 3, 0, Bytes({0x00, 0x00, 0x0F})},
        {99999, 3, 0, Bytes({0x99, 0x99, 0x9F})},
        {999999999.99, 6, 2, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        // Within the 0.004 allowance: stored as the largest value.
        {999999999.993, 6, 2, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        // Rounded on the decimal digits, halves away from zero.
        {2.675, 4, 2, Bytes({0x00, 0x00, 0x26, 0x8F})},
        {-2.675, 4, 2, Bytes({0x00, 0x00, 0x26, 0x8D})},
        {1234.5678, 4, 3, Bytes({0x12, 0x34, 0x56, 0x8F})},
        // A negative value that rounds to nothing is zero, written with the positive sign.
        {-0.001, 4, 2, Bytes({0x00, 0x00, 0x00, 0x0F})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberToPacked(c.value, c.length, c.decimals), c.bytes) << c.value;
    }
}

TEST(PackedDecimal, RefusesWhatDoesNotFit) {
    struct Case {
        double value;
        int length, decimals;
    };
    // Six bytes with two decimals stop at 999999999.99, and three bytes without decimals at 99999.
    // NaN and infinity have no digits to store, and a length of 0 has no room even for a 1.
    const Case cases[] = {
        {999999999.995, 6, 2},
        {-999999999.995, 6, 2},
        {100000, 3, 0},
        // With three decimals the allowance would round up to a digit more than the
        // field holds.
        {99999999.9995, 6, 3},
        {std::nan(""), 6, 2},
        {INFINITY, 6, 2},
        {1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SilentAbortText([&] { NumberToPacked(c.value, c.length, c.decimals); }),
                  "Value exceeds allowable range.")
            << c.value;
    // The largest value with three decimals still fits: eleven nines, the full digit count of six
    // bytes.
    EXPECT_EQ(NumberToPacked(99999999.999, 6, 3), Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F}));
}

TEST(PackedDecimal, ReadsAnySignButFAsNegativeAndHalfBytesAboveNineAsTwoDigits) {
    struct Case {
        std::string bytes;
        int decimals;
        std::string text;
        double value;
    };
    // In the 0x1A 0x0F case the half-bytes 1, A, 0 become "1", "10", "0", giving 1100. This makes
    // the digit text longer than the usual 2n-1 characters, so its length must not be assumed. An
    // empty field has no digits and reads as 0.
    const Case cases[] = {
        {Bytes({0x00, 0x01, 0x25, 0x0D}), 2, "-0001250", -12.5},
        {Bytes({0x00, 0x01, 0x25, 0x0C}), 2, "-0001250", -12.5},
        {Bytes({0x00, 0x01, 0x25, 0x0F}), 2, "0001250", 12.5},
        // Blanks: the digits 2 and 0 in turn, and a sign half-byte of 0.
        {std::string(6, ' '), 2, "-20202020202", -202020202.02},
        {Bytes({0x1A, 0x0F}), 0, "1100", 1100},
        {"", 2, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackedDigitText(c.bytes), c.text);
        EXPECT_DOUBLE_EQ(PackedToNumber(c.bytes, c.decimals), c.value) << c.text;
    }
}

TEST(PackedDecimal, EveryLayoutSizeRoundTripsAndScalesExactly) {
    // The sizes and decimals of the built-in layouts; the largest value of each, its
    // negative and a value with every digit different.
    for (int length = 3; length <= 6; ++length) {
        for (int decimals : {0, 2}) {
            const int digits = 2 * length - 1;
            std::int64_t largest = 0;
            for (int i = 0; i < digits; ++i) largest = largest * 10 + 9;
            std::int64_t mixed = 0;
            // Yields the digits 3, 0, 7, 4, 1, 8, 5, 2, 9, 6 before repeating, so swapped or
            // shifted half-bytes change the value. Three bytes give 30741.
            for (int i = 0; i < digits; ++i) mixed = mixed * 10 + (i * 7 + 3) % 10;
            for (std::int64_t scaled : {largest, -largest, mixed, -mixed, std::int64_t{1}, std::int64_t{0}}) {
                // Eleven digits fit a double exactly, so the one rounding here is that of the
                // division.
                const double value = static_cast<double>(scaled) / std::pow(10.0, decimals);
                const std::string bytes = NumberToPacked(value, length, decimals);
                ASSERT_EQ(bytes.size(), static_cast<std::size_t>(length));
                EXPECT_EQ(PackedToScaledInt(bytes), scaled) << length << "/" << decimals;
                // Compared bit for bit, unlike the tolerant comparison in the previous test:
                // reading must land on the same double as a single division by the power of ten.
                EXPECT_EQ(PackedToNumber(bytes, decimals), value) << length << "/" << decimals;
            }
        }
    }
}

// Shows why totals belong in scaled integers: a dime reads as exactly 10, and a thousand of them
// make 10000, while 0.10 has no exact binary form and its error builds up with each addition.
TEST(PackedDecimal, ScaledIntegersAddMoneyInWholeHundredths) {
    const std::string dime = NumberToPacked(0.10, 6, 2);
    std::int64_t cents = 0;
    double dollars = 0;
    for (int i = 0; i < 1000; ++i) {
        cents += PackedToScaledInt(dime);
        dollars += PackedToNumber(dime, 2);
    }
    EXPECT_EQ(cents, 10000);
    EXPECT_NE(dollars, 100.0) << "the floating-point sum drifts; the scaled one does not";
}

// ---- Dates -------------------------------------------------------------------------------------

class DateFields : public ::testing::Test {
protected:
    // The clock is pinned so that a field's fallback to the current time and the test's own call
    // to Now give the same value.
    void SetUp() override {
        rtl::ResetFormatSettings();
        rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 21) + rtl::EncodeTime(10, 30, 0, 0));
    }
    void TearDown() override {
        rtl::ResetFormatSettings();
        rtl::SetClockForTest(std::nullopt);
    }
};

// The stored year is two digits counted from 1980: 25 is 2005 and 99 is 2079, shown short as 79.
TEST_F(DateFields, DisplayTextFollowsTheOrderAndSeparator) {
    rtl::FormatSettings.DateSeparator = '-';
    EXPECT_EQ(FieldDataToDateText("250315", 'M'), "03-15-2005");
    EXPECT_EQ(FieldDataToDateText("250315", 'D'), "15-03-2005");
    EXPECT_EQ(FieldDataToDateText("250315", 'Y'), "2005-03-15");
    EXPECT_EQ(FieldDataToShortDateText("250315", 'M'), "03-15-05");
    EXPECT_EQ(FieldDataToShortDateText("990101", 'D'), "01-01-79");
    // Six blanks are an empty date and show as eight blanks, the width of a short date. A field
    // only partly blank is damaged and raises a conversion error instead, as the last check shows.
    EXPECT_EQ(FieldDataToShortDateText("      ", 'D'), "        ");
    EXPECT_THROW(FieldDataToDateText("x50315", 'M'), rtl::EConvertError);
    EXPECT_THROW(FieldDataToShortDateText(" 50315", 'M'), rtl::EConvertError);
}

TEST_F(DateFields, OrderAndYearWidthComeFromTheShortDateFormatAtCreation) {
    struct Case {
        const char* format;
        char order;
        bool fourDigits;
    };
    for (const Case& c : {Case{"M/d/yyyy", 'M', true}, Case{"dd/mm/yy", 'D', false}, Case{"yyyy-MM-dd", 'Y', true},
                          Case{"ggg d", 'D', false}, Case{"", 'D', false}}) {
        // The format has to be set before the field is constructed, since the constructor is what
        // reads it.
        rtl::FormatSettings.ShortDateFormat = c.format;
        TDateFieldInfo field;
        rtl::FormatSettings.ShortDateFormat = "yyyy/mm/dd";  // later changes do not count
        EXPECT_EQ(field.FDateOrder, c.order) << c.format;
        EXPECT_EQ(field.FFourDigitYear, c.fourDigits) << c.format;
    }
}

TEST_F(DateFields, MonthFirstFourDigitYearField) {
    rtl::FormatSettings.ShortDateFormat = "MM/dd/yyyy";
    TDateFieldInfo field;
    field.FData = "250315";
    EXPECT_EQ(field.GetDateText(), "03/15/2005");
    EXPECT_EQ(field.FDateText, "03/15/2005");
    EXPECT_EQ(field.GetShortDateText(), "03/15/05");
    EXPECT_EQ(field.GetAsDate(), rtl::EncodeDate(2005, 3, 15));
    EXPECT_EQ(field.GetAsString(), "") << "a date field has no text of its own";
}

// Reading as a date never raises for these contents, although the display functions do for a stray
// letter. The two views of a blank field differ: the date is now, while the short text stays
// blank.
TEST_F(DateFields, ABlankOrDamagedFieldReadsAsNow) {
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    TDateFieldInfo field;
    field.FData = "      ";
    EXPECT_EQ(field.GetAsDate(), rtl::Now());
    EXPECT_EQ(field.GetShortDateText(), "        ");
    field.FData = "2x0315";
    EXPECT_EQ(field.GetAsDate(), rtl::Now());
    field.FData = "251315";  // month 13
    EXPECT_EQ(field.GetAsDate(), rtl::Now());
}

TEST_F(DateFields, WritingKeepsTheFieldWhenTheDateDoesNotFitSixCharacters) {
    TDateFieldInfo field;
    field.SetAsDate(rtl::EncodeDate(2005, 3, 15));
    EXPECT_EQ(field.FData, "250315");
    // Two digits counted from 1980 cover 1980 to 2079. 1979 would need -1 and 2080 would need 100,
    // and NaN is no date at all. Such a write is dropped without an exception, so a caller can't
    // tell from the call that nothing was stored.
    for (rtl::TDateTime unusable : {rtl::EncodeDate(1979, 12, 31), rtl::EncodeDate(2080, 1, 1), std::nan("")}) {
        field.SetAsDate(unusable);
        EXPECT_EQ(field.FData, "250315");
    }
    field.SetAsDate(rtl::EncodeDate(1980, 1, 1));
    EXPECT_EQ(field.FData, "000101");
    // The added 0.75 is 18:00 on the last day that fits; the time of day is dropped and does not
    // push the date into 2080.
    field.SetAsDate(rtl::EncodeDate(2079, 12, 31) + 0.75);
    EXPECT_EQ(field.FData, "991231");
    // Text goes in as the raw six stored characters, not as a display date: 120229 is 29 February
    // 1992.
    field.SetAsString("120229");
    EXPECT_EQ(field.FData, "120229");
}

// ---- Field objects -----------------------------------------------------------------------------

TEST(FieldObjects, EachKindRefusesWhatItCannotHold) {
    TFieldInfo base;
    TStringFieldInfo text;
    TDateFieldInfo date;
    TPacDecFieldInfo packed;
    EXPECT_EQ(SilentAbortText([&] { base.SetAsVariant(TFieldVariant::FromText("x")); }), "variant");
    EXPECT_EQ(SilentAbortText([&] { base.SetAsString("x"); }), "string");
    EXPECT_EQ(SilentAbortText([&] { text.SetAsNumber(1); }), "float");
    EXPECT_EQ(SilentAbortText([&] { text.SetAsDate(1); }), "date");
    EXPECT_EQ(SilentAbortText([&] { date.SetAsNumber(1); }), "float");
    EXPECT_EQ(SilentAbortText([&] { packed.SetAsString("1"); }), "string");
    EXPECT_EQ(SilentAbortText([&] { packed.SetAsDate(1); }), "date");
    EXPECT_EQ(base.GetAsVariant().kind, TFieldVariant::Kind::Text);
    EXPECT_EQ(base.GetAsVariant().text, "");
    EXPECT_EQ(text.GetAsScaledInt(), 0);
    EXPECT_EQ(text.GetAsNumber(), 0.0);
}

// The field length of 7 does not limit the data: ten characters written remain ten. Code that
// copies FData into a record can't take its size from the length alone.
TEST(FieldObjects, TextIsNeitherTrimmedNorPaddedNorCut) {
    TStringFieldInfo field;
    field.SetFieldLength(7);
    field.FData = "AB     ";
    EXPECT_EQ(field.GetAsString(), "AB     ");
    field.SetAsString("ABCDEFGHIJ");
    EXPECT_EQ(field.FData, "ABCDEFGHIJ");
    field.SetAsVariant(TFieldVariant::FromNumber(12.5));
    EXPECT_EQ(field.GetAsString(), "12.5");
    EXPECT_EQ(field.GetAsVariant().text, "12.5");
}

TEST(FieldObjects, PackedFieldReadsWritesAndScales) {
    TPacDecFieldInfo field;
    // Decimals and length must be in place before a write, since together they decide the scaling
    // and the digit count. Here -1234.56 becomes 123456, padded to eleven digits.
    field.FDecimals = 2;
    field.SetFieldLength(6);
    field.SetAsNumber(-1234.56);
    EXPECT_EQ(field.FData, Bytes({0x00, 0x00, 0x01, 0x23, 0x45, 0x6D}));
    EXPECT_EQ(field.GetAsNumber(), -1234.56);
    EXPECT_EQ(field.GetAsScaledInt(), -123456);
    EXPECT_EQ(field.GetAsVariant().value, -1234.56);
    field.SetAsVariant(TFieldVariant::FromText("7.05"));
    EXPECT_EQ(field.GetAsScaledInt(), 705);
    const std::string before = field.FData;
    // 1e10 scales to 1000000000000, thirteen digits where the field holds eleven.
    EXPECT_EQ(SilentAbortText([&] { field.SetAsNumber(1e10); }), "Value exceeds allowable range.");
    EXPECT_EQ(field.FData, before) << "a refused value leaves the field as it was";
    EXPECT_THROW(field.SetAsVariant(TFieldVariant::FromText("seven")), rtl::EConvertError);
}

TEST(FieldObjects, PackedFieldTakesWholeHundredthsExactly) {
    struct Case {
        int length, decimals;
        std::int64_t scaled;
        std::string bytes;  // empty: refused
    };
    const Case cases[] = {
        {6, 2, 99999999999, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9F})},
        {6, 2, -99999999999, Bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x9D})},
        {6, 2, 109203, Bytes({0x00, 0x00, 0x01, 0x09, 0x20, 0x3F})},
        {4, 2, -1250, Bytes({0x00, 0x01, 0x25, 0x0D})},
        {3, 0, 0, Bytes({0x00, 0x00, 0x0F})},
        {6, 2, 100000000000, ""},
        {3, 0, -100000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaled);
        TPacDecFieldInfo field;
        field.FDecimals = c.decimals;
        field.SetFieldLength(c.length);
        // A known value goes in first so that a refused write has something to preserve.
        field.SetAsScaledInt(7);
        const std::string before = field.FData;
        if (c.bytes.empty()) {
            EXPECT_EQ(SilentAbortText([&] { field.SetAsScaledInt(c.scaled); }), "Value exceeds allowable range.");
            EXPECT_EQ(field.FData, before) << "a refused value leaves the field as it was";
            continue;
        }
        field.SetAsScaledInt(c.scaled);
        EXPECT_EQ(field.FData, c.bytes);
        EXPECT_EQ(field.GetAsScaledInt(), c.scaled);
        // The scaled write and the number write are one codec: the same bytes.
        EXPECT_EQ(NumberToPacked(field.GetAsNumber(), c.length, c.decimals), c.bytes);
    }
}

// ---- Structures and layouts ---------------------------------------------------------------------

class Layouts : public ::testing::Test {
protected:
    // Building a layout fills program-wide variables and cloning fills an entry of BtrFiles, so
    // the clean-up has to follow each test.
    void TearDown() override { FinalizeBtrFiles(); }
};

TEST_F(Layouts, EachBuiltInLayoutCoversItsRecordWithoutGapOrOverlap) {
    struct Case {
        int layout;
        PQVFileStructure* variable;
        int fields;
        int length;
    };
    for (const Case& c : {Case{0, &ClStructure, 23, 393}, Case{1, &FeStructure, 18, 80}, Case{5, &CaStructure, 73, 439},
                          Case{10, &AdStructure, 11, 359}, Case{20, &HfStructure, 18, 80}}) {
        const PQVFileStructure s = BuildFileStructure(c.layout);
        ASSERT_TRUE(s) << c.layout;
        EXPECT_EQ(*c.variable, s) << "kept in the code's variable";
        EXPECT_EQ(s->GetFieldCount(), c.fields);
        EXPECT_EQ(s->GetRecordLength(), c.length);
        TDynCharArr buffer;
        s->GetBuffer(buffer);
        EXPECT_EQ(buffer.Length(), static_cast<std::size_t>(c.length));
        // Offsets count from 1. Each field must start where the one before it ended: a first field
        // of four bytes at offset 1 puts the second at 5. The walk ends one past the record length
        // when there is neither gap nor overlap.
        int next = 1;
        for (int i = 0; i < c.fields; ++i) {
            const auto f = s->GetField(i);
            ASSERT_TRUE(f) << c.layout << " field " << i;
            EXPECT_EQ(f->FOffset, next) << c.layout << " field " << i << " " << f->FName;
            EXPECT_EQ(f->FData.size(), static_cast<std::size_t>(f->FLength));
            next = f->FOffset + f->FLength;
        }
        EXPECT_EQ(next, c.length + 1) << c.layout;
        EXPECT_EQ(s->GetField(0)->FFieldType, FieldTypeOther) << "the autoincrement key";
        // An index one past the last field gives a null pointer, not an exception.
        EXPECT_FALSE(s->GetField(c.fields));
    }
}

TEST_F(Layouts, FieldKindsNamesAndTheProgramWideFieldVariables) {
    const PQVFileStructure fee = BuildFileStructure(1);
    EXPECT_EQ(fee->GetField(4)->FName, "TrDate");
    EXPECT_EQ(fee->GetField(4)->FFieldType, FieldTypeDate);
    // GetField hands out base pointers, so the cast checks the class of the object as well as its
    // recorded field type.
    EXPECT_NE(dynamic_cast<TDateFieldInfo*>(fee->GetField(7).get()), nullptr);
    auto* amount = dynamic_cast<TPacDecFieldInfo*>(fee->GetField(12).get());
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->FName, "ActAmt");
    EXPECT_EQ(amount->FDecimals, 2);
    EXPECT_EQ(amount->FFieldType, FieldTypePacked);

    const PQVFileStructure cases = BuildFileStructure(5);
    // The variable and the structure's entry are the same object, so a value unpacked into the
    // record is visible through the variable at once.
    EXPECT_EQ(CaClientCodeField, cases->GetField(1));
    EXPECT_EQ(CaCCACodeField->FOffset, 140);
    EXPECT_EQ(CaStatus1Field->FName, "Status1");
    EXPECT_EQ(cases->GetField(53)->FName, "CTDRetPmts");
    EXPECT_EQ(cases->GetField(65)->FName, "CTDRetTrans");
    EXPECT_EQ(cases->GetField(67)->FOffset, 391);
    EXPECT_EQ(cases->GetField(68)->FLength, 5);
    EXPECT_EQ(dynamic_cast<TPacDecFieldInfo*>(cases->GetField(25).get())->FDecimals, 0);

    // The result is not needed: the checks below go through the field variables that building the
    // layout fills.
    BuildFileStructure(10);
    EXPECT_EQ(AdPhone2Field->FOffset, 340);
    EXPECT_EQ(AdFullNameField->FName, "FullName");
}

// 0x80 | 5 is 133, and its low seven bits are 5 again, hence the length 439. Numbers without a
// layout give a null structure, which callers must test for.
TEST_F(Layouts, OnlyTheLowSevenBitsOfTheNumberCount) {
    EXPECT_EQ(BuildFileStructure(0x80 | 5)->GetRecordLength(), 439);
    for (int none : {2, 6, 13, 28, 29, 127})
        EXPECT_FALSE(BuildFileStructure(none)) << none;
}

TEST_F(Layouts, UnpackCopiesEachFieldAndZeroFillsWhatLiesBeyondTheRecord) {
    PQVFileStructure s = std::make_shared<TQVFileStructure>();
    // The closing numbers are offset and length, and a packed field has its decimals before them.
    // Index 1 is skipped on purpose: the count becomes 4 and the unused slot reads as null.
    AddStringField(s, "Code", 0, FieldTypeText, 2, 3);
    AddPacDecField(s, "Amount", 2, FieldTypePacked, 2, 5, 3);
    AddStringField(s, "Tail", 3, FieldTypeText, 9, 4);
    EXPECT_EQ(s->GetFieldCount(), 4);
    // Equals the field lengths added up, 3 + 3 + 4. Positions 1 and 8 belong to no field, and Tail
    // reaches to position 12, so this is not the end of the last field.
    EXPECT_EQ(s->GetRecordLength(), 10);
    EXPECT_FALSE(s->GetField(1));
    s->SetBufferLength(10);
    TDynCharArr buffer;
    // The array refers to the structure's own buffer, so bytes copied into it are what
    // UnpackRecord reads. The length must be set first, or there would be no room for the ten
    // bytes.
    s->GetBuffer(buffer);
    const std::string record = "xABC" + Bytes({0x01, 0x23, 0x4D}) + "yzQ";
    std::copy(record.begin(), record.end(), buffer.Data());
    s->UnpackRecord();
    EXPECT_EQ(s->GetField(0)->GetAsString(), "ABC");
    EXPECT_EQ(s->GetField(2)->GetAsNumber(), -12.34);
    // Tail starts at position 9 and the record ends at 10, so only "zQ" is real data and the other
    // two bytes are zeros. The explicit 4 keeps those zeros in the expected string.
    EXPECT_EQ(s->GetField(3)->GetAsString(), std::string("zQ\0\0", 4));
}

TEST_F(Layouts, ClonesShareTheFieldObjectsThemselves) {
    const PQVFileStructure source = BuildFileStructure(1);
    // The clone is registered under file number 12 with a record length of 80. Only its buffer is
    // separate; the field objects belong to both structures.
    const PQVFileStructure clone = CloneFileStructure(source, 12, 80);
    EXPECT_EQ(BtrFiles[12].BtrFileStructure, clone);
    EXPECT_EQ(clone->GetFileNum(), 12);
    EXPECT_EQ(clone->GetFieldCount(), 18);
    EXPECT_EQ(clone->GetRecordLength(), 80);
    EXPECT_FALSE(clone->GetUnpackOnRead());
    for (int i = 0; i < 18; ++i) EXPECT_EQ(clone->GetField(i), source->GetField(i));

    TDynCharArr cloneBuffer, sourceBuffer;
    clone->GetBuffer(cloneBuffer);
    source->GetBuffer(sourceBuffer);
    EXPECT_FALSE(cloneBuffer.SameAs(sourceBuffer)) << "a buffer of its own";
    const std::string code = "CLONED ";
    // Data() + 4 is offset 5, where the second field begins.
    std::copy(code.begin(), code.end(), cloneBuffer.Data() + 4);
    clone->UnpackRecord();
    // Unpacking the clone changes what the source's fields read, although the source's buffer was
    // not touched. Two structures sharing fields therefore can't hold different records unpacked
    // at the same time.
    EXPECT_EQ(source->GetField(1)->GetAsString(), "CLONED ");
}

}  // namespace
