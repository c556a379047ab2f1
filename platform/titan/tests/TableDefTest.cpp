/*
 * Checks the parser that turns a binary table resource into a definition with field offsets,
 * lengths, kinds and decimals. The first half parses the real resources and compares them with
 * fixed tables, from whole-record totals down to single fields. The second half damages resources
 * by cutting, by exact byte changes and at random, and expects either ETableDefError or a
 * definition that still makes sense. Both halves draw on one helper that fetches a resource by
 * name, so a missing resource shows up as a failure there first.
 */
#include "platform/titan/TableDef.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "resources/Resources.h"

namespace {

using titan::FieldKind;
using titan::ParseTableDef;
using titan::TableDef;

// On a missing resource it records a failure and returns an empty string, so the caller carries on
// and its parse fails as well. Names are found whatever their case: one test asks for "wsname".
std::string Resource(const char* name) {
    const auto found = resources::FindTableResource(name);
    EXPECT_TRUE(found.has_value()) << name;
    return found ? std::string(*found) : std::string();
}

// The record types the programs carry: record length and number of fields.
struct Expected {
    const char* name;
    int length;
    int fields;
};
// RecordLength and the number of parsed fields must match each row. A field that is lost, added or
// resized in a resource shows up here.
const Expected kRecordTypes[] = {
    {"YCLIENT", 393, 22},  {"YCASE", 439, 73},     {"CASEDESC", 70, 5},    {"CASEADDR", 359, 12},
    {"FEESPLIT", 40, 7},   {"FEES", 80, 18},       {"FEEREC1", 80, 17},    {"BILLS", 86, 16},
    {"TRDESC", 91, 4},     {"EMP", 74, 12},        {"EMPRATES", 24, 5},    {"GRATES", 24, 8},
    {"SIMPLECD", 144, 7},  {"SYSOP1", 504, 70},    {"STCHAR1", 2404, 117}, {"STCHAR2", 2404, 295},
    {"GL1", 153, 21},      {"GL2", 154, 43},       {"GL3", 153, 8},        {"GLAC", 127, 25},
    {"GENIMPT", 67, 7},    {"CONFLICT", 178, 9},   {"RELAT", 79, 4},       {"CONSRCH", 120, 8},
    {"CALENDAR", 779, 23}, {"SECURITY", 264, 57},  {"PRINT", 97, 13},      {"RPTLIST", 48, 6},
    {"REPORTDATA", 262, 34}, {"STACKCONTROL", 14, 3}, {"BATCH", 127, 25},  {"BGEN", 127, 10},
    {"WSIDFUNC", 72, 7},   {"WSNAME", 56, 3},      {"QVDIRWSID", 62, 4},   {"CONCLT", 11, 2},
    {"MATLIST", 11, 2},
};

TEST(TableDef, EveryResourceParsesAndTilesItsRecord) {
    // A resource added without a row in the table, or a row without a resource, makes the counts
    // differ.
    EXPECT_EQ(std::size(kRecordTypes), resources::TableResourceNames().size());
    for (const Expected& e : kRecordTypes) {
        SCOPED_TRACE(e.name);
        const TableDef def = ParseTableDef(Resource(e.name));
        EXPECT_EQ(def.name, e.name);
        EXPECT_EQ(def.version, "0002");
        // Fatal, because the code below takes the first field and an empty list has none.
        ASSERT_EQ(static_cast<int>(def.fields.size()), e.fields);
        EXPECT_EQ(def.RecordLength(), e.length);

        // Every record type begins with a four-byte autoincrement number at offset 0.
        const titan::FieldDef& key = def.fields.front();
        EXPECT_EQ(key.kind, FieldKind::AutoInc);
        EXPECT_EQ(key.offset, 0);
        EXPECT_EQ(key.length, 4);

        // Where the next field has to start. For WSNAME it runs 0, 4, 6, 56, and 56 is also the
        // record length.
        int end = 0;
        for (const titan::FieldDef& f : def.fields) {
            EXPECT_EQ(f.offset, end) << f.name;  // no gap, no overlap
            EXPECT_EQ(f.size, f.length) << f.name;
            EXPECT_EQ(f.width, f.length) << f.name;
            // Compares addresses, not names: if two fields shared a name, the lookup could return
            // only one of them and the other would fail.
            EXPECT_EQ(def.FieldByName(f.name), &f) << f.name;  // names are unique
            end = f.offset + f.length;
        }
        EXPECT_EQ(end, e.length);
    }
}

TEST(TableDef, WsNameHasTheKeyAndTwoTextFields) {
    const TableDef def = ParseTableDef(Resource("wsname"));
    ASSERT_EQ(def.fields.size(), 3u);
    EXPECT_EQ(def.fields[0].kind, FieldKind::AutoInc);
    // Type 6, subtype 29 and record-manager type 15 together make an autoincrement field; with
    // subtype 0 the parser refuses the same field as unknown.
    EXPECT_EQ(def.fields[0].type, 6);
    EXPECT_EQ(def.fields[0].subtype, 29);
    EXPECT_EQ(def.fields[0].btrieveType, 15);
    EXPECT_EQ(def.fields[1].name, "Wsid");
    EXPECT_EQ(def.fields[1].offset, 4);
    EXPECT_EQ(def.fields[1].length, 2);
    EXPECT_EQ(def.fields[2].name, "WsidName");
    EXPECT_EQ(def.fields[2].offset, 6);
    EXPECT_EQ(def.fields[2].length, 50);
    EXPECT_EQ(def.fields[2].kind, FieldKind::String);
    EXPECT_EQ(def.RecordLength(), 56);
}

// Fields that callers read by raw position or that carry a particular encoding.
TEST(TableDef, SpotChecksOfTheLargeRecords) {
    // One expected field: where it lies, how long it is, how its bytes are read and how many
    // decimals they imply.
    struct Spot {
        const char* resource;
        const char* field;
        int offset, length;
        FieldKind kind;
        int decimals;
    };
    // Offsets are in bytes from the start of the record. Packed fields appear with 0, 2 and 4
    // decimals, because a wrong count would shift an amount by powers of ten without any error:
    // the same digits 12345 mean 123.45 with two places and 1.2345 with four.
    const Spot spots[] = {
        {"YCASE", "Client Code", 4, 7, FieldKind::String, 0},
        {"YCASE", "Threshhold", 143, 3, FieldKind::Packed, 0},
        {"YCASE", "Fee Budget $", 146, 6, FieldKind::Packed, 2},
        {"YCASE", "Retainer Min $", 158, 4, FieldKind::Packed, 0},
        {"YCASE", "Date Closed", 180, 6, FieldKind::String, 0},
        {"YCASE", "CTD act fees", 186, 6, FieldKind::Packed, 2},
        {"YCASE", "CTD Ret Payments", 306, 6, FieldKind::Packed, 2},
        {"YCASE", "CTD Ret Transfers", 378, 6, FieldKind::Packed, 2},
        {"YCASE", "CTD Trust Credits", 390, 6, FieldKind::Packed, 2},
        {"YCASE", "CTD fee hours", 396, 5, FieldKind::Packed, 2},
        {"YCASE", "CTD fee wu hours", 406, 5, FieldKind::Packed, 2},
        {"YCASE", "CaseClient", 411, 14, FieldKind::String, 0},
        {"YCASE", "RJCaseClient", 425, 14, FieldKind::String, 0},
        {"SYSOP1", "DateFmt", 22, 1, FieldKind::String, 0},
        {"SYSOP1", "ClCaAdd", 32, 1, FieldKind::String, 0},
        {"SYSOP1", "ResBox1", 93, 125, FieldKind::String, 0},
        {"SYSOP1", "Flop", 343, 1, FieldKind::String, 0},
        {"SYSOP1", "LabelTab1", 347, 3, FieldKind::String, 0},
        {"SYSOP1", "LabelTab3", 353, 3, FieldKind::String, 0},
        {"SYSOP1", "Free111", 357, 11, FieldKind::String, 0},
        {"SYSOP1", "Free", 369, 135, FieldKind::String, 0},
        {"FEEREC1", "LastInvoiceUsed", 30, 8, FieldKind::String, 0},
        {"FEES", "Actual Hours", 40, 4, FieldKind::Packed, 2},
        {"FEES", "Invoice Number", 64, 8, FieldKind::String, 0},
        {"BILLS", "Retainer", 64, 6, FieldKind::Packed, 2},
        {"FEESPLIT", "FeePerCent", 32, 4, FieldKind::Packed, 4},
        {"FEESPLIT", "CostPerCent", 36, 4, FieldKind::Packed, 4},
        {"YCLIENT", "Threshhold", 390, 3, FieldKind::Packed, 0},
        {"EMP", "Btrieve Hire Date", 64, 4, FieldKind::Date, 0},
        {"EMP", "Budget $", 56, 5, FieldKind::Packed, 0},
        {"WSIDFUNC", "Date", 10, 4, FieldKind::Date, 0},
        {"WSIDFUNC", "Time", 14, 4, FieldKind::Time, 0},
        {"PRINT", "DisplayNum", 6, 2, FieldKind::Int16, 0},
        {"SECURITY", "Files6", 77, 5, FieldKind::Packed, 0},
        {"SECURITY", "EmpInput15", 190, 4, FieldKind::String, 0},
        {"SECURITY", "EmpAlterSec", 259, 5, FieldKind::Packed, 0},
        {"STCHAR1", "TopToLetterHead", 258, 2, FieldKind::Packed, 0},
        {"STCHAR1", "Headcomment7", 656, 60, FieldKind::String, 0},
        {"STCHAR1", "CaseDescCaption20", 2328, 25, FieldKind::String, 0},
        {"STCHAR1", "NotUsed5", 2402, 2, FieldKind::String, 0},
        {"STCHAR2", "CltTabRe", 773, 2, FieldKind::Packed, 0},
        {"STCHAR2", "CaTabAccFCPay", 2031, 2, FieldKind::Packed, 0},
        {"STCHAR2", "FeeColHeadDesc", 2055, 20, FieldKind::String, 0},
        {"STCHAR2", "OIColHeadPrev", 2393, 11, FieldKind::String, 0},
        {"GL1", "ControlAmt", 41, 6, FieldKind::Packed, 2},
        {"GL2", "FeeAct", 9, 1, FieldKind::String, 0},
        {"GL2", "UnallocTransfer", 48, 1, FieldKind::String, 0},
        {"CALENDAR", "ItemDesc1", 57, 60, FieldKind::String, 0},
        {"CALENDAR", "Unused", 729, 50, FieldKind::String, 0},
        {"CONSRCH", "NumberOfMatches", 93, 6, FieldKind::Packed, 0},
        {"BATCH", "TrDate", 19, 6, FieldKind::String, 0},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(std::string(s.resource) + "." + s.field);
        // The field pointer leads into this definition, so the definition has to stay alive while
        // the field is checked.
        const TableDef def = ParseTableDef(Resource(s.resource));
        const titan::FieldDef* f = def.FieldByName(s.field);
        // Fatal, so a renamed field stops the test instead of being read through a null pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->offset, s.offset);
        EXPECT_EQ(f->length, s.length);
        EXPECT_EQ(f->kind, s.kind);
        EXPECT_EQ(f->decimals, s.decimals);
    }
}

TEST(TableDef, FieldByNameIgnoresCase) {
    const TableDef def = ParseTableDef(Resource("YCLIENT"));
    const titan::FieldDef* f = def.FieldByName("client code");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, "Client Code");
    // Both spellings must give the very same field, not merely an equal one.
    EXPECT_EQ(def.FieldByName("CLIENT CODE"), f);
    // A name one letter short finds nothing: the whole name has to match, not its beginning.
    EXPECT_EQ(def.FieldByName("Client Cod"), nullptr);
    EXPECT_EQ(def.FieldByName(""), nullptr);
}

