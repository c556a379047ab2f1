/*
 * Tests the compiler that turns record layouts written as text into binary table resources. Text
 * is parsed into a RecordSource, checked against a Catalogue and then encoded, and each stage is
 * exercised here from one small well-formed record. Broken inputs are made by editing a piece of
 * that record's text, so a case differs from the good source only where its edits say. Parsing and
 * checking report problems by adding strings to a caller's vector, and the tests read those
 * messages instead of catching exceptions.
 */
#include "resources/compiler/RecordSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using resources::Catalogue;
using resources::RecordSource;

const char* kCatalogue =
    "# name length fields\n"
    "SAMPLE  19 4\n"
    "OTHER   11 2\n";

// Columns are number, name, type, size, decimals and offset. The fields tile the record exactly:
// 0+4=4, 4+7=11, 11+6=17, 17+2=19. The edits below match this text literally, column padding
// included, so realigning a column or moving a line breaks them or the line numbers they expect.
const char* kSample =
    "# A record of three kinds of field.\n"
    "record SAMPLE 19\n"
    "  1 | Auto        | autoinc | 4 | 0 |  0\n"
    "  2 | Client Code | string  | 7 | 0 |  4\n"
    "  3 | Amount $    | packed  | 6 | 2 | 11\n"
    "  4 | Shown       | int16   | 2 | 0 | 17\n";

// Parsed afresh for each caller. The check is EXPECT and not ASSERT because a fatal assertion
// needs a function returning void, and this one returns the catalogue.
Catalogue TestCatalogue() {
    std::vector<std::string> errors;
    Catalogue c = resources::ParseCatalogue(kCatalogue, "catalogue.txt", errors);
    EXPECT_TRUE(errors.empty());
    return c;
}

// Layout checks run only on a source that parsed without errors, so a syntax case yields parser
// messages alone and is never judged on a half-read record. The fixed name "SAMPLE.rec" is the
// prefix that expected messages carry.
std::vector<std::string> ErrorsOf(const std::string& source) {
    std::vector<std::string> errors;
    RecordSource r = resources::ParseRecordSource(source, "SAMPLE.rec", errors);
    if (errors.empty()) resources::CheckRecordSource(r, TestCatalogue(), errors);
    return errors;
}

// One message per line, which serves both as text to search and as readable failure output.
std::string Joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    return all;
}

// Changes the first occurrence only. A missing piece of text fails the test and returns the source
// unaltered; without that check a mistyped edit would go on to test the good record.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(RecordSource, ReadsNamesWithSpacesAndEveryColumn) {
    std::vector<std::string> errors;
    RecordSource r = resources::ParseRecordSource(kSample, "SAMPLE.rec", errors);
    resources::CheckRecordSource(r, TestCatalogue(), errors);
    // Fatal, since the assertions that follow would mean little on a record that was refused.
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    EXPECT_EQ(r.name, "SAMPLE");
    EXPECT_EQ(r.length, 19);
    // Guards the indexing below, where fields[3] must exist.
    ASSERT_EQ(r.fields.size(), 4u);
    EXPECT_EQ(r.fields[1].name, "Client Code");
    EXPECT_EQ(r.fields[2].name, "Amount $");
    EXPECT_EQ(r.fields[2].type, resources::SourceFieldType::Packed);
    EXPECT_EQ(r.fields[2].decimals, 2);
    EXPECT_EQ(r.fields[3].offset, 17);
    EXPECT_EQ(r.fields[3].line, 6);
}

