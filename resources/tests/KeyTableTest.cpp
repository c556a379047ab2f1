// The key-table reader and the record values it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/keys/KeyTable.h"
#include "resources/keys/RecordImage.h"

namespace {

using resources::EKeyTableError;
using resources::ParseKeyTable;

// Writes bytes as two-digit groups parted by blanks, "25 0D" for instance. The loop variable is
// unsigned because a negative char would index before the start of the digits.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Writes one value at a time into a fresh blank record and compares only the bytes of that field,
// so each row stands by itself.
TEST(RecordValues, FieldsAreWrittenAsTheRecordManagerAndThePeersReadThem) {
    struct Case {
        const char* resource;
        const char* field;
        std::string value;
        std::string hex;  // the field's bytes; empty when the value is refused
    };
    // The dollar fields hold eleven digits, two of them decimals: 999999999.993 rounds down to the
    // largest value, while 999999999.995 rounds up to 1000000000.00, needs twelve digits and is
    // refused. Minus zero takes the positive sign F. FeePerCent has four decimals, so 50 is stored
    // as the digits 0500000. Low bytes come first in the integers: 1600 is hex 0640 and gives 40
    // 06, and the year 2012 is hex 07DC and gives DC 07. In the time, 25 hundredths, 5 seconds, 30
    // minutes and 9 hours give 19 05 1E 09.
    const std::vector<Case> cases = {
        // packed decimals: two digits a byte, the sign in the last half-byte
        {"FEES", "Actual Hours", "-12.5", "00 01 25 0D"},
        {"FEES", "Actual $", "1234.56", "00 00 01 23 45 6F"},
        {"FEES", "Actual $", "0", "00 00 00 00 00 0F"},
        {"FEES", "Actual $", "-0.00", "00 00 00 00 00 0F"},
        {"FEES", "Actual $", "999999999.993", "99 99 99 99 99 9F"},
        {"FEES", "Actual $", "0.005", "00 00 00 00 00 1F"},
        {"FEES", "Actual $", "999999999.995", ""},
        {"FEES", "Actual $", "12A", ""},
        {"FEESPLIT", "FeePerCent", "50", "05 00 00 0F"},
        {"STCHAR1", "PageLength", "66", "06 6F"},
        {"STCHAR1", "PageLength", "1000", ""},
        // text: blank-padded, never cut; ISO dates become file dates (year from 1980)
        {"FEES", "Client Code", "ACME", "41 43 4D 45 20 20 20"},
        {"FEES", "Client Code", "TOOLONGX", ""},
        {"FEES", "Transaction Date", "2025-01-31", "34 35 30 31 33 31"},
        {"FEES", "Transaction Date", "450131", "34 35 30 31 33 31"},
        {"FEES", "Transaction Date", "2025-02-30", ""},
        // 16-bit integers, record-manager dates and times
        {"PRINT", "DisplayNum", "1600", "40 06"},
        {"PRINT", "DisplayNum", "70000", ""},
        {"EMP", "Btrieve Hire Date", "2012-09-04", "04 09 DC 07"},
        {"EMP", "Btrieve Hire Date", "0", "00 00 00 00"},
        {"WSIDFUNC", "Time", "09:30:05.25", "19 05 1E 09"},
        {"WSIDFUNC", "Time", "25:00:00", ""},
        {"FEES", "autoinc", "258", "02 01 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + "." + c.field + " = " + c.value);
        const titan::TableDef layout = resources::RecordLayout(c.resource);
        // The field belongs to layout, which therefore has to live as long as f is used.
        const titan::FieldDef* f = layout.FieldByName(c.field);
        ASSERT_NE(f, nullptr);
        std::string record = resources::BlankRecord(layout, static_cast<size_t>(layout.RecordLength()));
        // No field is zero bytes long, so an empty hex text can stand for a refusal without hiding
        // a real result.
        if (c.hex.empty()) {
            EXPECT_THROW(resources::SetFieldValue(record, *f, c.value), resources::ERecordValueError);
            continue;
        }
        resources::SetFieldValue(record, *f, c.value);
        EXPECT_EQ(Hex(record.substr(f->offset, f->length)), c.hex);
    }
}

// Sets one field of a 72-byte record and checks what the others start with. The name is given in
// lower case, and the eight bytes from offset 10 are the date and time, which start as zero and
// not as blanks.
TEST(RecordValues, ANewRecordIsBlankWithZeroNumbersAndAskedForItsNumber) {
    const titan::TableDef layout = resources::RecordLayout("WSIDFUNC");
    const std::string record = resources::BuildRecord(layout, 72, {{"wsid", "01"}});
    EXPECT_EQ(Hex(record.substr(0, 4)), "00 00 00 00");
    EXPECT_EQ(record.substr(4, 2), "01");
    EXPECT_EQ(record.substr(6, 4), "    ");
    EXPECT_EQ(Hex(record.substr(10, 8)), "00 00 00 00 00 00 00 00");
    // Offset 18 plus 54 blanks reaches the 72 bytes asked for.
    EXPECT_EQ(record.substr(18), std::string(54, ' '));
    // Decoding writes as many decimals as the field has, so -12.5 returns as -12.50. In 0.07 the
    // leading zeros of the eleven stored digits go, except the one before the point.
    EXPECT_EQ(resources::DecodePacked(resources::EncodePacked("-12.5", 4, 2), 2), "-12.50");
    EXPECT_EQ(resources::DecodePacked(resources::EncodePacked("0.07", 6, 2), 2), "0.07");
    EXPECT_THROW(resources::BuildRecord(layout, 72, {{"no such field", "x"}}), resources::ERecordValueError);
}

TEST(KeyTables, ATableGivesTheKeysAndTheRecordsOfItsTemplates) {
    const resources::KeyTable t = ParseKeyTable(R"(
        # two templates from one table
        template A.clo B.clo
        record   FEEREC1
        page     1024
        key 0 unique
          1 4 autoinc AutoIncrement
        key 1 dups modifiable        # a comment after the flags
          5 7 string ci desc ClientCode
          73 8 string SequenceNumber
        insert FEEREC1 into A.clo
          ClientCode = fill "\x01"
          LastInvoiceUsed = "   #  0"
        end
        rows FEEREC1
          ClientCode | SequenceNumber
          "X|Y"      | "1"
          "Q\"\\"    | fill "ab"
        end
    )", "test.key");
    ASSERT_EQ(t.templates, (std::vector<std::string>{"A.clo", "B.clo"}));
    EXPECT_EQ(t.resource, "FEEREC1");
    // The table gives no length, so the 80 bytes come from the record resource it names.
    EXPECT_EQ(t.spec.recordLength, 80);
    EXPECT_EQ(t.spec.pageSize, 1024);
    ASSERT_EQ(t.spec.keys.size(), 2u);
    EXPECT_FALSE(t.spec.keys[0].duplicates);
    EXPECT_FALSE(t.spec.keys[0].modifiable);
    EXPECT_EQ(t.spec.keys[0].segments[0].type, btrieve::TypeAutoIncrement);
    const btrieve::KeySpec& k1 = t.spec.keys[1];
    EXPECT_TRUE(k1.duplicates);
    EXPECT_TRUE(k1.modifiable);
    ASSERT_EQ(k1.segments.size(), 2u);
    // Segment positions stay 1-based as written: position 5 is the byte at offset 4, right after
    // the record number.
    EXPECT_EQ(k1.segments[0], (btrieve::KeySegment{5, 7, btrieve::TypeString, true, true, 0}));
    EXPECT_EQ(k1.segments[1], (btrieve::KeySegment{73, 8, btrieve::TypeString, false, false, 0}));

    // Template names match without regard to case. The insert goes to A.clo alone and the two rows
    // go to both templates, which gives three records and two, with the insert first.
    const std::vector<resources::TemplateRecord> a = t.RecordsFor("a.CLO");
    const std::vector<resources::TemplateRecord> b = t.RecordsFor("B.clo");
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0].values[0].second, std::string(7, '\x01'));
    EXPECT_EQ(a[0].values[1].second, "   #  0");
    // A bar inside quotes is text and does not start a new column.
    EXPECT_EQ(b[0].values[0].second, "X|Y");
    EXPECT_EQ(b[1].values[0].second, "Q\"\\");
    // A fill repeats its text over the whole field: two characters, four times in eight bytes.
    EXPECT_EQ(b[1].values[1].second, "abababab");
}