// Passes only if the parser throws ETableDefError and its text contains the fragment, which ties
// each refusal to the intended check. An exception of another type is not caught and fails the
// test.
void ExpectRefused(const std::string& bytes, const std::string& fragment) {
    try {
        ParseTableDef(bytes);
        ADD_FAILURE() << "accepted; expected a refusal mentioning \"" << fragment << "\"";
    } catch (const titan::ETableDefError& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

TEST(TableDef, RefusesEveryTruncation) {
    for (const char* name : {"WSNAME", "YCASE"}) {
        const std::string whole = Resource(name);
        // Tries every length from 0 to one byte short of the whole, so a cut falls within each
        // number, name and marker once. All must be reported as truncated, not as some other
        // fault.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(n));
            ExpectRefused(whole.substr(0, n), "truncated");
        }
    }
}

TEST(TableDef, RefusesMalformedResources) {
    // WSNAME: name 0-6, version 7-10, 0 at 11, field 1 from 12 (number, name of 7,
    // then type at 22, subtype 24, size 26, decimals 28, offset 30, length 32, record-
    // manager type 34, width 36), field 2 from 38 (name of 4, type at 45, offset 53),
    // field 3 from 61, end marker at the last 5 bytes.
    const std::string good = Resource("WSNAME");
    // The undamaged resource must parse, or the refusals below would prove nothing about the
    // damage.
    ASSERT_NO_THROW(ParseTableDef(good));
    // Overwrites as many bytes as it is given, so the length and the positions after the change
    // stay the same and the case holds just the one fault.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* fragment;
    };
    // The end marker is the four letters ABCD and a 0 byte.
    const std::size_t endAt = good.size() - 5;
    // Numbers are two bytes, low byte first. Strings holding a 0 byte are built with an explicit
    // length, because a plain literal would end at the first 0. Offset 3 for field 2 is refused
    // because field 1 covers bytes 0 to 3. The case without a name keeps the field number 1, sets
    // the name's length to 0 and goes on at 22, where the type begins.
    const Case cases[] = {
        {"version", with(7, "0003"), "version \"0003\" is not 0002"},
        {"byte after version", with(11, "\x01"), "not followed by a 0 byte"},
        {"field numbering", with(38, std::string("\x03\x00", 2)), "field number 3 where field 2 was due"},
        {"unknown type", with(45, std::string("\x08\x00", 2)), "unknown type 8/0/0"},
        {"autoincrement subtype", with(24, std::string("\x00\x00", 2)), "unknown type 6/0/15"},
        {"size not length", with(26, std::string("\x05\x00", 2)), "size 5, length 4 and width 4"},
        {"overlapping offset", with(53, std::string("\x03\x00", 2)), "at offset 3 overlaps or precedes"},
        {"empty field name", good.substr(0, 12) + std::string("\x01\x00\x00", 3) + good.substr(22),
         "field 1 has no name"},
        {"no fields", good.substr(0, 12) + good.substr(endAt), "has no fields"},
        {"end marker without its 0", with(endAt + 4, "E"), "\"ABCD\" is not followed by a 0 byte"},
        {"bytes after the end", good + "X", "1 bytes after the end marker"},
        {"empty resource name", std::string("\x00", 1) + good.substr(7), "has no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(c.bytes, c.fragment);
    }
}

// Random damage to real resources never crashes the parser (ASan and UBSan watch the
// reads): it either refuses with ETableDefError or returns a consistent definition.
TEST(TableDef, RandomMutationsNeverCrashTheParser) {
    // The fixed seed repeats the same damage on every run with the same library, so a failure can
    // be reproduced.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest size.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    int refused = 0, accepted = 0;
    for (std::string_view name : resources::TableResourceNames()) {
        const std::string original = Resource(std::string(name).c_str());
        for (int round = 0; round < 300; ++round) {
            std::string s = original;
            // One to four edits pile up on the same copy; the loop stops early if they have
            // emptied it, because there is no position left to pick.
            const int edits = 1 + static_cast<int>(pick(4));
            for (int e = 0; e < edits && !s.empty(); ++e) {
                const std::size_t at = pick(s.size());
                // The edits flip a bit, replace a byte, remove up to 8 bytes, insert a run of up
                // to 8 equal bytes, cut the rest off, or copy in a piece of up to 24 bytes from
                // elsewhere. Counts that reach past the end are shortened by the string functions
                // themselves.
                switch (pick(6)) {
                case 0: s[at] = static_cast<char>(s[at] ^ (1 << pick(8))); break;
                case 1: s[at] = static_cast<char>(pick(256)); break;
                case 2: s.erase(at, 1 + pick(8)); break;
                case 3: s.insert(at, std::string(1 + pick(8), static_cast<char>(pick(256)))); break;
                case 4: s.resize(at); break;
                case 5: s.insert(at, s.substr(pick(s.size()), 1 + pick(24))); break;
                }
            }
            // Only ETableDefError counts as a refusal; any other exception leaves the test and
            // fails it.
            try {
                const TableDef def = ParseTableDef(s);
                ++accepted;
                ASSERT_FALSE(def.fields.empty());
                for (std::size_t i = 0; i < def.fields.size(); ++i) {
                    // Accepted fields are still numbered 1, 2, 3 without gaps, each with a length
                    // above zero.
                    ASSERT_EQ(def.fields[i].number, i + 1);
                    ASSERT_GT(def.fields[i].length, 0);
                }
                // 65535 is the largest record length that two bytes can express.
                ASSERT_LE(def.RecordLength(), 0xFFFF);
            } catch (const titan::ETableDefError&) {
                ++refused;
            }
        }
    }
    // Both outcomes occur, so the loop reaches past the first checks of the parser.
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}

}  // namespace