// Each broken source is refused with a message that names the problem and its line.
TEST(RecordSource, RefusesLayoutsThatDoNotTileOrDoNotFitTheirTypes) {
    struct Case {
        const char* what;
        std::string source;
        // A fragment to look for, not the whole output; an edit may upset more than one rule.
        const char* expected;
    };
    const std::string s = kSample;
    // Several edits keep other rules satisfied so that the intended one is reached. For the field
    // count, the 2-byte field 4 becomes two 1-byte strings at 17 and 18, still ending at 19 but
    // making 5 fields. In the gap case field 3 shrinks to 5 bytes and ends at 11+5=16, one short
    // of field 4 at 17. The decimals limit follows from packing two digits a byte less half a byte
    // for the sign: 6 bytes give 2*6-1=11 digits.
    const Case cases[] = {
        {"gap", Replace(s, "| 6 | 2 | 11", "| 5 | 2 | 11"), "SAMPLE.rec:6: field 4 starts at offset 17, leaving a gap of 1 bytes after offset 16"},
        {"overlap", Replace(s, "| 2 | 0 | 17", "| 2 | 0 | 16"), "SAMPLE.rec:6: field 4 starts at offset 16, overlapping the previous field by 1 bytes"},
        {"short of the length", Replace(s, "record SAMPLE 19", "record SAMPLE 20"), "the fields end at 19 but the record is 20 bytes long"},
        {"length against catalogue", Replace(Replace(s, "record SAMPLE 19", "record SAMPLE 20"), "| 2 | 0 | 17", "| 2 | 0 | 18"), "SAMPLE is 20 bytes long, the catalogue says 19"},
        {"field count against catalogue", Replace(Replace(s, "  4 | Shown       | int16   | 2 | 0 | 17\n", "  4 | Shown       | string  | 1 | 0 | 17\n  5 | More | string | 1 | 0 | 18\n"), "record SAMPLE 19", "record SAMPLE 19"), "SAMPLE has 5 fields, the catalogue says 4"},
        {"numbering", Replace(s, "  3 | Amount", "  7 | Amount"), "field 7 is out of order: fields are numbered from 1, this one should be 3"},
        {"first field not the key", Replace(s, "| Auto        | autoinc |", "| Auto        | string  |"), "field 1 must be the 4-byte autoincrement key at offset 0"},
        {"a second autoincrement", Replace(s, "| Client Code | string  | 7", "| Client Code | autoinc | 7"), "only field 1 may be one"},
        {"too many decimals", Replace(s, "| 6 | 2 | 11", "| 6 | 12 | 11"), "has 12 decimals but 6 packed bytes hold only 11 digits"},
        {"decimals on text", Replace(s, "| 7 | 0 |  4", "| 7 | 1 |  4"), "field 2 has decimals but is not packed decimal"},
        {"integer size", Replace(Replace(s, "| int16   | 2 | 0 | 17", "| int16   | 1 | 0 | 17"), "record SAMPLE 19", "record SAMPLE 18"), "is a 16-bit integer of 2 bytes, not 1"},
        {"date size", Replace(s, "| Shown       | int16   | 2", "| Shown       | date    | 2"), "of this type is 4 bytes, not 2"},
        {"same name in another case", Replace(s, "| Shown       |", "| client code |"), "\"client code\" repeats the name of an earlier field"},
        {"unknown type", Replace(s, "| int16   |", "| integer |"), "SAMPLE.rec:6: unknown field type \"integer\""},
        {"missing column", Replace(s, "| 2 | 0 | 17", "| 2 | 17"), "SAMPLE.rec:6: a field line has 6 columns"},
        {"offset not a number", Replace(s, "| 0 | 17", "| 0 | 1x"), "offset \"1x\" is not a whole number"},
        {"negative size", Replace(s, "| 7 | 0 |  4", "| -7 | 0 |  4"), "size \"-7\" is not a whole number"},
        {"not catalogued", Replace(s, "record SAMPLE 19", "record SAMPLES 19"), "SAMPLES is not in the catalogue"},
        {"lower-case name", Replace(s, "record SAMPLE 19", "record Sample 19"), "record name \"Sample\" must be upper-case"},
        {"no header", Replace(s, "record SAMPLE 19\n", ""), "SAMPLE.rec:2: expected \"record NAME LENGTH\" before the fields"},
        {"two headers", s + "record OTHER 11\n", "SAMPLE.rec:7: a second record line"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = ErrorsOf(c.source);
        // Searching the joined text lets a case pass whatever the order of the messages and
        // whatever else is reported beside the expected one.
        EXPECT_NE(Joined(errors).find(c.expected), std::string::npos)
            << c.what << ": expected \"" << c.expected << "\" among\n" << Joined(errors);
    }
}

TEST(RecordSource, OneWrongOffsetGivesOneMessage) {
    // Field 3 is one byte late and field 4 follows on from where field 3 really ends:
    // only field 3 is reported.
    const std::string source =
        Replace(Replace(kSample, "| 6 | 2 | 11", "| 6 | 2 | 12"), "| int16   | 2 | 0 | 17", "| string  | 1 | 0 | 18");
    // Field 3 now runs from 12 to 18 and field 4 from 18 to 19, so the total length still holds.
    // This pins the check to the previous field's stated offset plus its size; a running sum of
    // sizes would expect 17 and blame field 4 too.
    const std::vector<std::string> errors = ErrorsOf(source);
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("SAMPLE.rec:5: field 3 starts at offset 12, leaving a gap of 1 bytes"), std::string::npos)
        << errors[0];
}

