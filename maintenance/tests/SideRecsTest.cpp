// The side records against their layouts: every field at its offset with its width,
// packed amounts in the field's scale, and the small rules over field values.
#include "maintenance/records/SideRecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/tests/SideRecKit.h"
#include "testsupport/SilentAbort.h"

namespace {

using siderectest::Filled;
using testsupport::SilentAbortText;

// The member pointer lets one loop set and read any field of R; offsets count from byte 0.
template <class R>
struct TextField {
    std::string R::*member;
    int offset;
    int length;
};

template <class R>
struct NumberField {
    std::int64_t R::*member;
    int offset;
    int length;
};

// The record's fields as the record's table gives them (offset and length), with the
// autoincrement number at 0: each field filled on its own lands exactly there, and the
// fields together cover the record without a gap or an overlap.
template <class R>
void ExpectLayout(const std::vector<TextField<R>>& texts, const std::vector<NumberField<R>>& numbers) {
    // The autoincrement number is in neither list, so its four bytes are entered here; without
    // them the walk at the end would report a gap before offset 4.
    std::vector<std::pair<int, int>> spans = {{0, 4}};
    const std::string blank = RecToBytes(R{});
    ASSERT_EQ(blank.size(), static_cast<std::size_t>(R::RecordLength));
    char mark = 'a';
    for (const TextField<R>& f : texts) {
        spans.push_back({f.offset, f.length});
        R rec;
        // The value is exactly as long as the field, so neither padding nor cutting takes part,
        // and the byte E9 shows in longer fields that characters above 7F pass unchanged.
        const std::string value = Filled(std::string(1, mark++) + "#\xE9", static_cast<std::size_t>(f.length));
        rec.*f.member = value;
        // Starting from the blank record makes the comparison cover the whole record: a byte
        // changed outside the field fails as surely as a wrong one inside.
        std::string expected = blank;
        expected.replace(static_cast<std::size_t>(f.offset), value.size(), value);
        const std::string bytes = RecToBytes(rec);
        EXPECT_EQ(bytes, expected) << R::Resource << " text at " << f.offset;
        EXPECT_EQ(RecFromBytes<R>(bytes).*f.member, value) << R::Resource << " text at " << f.offset;
    }
    for (const NumberField<R>& f : numbers) {
        spans.push_back({f.offset, f.length});
        R rec;
        rec.*f.member = 1;
        std::string expected = blank;
        // A zero amount already ends in 0F, so the value 1 changes the last byte alone, to digit 1
        // and sign F. For Threshhold, at 390 with length 3, that is byte 392.
        expected[static_cast<std::size_t>(f.offset + f.length - 1)] = '\x1F';
        EXPECT_EQ(RecToBytes(rec), expected) << R::Resource << " number at " << f.offset;
    }
    // Texts and numbers come in separate lists, so the spans are put in order of offset before the
    // walk; each must then begin where the one before ended.
    std::sort(spans.begin(), spans.end());
    int end = 0;
    for (const auto& [offset, length] : spans) {
        EXPECT_EQ(offset, end) << R::Resource << ": the fields leave a gap or overlap there";
        end = offset + length;
    }
    EXPECT_EQ(end, R::RecordLength) << R::Resource;
}

TEST(SideRecLayouts, EveryFieldLiesAtItsOffsetWithItsWidth) {
    using C = TClientRec;
    ExpectLayout<C>({{&C::ClientCode, 4, 7},        {&C::First6LastName, 11, 6},  {&C::ClientFirstName, 17, 30},
                     {&C::ClientLastName, 47, 40},  {&C::SecondNameLine, 87, 60}, {&C::AddressLine1, 147, 60},
                     {&C::AddressLine2, 207, 60},   {&C::City, 267, 30},          {&C::StateZipCountry, 297, 30},
                     {&C::Phone1, 327, 20},         {&C::Phone2, 347, 20},        {&C::OfficeCode, 367, 2},
                     {&C::CCA, 369, 4},             {&C::ClientType1, 373, 2},    {&C::ClientType2, 375, 2},
                     {&C::BillingRateCode, 377, 2}, {&C::SalesTax, 379, 1},       {&C::FinanceCharge, 380, 1},
                     {&C::AltBillingFormat, 381, 3}, {&C::Unassigned, 384, 6}},
                    {{&C::Threshhold, 390, 3}});
    using D = TCaseDescRec;
    ExpectLayout<D>({{&D::ClientCode, 4, 7}, {&D::CaseSuffix, 11, 7}, {&D::DescNum, 18, 2}, {&D::Descr, 20, 50}}, {});
    using A = TCaseAddrRec;
    ExpectLayout<A>({{&A::ClientCode, 4, 7},
                     {&A::CaseSuffix, 11, 7},
                     {&A::AddressType, 18, 1},
                     {&A::Name1, 19, 60},
                     {&A::Name2, 79, 60},
                     {&A::AddressLine1, 139, 60},
                     {&A::AddressLine2, 199, 60},
                     {&A::City, 259, 30},
                     {&A::StateZipCountry, 289, 30},
                     {&A::Phone1, 319, 20},
                     {&A::Phone2, 339, 20}},
                    {});
    using F = TFeeSplitRec;
    ExpectLayout<F>({{&F::DummyClient, 4, 7}, {&F::DummyCase, 11, 7}, {&F::ReceptorClient, 18, 7},
                     {&F::ReceptorCase, 25, 7}},
                    {{&F::FeePerCent, 32, 4}, {&F::CostPerCent, 36, 4}});
    using T = TTrDescRec;
    ExpectLayout<T>({{&T::SequenceNumber, 4, 8}, {&T::SequenceSuffix, 12, 1}, {&T::Description, 13, 78}}, {});
}

TEST(SideRecLayouts, TheAutoincrementNumberIsFourLittleEndianBytes) {
    TTrDescRec rec;
    // Four different bytes, so any wrong order shows; none is zero, so the plain literal below is
    // compared at its full length.
    rec.AutoIncr = 0x01020304;
    const std::string bytes = RecToBytes(rec);
    EXPECT_EQ(bytes.substr(0, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(RecFromBytes<TTrDescRec>(bytes).AutoIncr, 0x01020304u);
    // The top bit is set here, which would show the number being widened with a sign on the way
    // back.
    rec.AutoIncr = 0xFFFFFFFE;
    EXPECT_EQ(RecFromBytes<TTrDescRec>(RecToBytes(rec)).AutoIncr, 0xFFFFFFFEu);
}

TEST(SideRecLayouts, TextIsKeptAsStoredPaddedOrCutWhenWritten) {
    TCaseAddrRec rec;
    rec.ClientCode = "ACME";
    rec.CaseSuffix = "     12";
    // Five characters more than the field holds: the first 30 must remain, and the others must not
    // run into the field at 289.
    rec.City = Filled("Saint-\xC9tienne ", 35);
    const std::string bytes = RecToBytes(rec);
    EXPECT_EQ(bytes.substr(4, 7), "ACME   ");
    EXPECT_EQ(bytes.substr(259, 30), Filled("Saint-\xC9tienne ", 30));
    EXPECT_EQ(bytes.substr(289, 30), std::string(30, ' ')) << "the next field is untouched by the cut";

    // Padding becomes part of the value, so a record read back need not equal the one it was
    // written from; FieldAsString takes the trailing blanks off.
    const TCaseAddrRec back = RecFromBytes<TCaseAddrRec>(bytes);
    EXPECT_EQ(back.ClientCode, "ACME   ") << "read back as the record holds it, not trimmed";
    EXPECT_EQ(back.CaseSuffix, "     12");
    EXPECT_EQ(back.Name1, std::string(60, ' '));
}

TEST(SideRecLayouts, AmountsAreWholeNumbersInTheFieldsScale) {
    struct Case {
        std::int64_t threshhold, feePerCent, costPerCent;
        std::string threshholdBytes, feeBytes, costBytes;
    };
    // Three bytes hold five digits and four hold seven, with zeros in front: 12345 packs to 12 34
    // 5F, and -7 to 00 00 7D with D as the minus sign. Literals with a zero byte need their length
    // given, as the text would otherwise end at that byte.
    const Case cases[] = {
        {0, 0, 0, std::string("\x00\x00\x0F", 3), std::string("\x00\x00\x00\x0F", 4), std::string("\x00\x00\x00\x0F", 4)},
        {12345, 333333, 666667, "\x12\x34\x5F", std::string("\x03\x33\x33\x3F", 4), std::string("\x06\x66\x66\x7F", 4)},
        {99999, 1000000, 9999999, "\x99\x99\x9F", std::string("\x10\x00\x00\x0F", 4), "\x99\x99\x99\x9F"},
        {-7, -125000, -1, std::string("\x00\x00\x7D", 3), std::string("\x01\x25\x00\x0D", 4), std::string("\x00\x00\x00\x1D", 4)},
    };
    for (const Case& c : cases) {
        TClientRec client;
        client.Threshhold = c.threshhold;
        const std::string clientBytes = RecToBytes(client);
        EXPECT_EQ(clientBytes.substr(390, 3), c.threshholdBytes) << c.threshhold;
        EXPECT_EQ(RecFromBytes<TClientRec>(clientBytes).Threshhold, c.threshhold);

        TFeeSplitRec split;
        split.FeePerCent = c.feePerCent;
        split.CostPerCent = c.costPerCent;
        const std::string splitBytes = RecToBytes(split);
        EXPECT_EQ(splitBytes.substr(32, 4), c.feeBytes) << c.feePerCent;
        EXPECT_EQ(splitBytes.substr(36, 4), c.costBytes) << c.costPerCent;
        const TFeeSplitRec back = RecFromBytes<TFeeSplitRec>(splitBytes);
        EXPECT_EQ(back.FeePerCent, c.feePerCent);
        EXPECT_EQ(back.CostPerCent, c.costPerCent);
    }
}

TEST(SideRecLayouts, AmountsReadAsTheRecordLayerReadsThemAndRefuseWhatDoesNotFit) {
    std::string bytes = RecToBytes(TClientRec{});
    bytes.replace(390, 3, "\x00\x12\x3C", 3);
    EXPECT_EQ(RecFromBytes<TClientRec>(bytes).Threshhold, -123) << "a sign other than F reads negative";
    // Three blanks are the bytes 20 20 20: the digits 2 0 2 0 2 and, in the sign's place, a 0,
    // which is not F and so makes the number negative.
    bytes.replace(390, 3, "   ");
    EXPECT_EQ(RecFromBytes<TClientRec>(bytes).Threshhold, -20202) << "a blank field reads as its digits 2 and 0";

    TClientRec client;
    // One more than five digits can hold. Setting the member is accepted; the refusal comes when
    // the record is written.
    client.Threshhold = 100000;
    EXPECT_EQ(SilentAbortText([&] { RecToBytes(client); }), "Value exceeds allowable range.");
    TFeeSplitRec split;
    split.CostPerCent = -10000000;
    EXPECT_EQ(SilentAbortText([&] { RecToBytes(split); }), "Value exceeds allowable range.");
}

TEST(SideRecLayouts, ABufferShorterThanTheRecordIsRefused) {
    const std::string bytes = RecToBytes(TCaseDescRec{});
    EXPECT_EQ(SilentAbortText([&] { RecFromBytes<TCaseDescRec>(std::string_view(bytes).substr(0, 69)); }),
              "A CASEDESC record needs 70 bytes; 69 were given.");
    EXPECT_EQ(SilentAbortText([&] { RecFromBuffer<TClientRec>(TDynCharArr()); }),
              "A YCLIENT record needs 393 bytes; 0 were given.");
}

// ---- Field values -------------------------------------------------------------------------------

TEST(SideRecValues, ATextFieldReadsAsTheTablesReadIt) {
    struct Case {
        std::string stored, text;
    };
    // Only blanks at the end go: leading ones stay, and so does a tab, though the blank after it
    // is removed. The lengths 9 and 6 keep the characters behind the zero byte in the test value.
    const Case cases[] = {
        {"Smith     ", "Smith"}, {"  Smith   ", "  Smith"}, {"          ", ""}, {"", ""},
        // A writer that ends its text with a zero byte leaves whatever follows unread.
        {std::string("Smith\0Jon", 9), "Smith"}, {std::string("\0Smith", 6), ""}, {"Smith\t ", "Smith\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldAsString(c.stored), c.text) << c.stored;
}

TEST(SideRecValues, TheInactiveMarkIsTheFirstCharacterOfUnassigned) {
    struct Case {
        std::string unassigned;
        bool inactive;
    };
    // The first character alone decides: blank, 0, a zero byte or no character at all means
    // active, whatever follows, as in "0ZZZZZ". The other marks mean inactive.
    const Case cases[] = {
        {"      ", false}, {"0     ", false}, {"", false},         {" 1AAAA", false},
        {"1     ", true},  {"A     ", true},  {"F     ", true},    {"0ZZZZZ", false},
        // Every mark but "0" counts, the low digits as much as the high ones, and a
        // character that is no digit too; a field of zero bytes reads as blank.
        {"7     ", true},  {"8     ", true},  {"9", true},         {"F00000", true},
        {"G     ", true},  {"a     ", true},  {std::string(6, '\0'), false},
    };
    for (const Case& c : cases) {
        TClientRec client;
        client.Unassigned = c.unassigned;
        EXPECT_EQ(IsClientInactive(client), c.inactive) << "\"" << c.unassigned << "\"";
        // Asked again after a trip through the bytes, where the field is padded to six: "9" comes
        // back with five blanks and the empty text as six blanks, and the answer must not change.
        EXPECT_EQ(IsClientInactive(RecFromBytes<TClientRec>(RecToBytes(client))), c.inactive) << c.unassigned;
    }
}

TEST(SideRecValues, DescriptionLinesAreNumberedTwoToTwenty) {
    struct Case {
        int line;
        const char* descNum;
    };
    for (const Case& c : {Case{2, "02"}, Case{9, "09"}, Case{10, "10"}, Case{20, "20"}}) {
        EXPECT_EQ(CaseDescNum(c.line), c.descNum);
        EXPECT_EQ(CaseDescLine(c.descNum), c.line);
    }
    // Making a number outside 2 to 20 aborts, whereas reading one gives 0, so a caller reading a
    // stored DescNum must treat 0 as no description line.
    for (int line : {0, 1, 21, -2})
        EXPECT_EQ(SilentAbortText([&] { CaseDescNum(line); }),
                  "Case description line " + std::to_string(line) + " is not one of lines 2 to 20.");
    // Range and form both count: 01, 21 and 00 are two digits but out of range, while " 2", "2"
    // and "020" are not the two-digit form of a line.
    for (const char* other : {"01", "21", "00", " 2", "2", "2 ", "020", "ab", ""}) EXPECT_EQ(CaseDescLine(other), 0) << other;
}

TEST(SideRecValues, CodesAreMadeAsTheFilesKeyThem) {
    struct Case {
        const char* typed;
        const char* client;
        const char* suffix;
        const char* sequence;
    };
    // The client code is trimmed, raised to capitals and left-aligned in 7; the case suffix
    // likewise but right-aligned; the sequence number keeps its letters and leading blanks and is
    // filled to 8. Text too long loses its end: Smith&Co becomes SMITH&C in the first two and fits
    // whole in the third.
    const Case cases[] = {
        {"acme", "ACME   ", "   ACME", "acme    "},
        {" 12 ", "12     ", "     12", " 12     "},
        {"Smith&Co", "SMITH&C", "SMITH&C", "Smith&Co"},
        {"", "       ", "       ", "        "},
        {"123456789", "1234567", "1234567", "12345678"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientCodeText(c.typed), c.client) << c.typed;
        EXPECT_EQ(CaseSuffixText(c.typed), c.suffix) << c.typed;
        EXPECT_EQ(SequenceNumberText(c.typed), c.sequence) << c.typed;
    }
}

}  // namespace
