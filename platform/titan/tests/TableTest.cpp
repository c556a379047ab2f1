/*
 * Tests TTable against Btrieve data files made in a temporary machine's data folder: opening,
 * field encoding, navigation, searching, ranges, filters, editing, events, bookmarks and
 * observers. A test typically opens a table through OpenOn, which creates the data file on first
 * use, then posts records and reads them back through the table or as raw bytes through
 * RawRecords. Searches builds on Tables: its SetUp fills one case file with five records and puts
 * the cursor on the first, so its tests start from a known order. Many tests are sequences whose
 * later expectations rest on the records and cursor position that earlier steps left, so adding or
 * moving a step changes what follows.
 */
#include "platform/titan/Table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/tests/TitanKit.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace titan;
using titantest::CreateDataFile;
using titantest::RawRecords;

// Fixture that gives a test its own data folder and the table-definition resources. Data files are
// not made here but on demand by OpenOn.
class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        titantest::InstallResources();
        data_ = machine_.DataFolder();
    }
    std::string Path(const std::string& file) const { return data_ + "\\" + file; }
    // A table name has two parts: the data file's path, then ";RES:" and the resource that
    // describes the record layout. The file supplies the keys and the resource supplies the
    // fields.
    std::string Name(const std::string& file, const std::string& resource) const {
        return Path(file) + ";RES:" + resource;
    }

    // Opens a table on a file made from spec.
    void OpenOn(TTable& t, const std::string& file, const std::string& resource, const btrieve::FileSpec& spec,
                const std::string& index = "") {
        // The file is created once per test, however often it is opened, so a second call with the
        // same file name keeps the records already there and ignores its spec argument.
        if (!made_.count(file)) {
            CreateDataFile(Path(file), spec);
            made_.insert(file);
        }
        // Name and index are set before Open, so a bad index surfaces as an error from Open
        // itself.
        t.SetTableName(Name(file, resource));
        t.SetIndexName(index);
        t.Open();
    }

    testsupport::TempMachine machine_;
    std::string data_;
    // Names of the files OpenOn has already created in this test.
    std::set<std::string> made_;
};

// Posts one case record. The suffix is stored as given, so callers right-align it themselves to
// seven characters: "      2" must sort before "     12", which unpadded "2" and "12" would not
// do.
void AddCase(TTable& t, const std::string& client, const std::string& suffix, const std::string& altId = "") {
    t.Insert();
    t.FieldByName("Client Code").SetAsString(client);
    t.FieldByName("Case Suffix").SetAsString(suffix);
    t.FieldByName("Alternate ID").SetAsString(altId);
    t.Post();
}

// Shows a record as client code, slash, suffix. Leading blanks of the suffix stay visible while
// trailing ones are dropped, so a record with a blank suffix reads "MMM/".
std::string CaseKey(TTable& t) {
    return t.FieldByName("Client Code").AsString() + "/" + t.FieldByName("Case Suffix").AsString();
}

// Every record from the first, as key(t) gives it.
template <class F>
std::vector<std::string> Walk(TTable& t, F key) {
    std::vector<std::string> out;
    // The walk goes through the table's own cursor, so it honours the index, range and filter in
    // force, and it leaves the cursor at the end with Eof set. Tests that need a position
    // afterwards must move there again.
    for (t.First(); !t.Eof(); t.Next()) out.push_back(key(t));
    return out;
}

std::vector<std::string> Cases(TTable& t) { return Walk(t, CaseKey); }

TEST_F(Tables, OpenByPathAndResourceGivesTheLayoutsFieldsAndTheFilesKeys) {
    struct Case {
        const char* file;
        const char* resource;
        btrieve::FileSpec spec;
        const char* field;
        TFieldType type;
        int size, decimals, offset;
    };
    // The spellings vary on purpose of the check: "fees", "FEES" and "Fees" must reach the same
    // layout, and "client code" the same field as "Client Code". Offsets count from zero, so the
    // 4-byte autoinc at 0 is followed by the client code at 4.
    const Case cases[] = {
        {"Fee.lf", "fees", titantest::FeeSpec(), "client code", TFieldType::ftString, 7, 0, 4},
        {"Fee.lf", "FEES", titantest::FeeSpec(), "Actual $", TFieldType::ftBCD, 6, 2, 44},
        {"Fee.lf", "Fees", titantest::FeeSpec(), "autoinc", TFieldType::ftAutoInc, 4, 0, 0},
        {"WsFunc", "WsidFunc", titantest::WsFuncSpec(), "Date", TFieldType::ftDate, 4, 0, 10},
        {"WsFunc", "WsidFunc", titantest::WsFuncSpec(), "Time", TFieldType::ftTime, 4, 0, 14},
        {"Print01.lc", "Print", titantest::PrintSpec(), "DisplayNum", TFieldType::ftSmallint, 2, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " " + c.field);
        TTable t;
        // The three Fee.lf rows share one file. The previous row's table has gone out of scope by
        // then, and nothing was posted, so the emptiness checks below hold for later rows too.
        OpenOn(t, c.file, c.resource, c.spec);
        const TField& f = t.FieldByName(c.field);
        EXPECT_EQ(f.DataType(), c.type);
        EXPECT_EQ(f.Size(), c.size);
        EXPECT_EQ(f.Decimals(), c.decimals);
        EXPECT_EQ(f.Offset(), c.offset);
        EXPECT_EQ(t.RecordLength(), c.spec.recordLength);
        EXPECT_EQ(t.IndexCount(), static_cast<int>(c.spec.keys.size()));
        EXPECT_EQ(t.FilePath(), Path(c.file));
        EXPECT_TRUE(t.IsEmpty());
        // With no records the cursor is at both ends at once, so a loop on Eof runs zero times.
        EXPECT_TRUE(t.Eof() && t.Bof());
    }
}