TEST(RecordSource, CatalogueCoverage) {
    std::vector<std::string> errors;
    RecordSource sample = resources::ParseRecordSource(kSample, "SAMPLE.rec", errors);
    // Same record under another path, so the duplicate message can be seen to name both files.
    RecordSource copy = resources::ParseRecordSource(kSample, "copy/SAMPLE.rec", errors);
    ASSERT_TRUE(errors.empty());

    // The reverse of the per-record check: it starts from the catalogue and looks for entries that
    // no source defines.
    resources::CheckCatalogueCoverage({sample}, TestCatalogue(), "catalogue.txt", errors);
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0], "catalogue.txt:3: OTHER has no source");

    errors.clear();
    resources::CheckCatalogueCoverage({sample, copy}, TestCatalogue(), "catalogue.txt", errors);
    EXPECT_NE(Joined(errors).find("copy/SAMPLE.rec:2: SAMPLE is also defined in SAMPLE.rec"), std::string::npos)
        << Joined(errors);
}

TEST(RecordSource, CatalogueRefusesRepeatsAndBadLines) {
    std::vector<std::string> errors;
    resources::ParseCatalogue("A 10 2\nB ten 2\nA 10 2\n", "cat", errors);
    ASSERT_EQ(errors.size(), 2u) << Joined(errors);
    EXPECT_EQ(errors[0], "cat:2: expected \"NAME LENGTH FIELDS\"");
    EXPECT_EQ(errors[1], "cat:3: A is listed twice");
}

// The binary form written out byte by byte: name, "0002", 0, then per field number,
// name, type, subtype, size, decimals, offset, length, record-manager type and width
// as little-endian 16-bit values, then "ABCD" and 0.
TEST(RecordSource, EncodesTheBinaryFormByteForByte) {
    std::vector<std::string> errors;
    RecordSource r = resources::ParseRecordSource(kSample, "SAMPLE.rec", errors);
    ASSERT_TRUE(errors.empty());
    // Field 3 as an example: 3,0 is the number, 8 the length of "Amount $", then type 7, subtype
    // 0, size 6, decimals 2, offset 11, length 6, manager type 5 and width 6, each low byte first.
    const unsigned char expected[] = {
        6, 'S', 'A', 'M', 'P', 'L', 'E', '0', '0', '0', '2', 0,
        1, 0, 4, 'A', 'u', 't', 'o',
        6, 0, 29, 0, 4, 0, 0, 0, 0, 0, 4, 0, 15, 0, 4, 0,
        2, 0, 11, 'C', 'l', 'i', 'e', 'n', 't', ' ', 'C', 'o', 'd', 'e',
        1, 0, 0, 0, 7, 0, 0, 0, 4, 0, 7, 0, 0, 0, 7, 0,
        3, 0, 8, 'A', 'm', 'o', 'u', 'n', 't', ' ', '$',
        7, 0, 0, 0, 6, 0, 2, 0, 11, 0, 6, 0, 5, 0, 6, 0,
        4, 0, 5, 'S', 'h', 'o', 'w', 'n',
        5, 0, 0, 0, 2, 0, 0, 0, 17, 0, 2, 0, 1, 0, 2, 0,
        'A', 'B', 'C', 'D', 0,
    };
    // The explicit size matters: the array is full of zero bytes, and a string built from the
    // pointer alone would end at the first one.
    EXPECT_EQ(resources::EncodeTableResource(r),
              std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(RecordSource, WireTypesOfEveryFieldType) {
    struct Case {
        resources::SourceFieldType type;
        int t, sub, btr;
    };
    // These numbers are written into the resources, so changing one changes the bytes of every
    // field of that type. AutoInc is the one row with a non-zero subtype.
    const Case cases[] = {
        {resources::SourceFieldType::String, 1, 0, 0},   {resources::SourceFieldType::AutoInc, 6, 29, 15},
        {resources::SourceFieldType::Packed, 7, 0, 5},   {resources::SourceFieldType::Date, 2, 0, 3},
        {resources::SourceFieldType::Time, 10, 0, 4},    {resources::SourceFieldType::Int16, 5, 0, 1},
    };
    for (const Case& c : cases) {
        const resources::WireType w = resources::WireTypeOf(c.type);
        EXPECT_EQ(w.type, c.t);
        EXPECT_EQ(w.subtype, c.sub);
        EXPECT_EQ(w.btrieveType, c.btr);
    }
}

}  // namespace