TEST(KeyTables, ATableTheTemplatesCouldNotKeepIsRefusedWithItsLine) {
    const std::string head = "template T.clo\nrecord FEES\npage 1024\nkey 0 unique\n  1 4 autoinc autoinc\n";
    struct Case {
        std::string text;
        std::string message;  // part of the refusal
    };
    const std::vector<Case> cases = {
        {head + "key 2 dups\n 5 7 string\n", "test.key:6: keys are numbered from 0 in order"},
        {head + "key 1\n 5 7 string\n", "key needs its number and unique or dups"},
        {head + "key 1 dups\n 78 8 string\n", "status 27"},
        {head + "key 1 dups\n 5 7 string Case Suffix\n", "does not lie in \"Case Suffix\""},
        {head + "key 1 dups\n 5 7 string Client Cod\n", "FEES has no field \"Client Cod\""},
        {head + "key 1 dups\n 5 7 int16 Client Code\n", "an int16 segment is 2 bytes long"},
        {head + "key 1 dups\n 41 4 string Actual Hours\n", "segment type does not suit field \"Actual Hours\""},
        {head + "key 1 dups\n 5 2 autoinc\n", "status"},
        {head + "key 1 unique\n", "key 1 has no segment"},
        {head + "insert FEES\n Client Code = \"TOOLONGX\"\nend\n", "longer than its 7 characters"},
        {head + "insert FEES\n Client Code = ACME LTD\nend\n", "text values must be quoted"},
        {head + "insert FEES\n Nothing = \"1\"\nend\n", "FEES has no field \"Nothing\""},
        {head + "insert FEES into U.clo\nend\n", "\"U.clo\" is not a template of this table"},
        {head + "insert CALENDAR\nend\n", "CALENDAR records do not fit"},
        {head + "insert FEES\n Type = \"F\"\n", "lacks its end"},
        {head + "rows FEES\n Type | Client Code\n \"F\"\nend\n", "a row has 1 values for 2 fields"},
        {"template T.clo T.CLO\nlength 10\npage 512\nkey 0 unique\n 1 4 autoinc\n", "named twice"},
        {"template T.clo\npage 512\nkey 0 unique\n 1 4 autoinc\n", "record or length comes before the keys"},
        {"template T.clo\nrecord NOSUCH\n", "no table-definition resource \"NOSUCH\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseKeyTable(c.text, "test.key");
            ADD_FAILURE() << "accepted";
        } catch (const EKeyTableError& e) {
            // Matching a part of the message makes sure that the table was refused for the reason
            // under test and not for some other mistake in it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