TEST_F(Tables, WhatCannotBeOpenedSaysWhy) {
    CreateDataFile(Path("Fee.lf"), titantest::FeeSpec());
    struct Case {
        std::string name, index, message;
    };
    // The rows fail at different stages: finding the resource, opening the file, parsing the name,
    // choosing the key, and fitting the layout to the records. A key number the file lacks and an
    // index name that is no number both end in status 6.
    const Case cases[] = {
        {Name("Fee.lf", "Nope"), "", "Table-definition resource Nope not found"},
        {Name("Missing.lf", "Fees"), "", "Btrieve Status 12: "},
        {Path("Fee.lf"), "", "FeeTB: Table " + Path("Fee.lf") + " names no table-definition resource"},
        {Name("Fee.lf", "Fees"), "7", "Btrieve Status 6: "},
        {Name("Fee.lf", "Fees"), "one", "Btrieve Status 6: "},
        {Name("Fee.lf", "YClient"), "", "The record layout YCLIENT is longer than the records of " + Path("Fee.lf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " index " + c.index);
        TTable t("FeeTB");
        t.SetTableName(c.name);
        t.SetIndexName(c.index);
        try {
            t.Open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            // Only the start of the message is compared, because the status rows list just the
            // prefix up to the colon and the status text follows it.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
        // A failed Open must leave the table closed, not half open with some of its settings
        // applied.
        EXPECT_FALSE(t.Active());
    }
    // A file whose open failed is not left open: it can be replaced at once.
    EXPECT_EQ(btrieve::DeleteDataFile(Path("Fee.lf")), btrieve::StatusOk);
}

TEST_F(Tables, FieldsWriteTheirBytesAndReadThemBack) {
    TTable fee;
    OpenOn(fee, "Fee.lf", "Fees", titantest::FeeSpec());
    fee.Insert();
    fee.FieldByName("Client Code").SetAsString("ab");
    // Eleven characters go into a seven-byte field. The excess is cut off without an error,
    // leaving "TOOLONG".
    fee.FieldByName("Case Suffix").SetAsString("TOOLONGTEXT");
    fee.FieldByName("Actual $").SetAsFloat(-12.5);
    fee.FieldByName("Actual Hours").SetAsString("1.25");
    fee.FieldByName("Billable $").SetAsInteger(7);
    fee.Post();
    // The record manager assigns the number during Post, and the table's buffer must show it
    // without a fresh read.
    EXPECT_EQ(fee.FieldByName("autoinc").AsInteger(), 1);
    EXPECT_EQ(fee.FieldByName("Client Code").AsString(), "ab");
    EXPECT_EQ(fee.FieldByName("Case Suffix").AsString(), "TOOLONG");
    EXPECT_DOUBLE_EQ(fee.FieldByName("Actual $").AsFloat(), -12.5);
    EXPECT_EQ(fee.FieldByName("Actual $").AsString(), "-12.5");
    EXPECT_EQ(fee.FieldByName("Billable $").AsInteger(), 7);
    EXPECT_TRUE(fee.FieldByName("Invoice Number").IsNull());

    const std::vector<std::string> raw = RawRecords(Path("Fee.lf"));
    ASSERT_EQ(raw.size(), 1u);
    // The assigned number 1 is stored as a 4-byte integer with its low byte first.
    EXPECT_EQ(raw[0].substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(raw[0].substr(4, 7), "ab     ");
    EXPECT_EQ(raw[0].substr(11, 7), "TOOLONG");
    // 1.25 with two decimals is stored as the digits 125, packed two to a byte and right-aligned.
    // The last half-byte is the sign, here F for a positive value.
    EXPECT_EQ(raw[0].substr(40, 4), std::string("\x00\x00\x12\x5F", 4));
    // -12.5 becomes 1250 at two decimals. Six bytes hold eleven digits and a sign, so the digits
    // end in 01 25 0 and the closing D marks the value as negative.
    EXPECT_EQ(raw[0].substr(44, 6), std::string("\x00\x00\x00\x01\x25\x0D", 6));
    EXPECT_EQ(raw[0].substr(64, 8), std::string(8, ' '));  // a field never set is blank
    EXPECT_THROW(fee.FieldByName("Actual $").SetAsFloat(1.0), EDatabaseError);  // not while browsing
    // Six packed bytes with two decimals leave nine whole digits, so 1e12 cannot fit. The table
    // has to be in edit state first, or the assignment would be refused for the state and not for
    // the range.
    fee.Edit();
    EXPECT_THROW(fee.FieldByName("Actual $").SetAsFloat(1e12), EDatabaseError);  // out of range
    fee.Cancel();

    TTable ws;
    OpenOn(ws, "WsFunc", "WsidFunc", titantest::WsFuncSpec());
    ws.Insert();
    // A new record starts with its date unset, and that reads as null instead of as some default
    // day.
    EXPECT_TRUE(ws.FieldByName("Date").IsNull());
    ws.FieldByName("Wsid").SetAsString("01");
    ws.FieldByName("Date").SetAsDateTime(rtl::EncodeDate(2024, 2, 29));
    ws.FieldByName("Time").SetAsDateTime(rtl::EncodeTime(13, 45, 30, 250));
    ws.Post();
    EXPECT_DOUBLE_EQ(ws.FieldByName("Date").AsDateTime(), rtl::EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(ws.FieldByName("Time").AsDateTime(), rtl::EncodeTime(13, 45, 30, 250));
    const std::string wsRaw = RawRecords(Path("WsFunc")).at(0);
    // The date is day, month, then a low-byte-first year: 1D is 29, 02 is February and E8 07 is
    // 0x07E8, or 2024. The time runs from the smallest unit up: 19 is 25 hundredths (250 ms), 1E
    // is 30 seconds, 2D is 45 minutes and 0D is 13 hours.
    EXPECT_EQ(wsRaw.substr(10, 8), std::string("\x1D\x02\xE8\x07\x19\x1E\x2D\x0D", 8));

    TTable print;
    OpenOn(print, "Print01.lc", "Print", titantest::PrintSpec(), "2");
    // These values tell the two orders apart. Stored low byte first they begin with 40, 64 and FD,
    // so a byte comparison would give 1600, 100, -3, the reverse of the numeric order expected
    // below. The remainders 48, 3 and -3 also keep ReportNum distinct.
    for (int n : {1600, 100, -3}) {
        print.Insert();
        print.FieldByName("ReportNum").SetAsInteger(n % 97);
        print.FieldByName("DisplayNum").SetAsInteger(n);
        print.Post();
    }
    // Key 2 orders the 16-bit integers as numbers, not as their bytes.
    EXPECT_EQ(Walk(print, [](TTable& t) { return t.FieldByName("DisplayNum").AsString(); }),
              (std::vector<std::string>{"-3", "100", "1600"}));
    // The first record made holds 1600, which is 0x0640, so the low byte 40 comes first.
    EXPECT_EQ(RawRecords(Path("Print01.lc")).at(0).substr(6, 2), std::string("\x40\x06", 2));
}

TEST_F(Tables, StringsReadWithoutTrailingBlanksAndEndAtAZeroByte) {
    TTable t;
    OpenOn(t, "Relat.lc", "Relat", titantest::RelatSpec());
    t.Insert();
    // The code holds control bytes and an inner blank, and both must survive. The field is five
    // bytes long, so AsBytes shows one padding blank that AsString drops.
    t.FieldByName("RelationCode").SetAsBytes(std::string("\x01\x01 A", 4));
    t.FieldByName("Description").SetAsString("  two  words   ");
    // The explicit length of 5 keeps the zero byte and the "cd" after it in the string. AsString
    // then stops at the zero byte and gives "ab".
    t.FieldByName("Unknown").SetAsBytes(std::string("ab\0cd", 5));
    t.Post();
    EXPECT_EQ(t.FieldByName("RelationCode").AsString(), std::string("\x01\x01 A", 4));
    EXPECT_EQ(t.FieldByName("RelationCode").AsBytes(), std::string("\x01\x01 A ", 5));
    EXPECT_EQ(t.FieldByName("Description").AsString(), "  two  words");
    EXPECT_EQ(t.FieldByName("Unknown").AsString(), "ab");
}

TEST_F(Tables, IndexesAreKeyNumbersAndDuplicatesComeInTheOrderTheyWereMade) {
    TTable t;
    OpenOn(t, "Fee.lf", "Fees", titantest::FeeSpec(), "3");
    // The records get the numbers 1 to 5 in this order, so the number in each result shows when
    // its record was made. A2 before A5 and B1 before B3 prove that equal keys keep their
    // insertion order.
    for (const char* emp : {"B", "A", "B", "C", "A"}) {
        t.Insert();
        t.FieldByName("Employee Code").SetAsString(emp);
        t.Post();
    }
    auto empAndNumber = [](TTable& x) {
        return x.FieldByName("Employee Code").AsString() + x.FieldByName("autoinc").AsString();
    };
    EXPECT_EQ(Walk(t, empAndNumber), (std::vector<std::string>{"A2", "A5", "B1", "B3", "C4"}));
    // An empty index name falls back to the order of the autoinc numbers in this file.
    t.SetIndexName("");
    EXPECT_EQ(Walk(t, empAndNumber), (std::vector<std::string>{"B1", "A2", "B3", "C4", "A5"}));
    EXPECT_EQ(t.RecordCount(), 5);

    // The cursor's flags and the current record at both ends.
    t.SetIndexName("3");
    t.First();
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    t.Prior();
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(empAndNumber(t), "A2");
    // Last sets Eof at once, before any further Next, while the last record remains current.
    t.Last();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(empAndNumber(t), "C4");
    t.Next();
    EXPECT_EQ(empAndNumber(t), "C4");
    // Stepping back from the end clears Eof and moves one record, from C4 to B3.
    t.Prior();
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(empAndNumber(t), "B3");
    // MoveBy returns the distance actually covered. Only A2, A5 and B1 lie before B3, so a request
    // for ten back stops at the first record and reports -3.
    EXPECT_EQ(t.MoveBy(-10), -3);
    EXPECT_EQ(empAndNumber(t), "A2");
    EXPECT_EQ(t.MoveBy(2), 2);
    EXPECT_EQ(empAndNumber(t), "B1");

    // Changing the index keeps the current record.
    t.SetIndexName("0");
    EXPECT_EQ(empAndNumber(t), "B1");
    // In number order B1 is the first record and A2 the next, whereas key 3 would lead from B1 to
    // B3. The step therefore shows that the new index is in use.
    t.Next();
    EXPECT_EQ(empAndNumber(t), "A2");
    EXPECT_THROW(t.SetIndexName("7"), EDatabaseError);
}

// Adds an open case table, ordered by key 1 on client code and suffix, with five records: ABC with
// suffixes 1, 2 and 12, ABD with 1 and XYZ with 3.
class Searches : public Tables {
protected:
    void SetUp() override {
        // The base set-up must run first, because OpenOn builds the file's path from data_, which
        // is filled there.
        Tables::SetUp();
        OpenOn(cases_, "YCase.lf", "YCase", titantest::CaseSpec(), "1");
        AddCase(cases_, "ABC", "      1");
        // Posted before suffix 2 on purpose of the ordering checks, so results in key order differ
        // from results in insertion order.
        AddCase(cases_, "ABC", "     12");
        AddCase(cases_, "ABC", "      2");
        AddCase(cases_, "ABD", "      1");
        AddCase(cases_, "XYZ", "      3");
        // The inserts leave the cursor on the record posted last, so it is moved back to the first
        // one.
        cases_.First();
    }
    // As a member of the derived fixture it is destroyed before the base's machine_, so the table
    // goes away while its data folder still exists.
    TTable cases_;
};

TEST_F(Searches, FindKeyAndFindNearestWorkOnTheLeadingFields) {
    struct Case {
        bool nearest;
        std::vector<TValue> values;
        bool found;
        std::string at;
        bool eof;
    };
    // FindKey needs an exact match on the values given, and fewer values match on the leading
    // fields alone. FindNearest takes the first record at or above them: suffix "      3" lies
    // above "      2" but below "     12", because a blank sorts before "1", so it lands on 12.
    const Case cases[] = {
        {false, {"ABC", "     12"}, true, "ABC/     12", false},
        {false, {"ABC", "12"}, false, "ABC/      1", false},  // padded, not aligned: "12     "
        {false, {"ABC"}, true, "ABC/      1", false},
        {false, {"ABD"}, true, "ABD/      1", false},
        {false, {"ABX"}, false, "ABC/      1", false},        // not found: the cursor stays
        {false, {"abc"}, false, "ABC/      1", false},        // the key is case-sensitive
        {true, {"ABC", ""}, true, "ABC/      1", false},     // blanks sort below the suffixes
        {true, {"ABC", "      3"}, true, "ABC/     12", false},
        {true, {"ABCA"}, true, "ABD/      1", false},
        {true, {}, true, "ABC/      1", false},
        {true, {"ZZZ"}, true, "XYZ/      3", true},         // past the end: the last record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Every row starts from the first record, so a failed FindKey that wrongly moved the
        // cursor would show in the key compared below.
        cases_.First();
        if (c.nearest) {
            cases_.FindNearest(c.values);
        } else {
            EXPECT_EQ(cases_.FindKey(c.values), c.found);
        }
        EXPECT_EQ(CaseKey(cases_), c.at);
        EXPECT_EQ(cases_.Eof(), c.eof);
    }
    // More values than the index has fields is a caller's error and raises, unlike a key that is
    // merely not found.
    EXPECT_THROW(cases_.FindKey({"ABC", "      1", "extra"}), EDatabaseError);
}

TEST_F(Searches, CaseInsensitiveKeysFindTypedText) {
    TTable clients;
    OpenOn(clients, "YClient.lf", "YClient", titantest::ClientSpec(), "3");
    for (auto [code, last] : {std::pair{"C1", "Smith"}, {"C2", "jones"}, {"C3", "SMITHERS"}}) {
        clients.Insert();
        clients.FieldByName("Client Code").SetAsString(code);
        clients.FieldByName("Client Last Name").SetAsString(last);
        clients.Post();
    }
    // Compared byte by byte, all three names would sort below lowercase "smi" and the search would
    // run past the end. Ignoring case, it stops at Smith, which comes before SMITHERS.
    clients.FindNearest({"smi"});
    EXPECT_EQ(clients.FieldByName("Client Code").AsString(), "C1");
    EXPECT_TRUE(clients.FindKey({"JONES"}));
    EXPECT_EQ(clients.FieldByName("Client Code").AsString(), "C2");
    EXPECT_EQ(Walk(clients, [](TTable& t) { return t.FieldByName("Client Last Name").AsString(); }),
              (std::vector<std::string>{"jones", "Smith", "SMITHERS"}));
}

TEST_F(Searches, RangesRunFromTheLowestToTheHighestMissingFields) {
    // Both bounds give the client alone. The missing suffix counts as lowest in the start and
    // highest in the end, so the range takes in the client's cases whatever their suffix.
    cases_.SetRange({"ABC"}, {"ABC"});
    EXPECT_EQ(Cases(cases_), (std::vector<std::string>{"ABC/      1", "ABC/      2", "ABC/     12"}));
    EXPECT_EQ(cases_.RecordCount(), 3);
    cases_.Last();
    EXPECT_EQ(CaseKey(cases_), "ABC/     12");
    EXPECT_FALSE(cases_.FindKey({"XYZ"}));  // outside the range
    cases_.FindNearest({"AAA"});            // below it: the range's first record
    EXPECT_EQ(CaseKey(cases_), "ABC/      1");
    cases_.FindNearest({"ABC", "      3"});
    EXPECT_EQ(CaseKey(cases_), "ABC/     12");

    // Both bounds are inclusive: suffixes 2 and 12 are in the view, and 1 falls outside.
    cases_.SetRange({"ABC", "      2"}, {"ABC", "     12"});
    EXPECT_EQ(Cases(cases_), (std::vector<std::string>{"ABC/      2", "ABC/     12"}));
    // An empty suffix is a given value, namely blanks, not a missing one. It still sorts below "
    // 1", so the three ABC cases and the one ABD case are inside.
    cases_.SetRange({"ABC", ""}, {"ABD", "ZZZZZZZ"});
    EXPECT_EQ(cases_.RecordCount(), 4);
    // ABC and ABD sort below B and XYZ above W, so a valid range can hold nothing. The view then
    // behaves like an empty table.
    cases_.SetRange({"B"}, {"W"});
    EXPECT_TRUE(cases_.IsEmpty());
    EXPECT_TRUE(cases_.Eof() && cases_.Bof());

    cases_.CancelRange();
    EXPECT_FALSE(cases_.RangeActive());
    EXPECT_EQ(cases_.RecordCount(), 5);
    EXPECT_EQ(CaseKey(cases_), "ABC/      1");
}

TEST_F(Searches, FiltersAndCalculatedFieldsSeeEveryRecordRead) {
    // Calculated fields can only be added while the table is closed, as the last check of this
    // test shows.
    cases_.Close();
    TField& both = cases_.AddCalcField("ClientAndCase", TFieldType::ftString, 10);
    cases_.OnCalcFields = [&](TTable& t) {
        both.SetAsString(t.FieldByName("Client Code").AsString() + "-" + rtl::Trim(t.FieldByName("Case Suffix").AsString()));
    };
    // Assigning the handler does not filter yet. The walk below still lists ABC-2, and the record
    // disappears only after SetFiltered(true).
    cases_.OnFilterRecord = [](TTable& t, bool& accept) { accept = rtl::Trim(t.FieldByName("Case Suffix").AsString()) != "2"; };
    cases_.Open();
    EXPECT_EQ(Walk(cases_, [](TTable& t) { return t.FieldByName("ClientAndCase").AsString(); }),
              (std::vector<std::string>{"ABC-1", "ABC-2", "ABC-12", "ABD-1", "XYZ-3"}));

    cases_.SetFiltered(true);
    EXPECT_EQ(Cases(cases_), (std::vector<std::string>{"ABC/      1", "ABC/     12", "ABD/      1", "XYZ/      3"}));
    EXPECT_EQ(cases_.RecordCount(), 4);
    // A record the filter rejects cannot be found, even though it is in the file. FindNearest
    // passes over it to the next accepted one, suffix 12.
    EXPECT_FALSE(cases_.FindKey({"ABC", "      2"}));
    cases_.FindNearest({"ABC", "      2"});
    EXPECT_EQ(CaseKey(cases_), "ABC/     12");

    // A field changed while editing recomputes the calculated fields.
    cases_.Edit();
    cases_.FieldByName("Case Suffix").SetAsString("     99");
    EXPECT_EQ(both.AsString(), "ABC-99");
    cases_.Cancel();
    EXPECT_EQ(both.AsString(), "ABC-12");
    EXPECT_THROW(cases_.AddCalcField("Late", TFieldType::ftString, 4), EDatabaseError);
}

TEST_F(Searches, EditingPostsThroughTheCursorAndDeleteMovesOn) {
    // Edit and Post change the record in place; the cursor follows it to its new place.
    ASSERT_TRUE(cases_.FindKey({"ABC", "      2"}));
    cases_.Edit();
    EXPECT_EQ(cases_.State(), TDataSetState::dsEdit);
    cases_.FieldByName("Case Suffix").SetAsString("     20");
    cases_.Post();
    EXPECT_EQ(cases_.State(), TDataSetState::dsBrowse);
    // Suffix 20 sorts after 12, so the record now stands last among the ABC cases and the next one
    // is ABD. From its old place Next would have reached ABC/12.
    cases_.Next();
    EXPECT_EQ(CaseKey(cases_), "ABD/      1");

    // Cancel puts back what the record holds.
    cases_.Edit();
    cases_.FieldByName("Client Code").SetAsString("QQQ");
    cases_.Cancel();
    EXPECT_EQ(CaseKey(cases_), "ABD/      1");

    // Cancelling an insert returns to the record the cursor was on.
    cases_.Insert();
    cases_.FieldByName("Client Code").SetAsString("NEW");
    cases_.Cancel();
    EXPECT_EQ(CaseKey(cases_), "ABD/      1");
    EXPECT_EQ(cases_.RecordCount(), 5);

    // Moving away from a changed record posts it; an unchanged one is dropped.
    cases_.Insert();
    cases_.FieldByName("Client Code").SetAsString("MMM");
    cases_.First();
    EXPECT_EQ(cases_.RecordCount(), 6);
    // Nothing is assigned after this Insert, so First discards the entry and the count stays at 6.
    cases_.Insert();
    cases_.First();
    EXPECT_EQ(cases_.RecordCount(), 6);

    // Delete: the successor becomes current; at the end the predecessor, with Eof.
    ASSERT_TRUE(cases_.FindKey({"ABD"}));
    cases_.Delete();
    EXPECT_EQ(CaseKey(cases_), "MMM/");
    EXPECT_FALSE(cases_.Eof());
    cases_.Last();
    // XYZ is the last record and has no successor, so the cursor falls back to MMM.
    cases_.Delete();
    EXPECT_EQ(CaseKey(cases_), "MMM/");
    EXPECT_TRUE(cases_.Eof());
    EXPECT_EQ(Cases(cases_), (std::vector<std::string>{"ABC/      1", "ABC/     12", "ABC/     20", "MMM/"}));

    // Deleting within a range stays within it.
    cases_.SetRange({"ABC"}, {"ABC"});
    cases_.Last();
    // Suffix 20 is the last in the range. MMM follows it in the file but lies outside, so the
    // cursor goes back to 12.
    cases_.Delete();
    EXPECT_EQ(CaseKey(cases_), "ABC/     12");
    EXPECT_TRUE(cases_.Eof());
    while (!cases_.IsEmpty()) cases_.Delete();
    EXPECT_TRUE(cases_.Eof() && cases_.Bof());
    // With no current record Delete raises, so callers must test IsEmpty first, as the loop above
    // does.
    EXPECT_THROW(cases_.Delete(), EDatabaseError);
    cases_.CancelRange();
    EXPECT_EQ(Cases(cases_), (std::vector<std::string>{"MMM/"}));

    // Edit on an empty view inserts; Delete while inserting cancels.
    cases_.SetRange({"B"}, {"B"});
    cases_.Edit();
    EXPECT_EQ(cases_.State(), TDataSetState::dsInsert);
    // This drops the pending entry and removes nothing from the file.
    cases_.Delete();
    EXPECT_EQ(cases_.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(cases_.IsEmpty());
}

TEST_F(Searches, EventsComeInTheOrderTheSystemRelatesThem) {
    std::vector<std::string> log;
    // Builds a handler that logs its own event name. The pointer what is copied into the handler
    // because the parameter is gone by the time the event fires, while log is shared by reference.
    auto note = [&](const char* what) { return [&log, what](TTable&) { log.push_back(what); }; };
    cases_.BeforeInsert = note("BeforeInsert");
    cases_.AfterInsert = note("AfterInsert");
    cases_.BeforeEdit = note("BeforeEdit");
    cases_.AfterEdit = note("AfterEdit");
    cases_.BeforePost = note("BeforePost");
    cases_.AfterPost = note("AfterPost");
    cases_.BeforeCancel = note("BeforeCancel");
    cases_.AfterCancel = note("AfterCancel");
    cases_.BeforeDelete = note("BeforeDelete");
    cases_.AfterDelete = note("AfterDelete");
    cases_.AfterScroll = note("AfterScroll");

    struct Step {
        std::function<void()> run;
        std::vector<std::string> events;
    };
    // The steps build on one another. EVT sorts between ABD and XYZ, so the Next in the fourth
    // step moves to XYZ, and the last step deletes that record. Inserting and posting report no
    // scroll, but leaving a changed record reports the post first and the scroll after it.
    const Step steps[] = {
        {[&] { cases_.Next(); }, {"AfterScroll"}},
        {[&] {
             cases_.Insert();
             cases_.FieldByName("Client Code").SetAsString("EVT");
             cases_.Post();
         },
         {"BeforeInsert", "AfterInsert", "BeforePost", "AfterPost"}},
        {[&] {
             cases_.Edit();
             cases_.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {[&] {
             cases_.Edit();
             cases_.FieldByName("Alternate ID").SetAsString("x");
             cases_.Next();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "AfterScroll"}},
        {[&] { cases_.Delete(); }, {"BeforeDelete", "AfterDelete", "AfterScroll"}},
    };
    for (const Step& s : steps) {
        log.clear();
        s.run();
        EXPECT_EQ(log, s.events);
    }

    // A before-event that raises abandons the operation.
    cases_.BeforePost = [](TTable&) { throw EAbort(); };
    cases_.Insert();
    cases_.FieldByName("Client Code").SetAsString("NOPE");
    EXPECT_THROW(cases_.Post(), EAbort);
    // The abandoned post leaves the entry pending in insert state, so it has to be cancelled
    // before the search that proves nothing was written.
    EXPECT_EQ(cases_.State(), TDataSetState::dsInsert);
    cases_.Cancel();
    EXPECT_FALSE(cases_.FindKey({"NOPE"}));
}

TEST_F(Tables, PostErrorsCarryTheRecordManagersStatusAndText) {
    TTable relat("RelatTB");
    OpenOn(relat, "Relat.lc", "Relat", titantest::RelatSpec(), "1");
    // Inserts and posts one code. When Post raises, the table stays in insert state, so the caller
    // must correct the entry or cancel it before adding another.
    auto add = [&](const char* code) {
        relat.Insert();
        relat.FieldByName("RelationCode").SetAsString(code);
        relat.Post();
    };
    add("ABC");
    try {
        add("ABC");
        ADD_FAILURE() << "a duplicate was posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Status(), btrieve::StatusDuplicateKey);
        EXPECT_EQ(std::string(e.what()).substr(0, 16), "Btrieve Status 5");
        // message() is compared in full: the status number followed by the record manager's own
        // text for it.
        EXPECT_EQ(e.message(), "Btrieve Status 5: " + std::string(btrieve::StatusText(5)));
    }
    EXPECT_EQ(relat.State(), TDataSetState::dsInsert);  // the entry can still be corrected
    // The pending entry is corrected and posted without a new Insert, which brings the file to two
    // records.
    relat.FieldByName("RelationCode").SetAsString("ABD");
    relat.Post();
    EXPECT_EQ(relat.RecordCount(), 2);

    // The post-error handler sees the error and decides: fail raises it, abort ends quietly.
    std::vector<std::string> seen;
    // The handler reads this variable by reference, so changing it between posts changes the
    // decision without installing a new handler.
    TDataAction answer = daFail;
    relat.OnPostError = [&](TTable& t, const EDatabaseError& e, TDataAction& action) {
        seen.push_back(t.Name + " " + e.message().substr(0, 16));
        action = answer;
    };
    EXPECT_THROW(add("ABC"), EDatabaseError);
    relat.Cancel();
    answer = daAbort;
    EXPECT_THROW(add("ABC"), EAbort);
    relat.Cancel();
    EXPECT_EQ(seen, (std::vector<std::string>{"RelatTB Btrieve Status 5", "RelatTB Btrieve Status 5"}));
    EXPECT_EQ(relat.RecordCount(), 2);
}

TEST_F(Searches, AReadOnlyTableReadsButChangesNothing) {
    TTable view("Conflict3TB");
    // Set before Open, while cases_ still has the same file open for writing.
    view.ReadOnly = true;
    view.SetTableName(Name("YCase.lf", "YCase"));
    view.SetIndexName("1");
    view.Open();
    EXPECT_TRUE(view.FindKey({"ABD"}));
    // The three operations must be refused when they start, not at a later Post, so the table
    // stays in browse state and the count stays at 5.
    for (const auto& change : std::vector<std::function<void()>>{[&] { view.Edit(); }, [&] { view.Insert(); },
                                                                 [&] { view.Delete(); }}) {
        try {
            change();
            ADD_FAILURE() << "changed a read-only table";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), "Conflict3TB: Cannot modify a read-only dataset");
        }
    }
    EXPECT_EQ(view.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(view.RecordCount(), 5);
}

TEST_F(Searches, BookmarksReturnToTheirRecordWhileItExists) {
    ASSERT_TRUE(cases_.FindKey({"ABC", "     12"}));
    const TBookmark mark = cases_.GetBookmark();
    cases_.Last();
    EXPECT_TRUE(cases_.BookmarkValid(mark));
    EXPECT_EQ(CaseKey(cases_), "XYZ/      3");  // testing a bookmark does not move the cursor
    // Prior reaches ABD, the neighbour of XYZ. This shows that the position used for stepping was
    // also left alone, not just the buffer.
    cases_.Prior();
    EXPECT_EQ(CaseKey(cases_), "ABD/      1");
    cases_.GotoBookmark(mark);
    EXPECT_EQ(CaseKey(cases_), "ABC/     12");
    // After the jump, stepping goes on in index order from the bookmarked record.
    cases_.Next();
    EXPECT_EQ(CaseKey(cases_), "ABD/      1");

    cases_.GotoBookmark(mark);
    cases_.Delete();
    EXPECT_FALSE(cases_.BookmarkValid(mark));
    try {
        cases_.GotoBookmark(mark);
        ADD_FAILURE() << "went to a deleted record";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Status(), btrieve::StatusInvalidRecordAddress);
    }
}

TEST_F(Searches, TwoTablesOnOneFileSeeEachOthersPostedRecords) {
    TTable other;
    other.SetTableName(Name("YCase.lf", "YCase"));
    other.SetIndexName("1");
    other.Open();

    // A record posted through one table is found through the other.
    AddCase(cases_, "NEW", "      1", "first");
    ASSERT_TRUE(other.FindKey({"NEW"}));
    EXPECT_EQ(other.FieldByName("Alternate ID").AsString(), "first");

    // A change posted through the other is read by a refresh, and an edit starts from it.
    other.Edit();
    other.FieldByName("Alternate ID").SetAsString("second");
    other.Post();
    EXPECT_EQ(cases_.FieldByName("Alternate ID").AsString(), "first");  // the buffer until read again
    cases_.Refresh();
    EXPECT_EQ(cases_.FieldByName("Alternate ID").AsString(), "second");
    other.Edit();
    other.FieldByName("Alternate ID").SetAsString("third");
    other.Post();
    // No Refresh comes before this: Edit itself reads the record again, so the change starts from
    // "third" and not from the outdated "second".
    cases_.Edit();
    EXPECT_EQ(cases_.FieldByName("Alternate ID").AsString(), "third");
    cases_.Cancel();

    // A record the other table deleted: the cursor goes on from where it stood.
    ASSERT_TRUE(cases_.FindKey({"ABD"}));
    ASSERT_TRUE(other.FindKey({"ABD"}));
    other.Delete();
    // The order is ABC/12, ABD, NEW, XYZ. With ABD deleted under it, the cursor still steps
    // forward to NEW, and stepping back then skips the gap to ABC/12.
    cases_.Next();
    EXPECT_EQ(CaseKey(cases_), "NEW/      1");
    cases_.Prior();
    EXPECT_EQ(CaseKey(cases_), "ABC/     12");
    EXPECT_EQ(cases_.RecordCount(), other.RecordCount());
}

TEST_F(Tables, ALayoutShorterThanTheFilesRecordsPadsWithBlanks) {
    btrieve::FileSpec spec;
    // The spec is built by hand so that the records are longer than the GL1 layout. This direction
    // is accepted, whereas a layout longer than the records is refused at Open.
    spec.recordLength = 154;
    spec.keys = {titantest::AutoKey(), titantest::StringKey({{5, 5}}, true)};
    TTable gl;
    OpenOn(gl, "Gl.lc", "GL1", spec, "1");
    gl.Insert();
    gl.FieldByName("Key").SetAsString("    A");
    gl.Post();
    const std::string raw = RawRecords(Path("Gl.lc")).at(0);
    ASSERT_EQ(raw.size(), 154u);
    // The last byte lies beyond the layout's fields, so no field could have written it. It must
    // come out as a blank.
    EXPECT_EQ(raw.back(), ' ');
    EXPECT_EQ(gl.FieldByName("Key").AsString(), "    A");
}

TEST_F(Searches, ObserversHearOfEveryChangeUnlessHeldBack) {
    // Notes events in the order they arrive. The field pointer is null for events that concern no
    // single field, and those are recorded with an empty name.
    struct Recorder : TDataObserver {
        std::vector<std::pair<TDataEvent, std::string>> heard;
        void DataEvent(TTable&, TDataEvent event, const TField* field) override {
            heard.emplace_back(event, field ? field->FieldName() : "");
        }
    } recorder;
    cases_.AddObserver(&recorder);
    cases_.Next();
    cases_.Edit();
    cases_.FieldByName("Alternate ID").SetAsString("x");
    cases_.Post();
    using E = TDataEvent;
    // Next gives the scroll event. Edit and Post each report the state change before the record
    // change, and the assignment between them names its field.
    EXPECT_EQ(recorder.heard, (std::vector<std::pair<E, std::string>>{{E::DataSetScroll, ""},
                                                                      {E::StateChanged, ""},
                                                                      {E::RecordChanged, ""},
                                                                      {E::FieldChanged, "Alternate ID"},
                                                                      {E::StateChanged, ""},
                                                                      {E::RecordChanged, ""}}));
    recorder.heard.clear();
    cases_.DisableControls();
    cases_.Next();
    cases_.Next();
    EXPECT_TRUE(recorder.heard.empty());
    // The two moves made while notices were held back are not replayed one by one. A single
    // DataSetChanged stands for them.
    cases_.EnableControls();
    EXPECT_EQ(recorder.heard, (std::vector<std::pair<E, std::string>>{{E::DataSetChanged, ""}}));
    // The recorder is local to this test while cases_ belongs to the fixture and outlives it, so
    // it must be removed before the table is left with a pointer to a destroyed object.
    cases_.RemoveObserver(&recorder);
    recorder.heard.clear();
    cases_.Close();
    EXPECT_TRUE(recorder.heard.empty());
}

}  // namespace
