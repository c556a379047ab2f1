// The statement format tables in Tsc.lc: keys, the table and description lists, record 3,
// the values kept in pieces, copying and deleting a table (each all or nothing), and the
// table a client or matter names. The file is compared byte for byte with what it held.
#include "billing/StmtFormats.h"

#include <gtest/gtest.h>

#include <map>

#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/TableDef.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using testsupport::Row;

// The five record-3 values of table A as the fixture stores them, then bytes that a copy
// must not carry over.
const std::string kA3Values = "N0110 5 ADADJ";

// Each test starts on a fresh Tsc.lc and Ytable.lf with four tables in different states of
// completeness. The tests call the billing functions on them, then compare the records with a
// snapshot taken before the call. Tsc() gives one entry per key, for naming the exact records that
// should differ; Files() gives both files whole, for the tests in which nothing may differ.
// FailWrite and WritesOf put a hook in front of the Btrieve calls and so work without the billing
// code knowing.
class StmtFormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Files still open from an earlier test are closed before the two paths move to this
        // test's folder.
        FinalizeBtrFiles();
        data = std::make_unique<testsupport::DataFolder>(machine.DataFolder());
        BtrDataPath = data->Folder();
        DataPath = data->Folder();
        clock = std::make_shared<TManualLockClock>();
        SetLockClock(clock);
        // Table A has all three records, B no record 3, C no record 2; D is what a table
        // without record 1 leaves behind.
        data->Insert("Tsc.lc", "STCHAR1",
                     {Table1("A", "5", "80", "Letterhead of A"), Table1("B", "1", "90", "Letterhead of B"),
                      Table1("C", "2", "70", "Letterhead of C")});
        data->Insert("Tsc.lc", "STCHAR2",
                     {{{"TableName", "A"}, {"TableNameSuffix", "2"}, {"FeeIncHrs", "W"}, {"FeeDetTabAmt", "67"}},
                      {{"TableName", "B"}, {"TableNameSuffix", "2"}, {"CltCapTotalDue", "Total due"}},
                      {{"TableName", "D"}, {"TableNameSuffix", "2"}}});
        billing::OpenTscFiles();
        // Record 3 goes in as raw text, through the open TscNum: 4 key characters, 13 of values
        // and 2383 of filler make 2400, the record length of 2404 less the four bytes of the
        // number in front.
        InsertRec(TscNum, "A  3" + kA3Values + std::string(2383, 'z'));
        InsertRec(TscNum, "D  3" + std::string(2396, ' '));
        // B's text has 40 blanks in front, so the limit of 50 characters falls ten characters into
        // the words. The "###" table gets no description here, which the list of descriptions
        // relies on.
        data->CodeTables({Description("A", "Table A"), Description("C", "Table C"),
                          Description("B", std::string(40, ' ') + "Fifty-first character beyond here" +
                                               std::string(10, 'x'))});
    }
    void TearDown() override {
        // The hook goes first, so that closing the files reaches the real calls. It also covers a
        // test that an ASSERT ended while its hook was still set.
        SetBtrCallHook(nullptr);
        FinalizeBtrFiles();
        SetLockClock(nullptr);
    }

    static Row Table1(const std::string& code, const std::string& left, const std::string& right,
                      const std::string& letterhead) {
        // The gross hours caption is stored in pieces, "Gros" and "s hours", the first piece being
        // four characters wide.
        return {{"TableName", code},     {"TableNameSuffix", "1"}, {"LeftMargin", left},
                {"RightMargin", right},  {"LetterHead1", letterhead}, {"CaCapGrossHrs1", "Gros"},
                {"CaCapGrossHrs2", "s hours"}};
    }
    static Row Description(const std::string& code, const std::string& text) {
        return {{"type code", "C"}, {"transaction type", " "}, {"code", code}, {"stmt group function", " "},
                {"Description", text}};
    }

    // Every record of the two files by key, without the autoincrement number.
    std::map<std::string, std::string> Tsc() const {
        std::map<std::string, std::string> records;
        // The first four bytes are the number; the next four are the key, three characters of code
        // and the record digit, as in "A  1". Two records with the same key would leave one entry
        // here, while Files() would show both.
        for (const std::string& r : data->Records("Tsc.lc", 1)) records[r.substr(4, 4)] = r.substr(4);
        return records;
    }
    std::vector<std::string> Files() const {
        // Records stay whole, number included, so a record deleted and put back under another
        // number counts as a difference too.
        std::vector<std::string> all = data->Records("Tsc.lc", 0);
        for (std::string& r : data->Records("Ytable.lf", 0)) all.push_back(r);
        return all;
    }
    // The k-th insert, update or delete from now on fails as a full disk would.
    void FailWrite(int k) {
        // The count is shared because the hook outlives this call and may be copied; a plain local
        // would be gone by the first write.
        auto count = std::make_shared<int>(0);
        SetBtrCallHook([k, count](int op, void* pb, void* buf, int* len, void* key, int keyNum) {
            // Btrieve adds its lock modes to the operation code in hundreds, so the remainder is
            // the bare operation. An insert is recognised with or without a lock.
            const int base = op % 100;
            // The count moves for writes alone, since the operation is tested first. The k-th
            // write returns before BTRV is called, so nothing of it reaches the file. Later writes
            // pass again, because the count has gone beyond k.
            if ((base == btrieve::OpInsert || base == btrieve::OpUpdate || base == btrieve::OpDelete) &&
                ++*count == k)
                return btrieve::StatusDiskFull;
            return BTRV(op, pb, buf, len, key, keyNum);
        });
    }
    // How many writes an operation makes when nothing fails.
    int WritesOf(const std::function<void()>& operation) {
        auto count = std::make_shared<int>(0);
        SetBtrCallHook([count](int op, void* pb, void* buf, int* len, void* key, int keyNum) {
            const int base = op % 100;
            if (base == btrieve::OpInsert || base == btrieve::OpUpdate || base == btrieve::OpDelete) ++*count;
            return BTRV(op, pb, buf, len, key, keyNum);
        });
        // An ASSERT inside the operation leaves just the lambda, so the hook is still taken off
        // below and the count returned.
        operation();
        SetBtrCallHook(nullptr);
        return *count;
    }

    // Members are destroyed in reverse order, so data goes before the machine whose folder it was
    // made from.
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::shared_ptr<TManualLockClock> clock;
    std::unique_ptr<testsupport::DataFolder> data;
};

// The statement programs read the records by offset: each layout covers its 2404 bytes
// field after field, with the key fields where key 1 expects them.
TEST(StmtFormatRecords, EachLayoutCoversItsRecordWithoutGapOrOverlap) {
    for (const auto& [resource, fields] : {std::pair{"STCHAR1", 117}, std::pair{"STCHAR2", 295}}) {
        SCOPED_TRACE(resource);
        const titan::TableDef def = titan::ParseTableDef(*resources::FindTableResource(resource));
        EXPECT_EQ(def.fields.size(), static_cast<size_t>(fields));
        int next = 0;
        for (const titan::FieldDef& f : def.fields) {
            // Each field must start where the one before it ended. A gap makes the offset larger
            // than next and an overlap makes it smaller, so one comparison finds both. Taking next
            // from the field itself keeps one wrong offset from failing all the fields after it.
            EXPECT_EQ(f.offset, next) << f.name;
            next = f.offset + f.length;
        }
        EXPECT_EQ(next, static_cast<int>(billing::kTscRecordLength));
        EXPECT_EQ(def.FieldByName("TableName")->offset, 4);
        EXPECT_EQ(def.FieldByName("TableNameSuffix")->offset, 7);
    }
}

TEST_F(StmtFormatsTest, KeysPadTheCodeToThreeCharacters) {
    EXPECT_EQ(billing::TscKey("A", '1'), "A  1");
    EXPECT_EQ(billing::TscKey("AB", '3'), "AB 3");
    EXPECT_EQ(billing::TscKey("###", '2'), "###2");
    // A code of four characters throws; cutting it to three would give the key of a different
    // table.
    EXPECT_THROW(billing::TscKey("ABCD", '1'), std::invalid_argument);
    // A typed code is trimmed and put in capitals, which is why later tests can pass "n" or "a".
    EXPECT_EQ(billing::TscCode(" ab "), "AB");
    ASSERT_TRUE(billing::ReadTscRecord("A", '1'));
    EXPECT_EQ(billing::ReadTscRecord("A", '1')->substr(4, 4), "A  1");
}

TEST_F(StmtFormatsTest, TablesAreTheFirstRecordsAndEachListsItsDescription) {
    // Records by key: ###1 ###2 A1 A2 A3 B1 B2 C1 D2 D3; taking every other record, or any
    // record that is not a record 1, would list D or miss B.
    EXPECT_EQ(billing::TscTableCodes(), (std::vector<std::string>{"###", "A  ", "B  ", "C  "}));
    // Record 1 decides whether a table exists. C has no record 2 and still counts; D has records 2
    // and 3 and does not.
    EXPECT_TRUE(billing::TscTableExists("C"));
    EXPECT_FALSE(billing::TscTableExists("D"));
    // Each line is the padded code followed by the description, or by a fixed text where there is
    // none. For B, 40 blanks and "Fifty-firs" make 50 characters, and the blanks in front are then
    // dropped.
    EXPECT_EQ(billing::LoadTSCDescs(), (std::vector<std::string>{"###Table description not found.", "A  Table A",
                                                                 "B  Fifty-firs",
                                                                 "C  Table C"}));
}

TEST_F(StmtFormatsTest, Record3ValuesAreReadAndWrittenInTheirPlaces) {
    billing::TTsc3Extra extra;
    // The stored record is loaded first; Read then takes the five values out of it with their
    // padding removed, so "5 " comes back as "5".
    extra.GetTsc2Extra("A");
    EXPECT_EQ(extra.Read(), (billing::TStChar3Values{"N01", "10", "5", "AD", "ADJ"}));

    // Unchanged entries (surrounding blanks aside) write nothing.
    const auto before = Tsc();
    // The result is a refusal message, so false means accepted. It does not tell whether a record
    // was written, hence the comparison with the snapshot.
    EXPECT_FALSE(extra.WriteTsc2Extra("A", {"N01", " 10", "5 ", "AD", "ADJ"}));
    EXPECT_EQ(Tsc(), before);

    // A change rewrites the five values and keeps the rest of the record.
    EXPECT_FALSE(extra.WriteTsc2Extra("A", {"N02", "30", "10", "", "AD"}));
    auto expected = before;
    // The places are 3, 3, 2, 2 and 3 characters wide: "N02", "30 ", "10", two blanks and "AD ".
    // The z filler after them shows that the rest of the record survives an update.
    expected["A  3"] = "A  3N0230 10  AD " + std::string(2383, 'z');
    EXPECT_EQ(Tsc(), expected);

    // A table without record 3 gets one at the first change.
    billing::TTsc3Extra b;
    b.GetTsc2Extra("B");
    EXPECT_EQ(b.Read(), billing::TStChar3Values{});
    EXPECT_FALSE(b.WriteTsc2Extra("B", {"", "7", "", "", " N9 "}));
    // The literals are split at the five places. " N9 " has four characters as typed but fits its
    // place of three once trimmed. A new record is filled with blanks to its full length.
    expected["B  3"] = "B  3" "   " "7  " "  " "  " "N9 " + std::string(2383, ' ');
    EXPECT_EQ(Tsc(), expected);
    EXPECT_EQ(b.Read(), (billing::TStChar3Values{"", "7", "", "", "N9"}));
}

TEST_F(StmtFormatsTest, ARecord3ValueLongerThanItsPlaceIsRefusedAndNothingWritten) {
    struct Case {
        billing::TStChar3Values values;
        std::string message;
    };
    const Case cases[] = {
        {{"N011", "", "", "", ""}, "\"Narrative description code for credit balance caption\" takes at most 3 characters."},
        {{"", "1000", "", "", ""}, "\"Number of days to qualify for discount\" takes at most 3 characters."},
        {{"", "", "100", "", ""}, "\"Percent of discount\" takes at most 2 characters."},
        {{"", "", "", "ADJ", ""}, "\"Grouping code for the adjustment transaction\" takes at most 2 characters."},
        {{"", "", "", "", "ADJX"}, "\"Narrative code for the adjustment description\" takes at most 3 characters."},
    };
    const auto before = Tsc();
    for (const Case& c : cases) {
        // A already has a record 3 and B has none, so the refusal is checked ahead of both an
        // update and an insert.
        for (const char* code : {"A", "B"}) {
            SCOPED_TRACE(std::string(code) + ": " + c.message);
            billing::TTsc3Extra extra;
            extra.GetTsc2Extra(code);
            EXPECT_EQ(extra.WriteTsc2Extra(code, c.values), c.message);
            EXPECT_EQ(Tsc(), before);
        }
        // NewTsc3Text has no message to return, so the same values make it throw.
        EXPECT_THROW(billing::NewTsc3Text("A", c.values), std::invalid_argument);
    }
}

TEST_F(StmtFormatsTest, ValuesInPiecesComeBackWhole) {
    billing::TStChar1Rec r1;
    billing::TStChar2Rec r2;
    struct Case {
        // The cases share r1 and r2 and run in order, so each one writes over the values of the
        // one before. That is what makes "Hrs" a real check: its later pieces must be blanked, or
        // the end of the 35-character caption would come back with it.
        billing::TStCharRec& record;
        const billing::TscComposite& value;
        size_t length;
        std::string text;
        std::vector<std::pair<std::string, std::string>> pieces;
    };
    // This fills the caption exactly: 4 + 12 + 15 + 4 = 35 characters.
    const std::string caption35 = "Gross hours of the whole matter 123";
    const Case cases[] = {
        {r1, billing::GrossHrsCaption, 35, caption35,
         {{"CaCapGrossHrs1", "Gros"}, {"CaCapGrossHrs2", "s hours of t"}, {"CaCapGrossHrs3", "he whole matter"},
          {"CaCapGrossHrs4", " 123"}}},
        {r1, billing::GrossHrsCaption, 35, "Hrs",
         {{"CaCapGrossHrs1", "Hrs "}, {"CaCapGrossHrs2", std::string(12, ' ')}, {"CaCapGrossHrs4", "    "}}},
        // A blank at the end of a piece is part of the value.
        {r1, billing::GrossHrsCaption, 35, "Tot hours", {{"CaCapGrossHrs1", "Tot "}, {"CaCapGrossHrs2", "hours       "}}},
        {r2, billing::FirstPageImage, 15, "LETTERHEADLOGO1",
         {{"NotUsed1", "LETTER"}, {"NotUsed6", "HEADLO"}, {"NotUsed13", "GO1"}}},
        {r2, billing::DetailPageImage, 15, "DETAILPAGELOGO2",
         {{"NotUsed5", "DETAILP"}, {"NotUsed7", "AGEL"}, {"NotUsed11", "OGO2"}}},
        {r2, billing::FeeAnalCumHours, 8, "cum hrs", {{"FeeAnalColHeadCumH1", "cu"}, {"FeeAnalColHeadCumH2", "m hrs "}}},
        {r2, billing::FeeAnalCumAmount, 10, "cum amount",
         {{"FeeAnalColHeadCumA1", "cum"}, {"FeeAnalColHeadCumA2", " amount"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(billing::CompositeLength(c.value), c.length);
        ASSERT_TRUE(billing::SetComposite(c.record, c.value, c.text));
        for (const auto& [field, stored] : c.pieces) EXPECT_EQ(c.record.Text(c.record.F(field)), stored) << field;
        // The pieces must be joined before trimming. "Tot " and "hours       " trimmed one by one
        // would give "Tothours".
        EXPECT_EQ(billing::GetComposite(c.record, c.value), c.text);
        const std::string kept = c.record.Bytes();
        // One character too many is refused before the first piece is stored, so the record keeps
        // its bytes.
        EXPECT_FALSE(billing::SetComposite(c.record, c.value, std::string(c.length + 1, 'x')));
        EXPECT_EQ(c.record.Bytes(), kept);
    }
    // Blank pieces: no image.
    EXPECT_EQ(billing::GetComposite(billing::TStChar2Rec(), billing::FirstPageImage), "");
}

TEST(StmtFormatRecords, InchMarginsAreSetOnceAndKeepTheCompoundInterestFlag) {
    double stepped = 0;  // eight steps of 0.1 of a spin box: 0.7999... as a double
    for (int i = 0; i < 8; ++i) stepped += 0.1;
    // The conversion rounds. Cutting off the decimals would turn 0.7999... into 7 tenths, and 0.75
    // shows a half going up.
    EXPECT_EQ(billing::InchesToTenths(stepped), 8);
    EXPECT_EQ(billing::InchesToTenths(0.75), 8);
    EXPECT_EQ(billing::InchesToTenths(2.0), 20);
    struct Case {
        std::string notUsed10, after;
        bool changed;
    };
    // NotUsed10 holds two separate characters. The first is the compound interest flag and must
    // survive; an X in the second marks the margins as set, so "NX" is left alone and the call
    // returns false.
    for (const Case& c : {Case{"  ", " X", true}, Case{"Y ", "YX", true}, Case{"NX", "NX", false}}) {
        SCOPED_TRACE(c.notUsed10);
        billing::TStChar1Rec r1;
        billing::TStChar2Rec r2;
        ASSERT_TRUE(r2.Set("NotUsed10", c.notUsed10));
        const std::string r1Before = r1.Bytes(), r2Before = r2.Bytes();
        EXPECT_EQ(billing::InitInchMargins(r1, r2), c.changed);
        EXPECT_EQ(r2.Text(r2.F("NotUsed10")), c.after);
        if (!c.changed) {
            EXPECT_EQ(r1.Bytes(), r1Before);
            continue;
        }
        EXPECT_EQ(r1.Number("Letterhead2Tab"), 8);
        EXPECT_EQ(r1.Number("Letterhead3Tab"), 10);
        EXPECT_EQ(r1.Number("Letterhead4Tab"), 10);
        // Nothing else of either record.
        billing::TStChar1Rec expected1(r1Before);
        // The expected record is the old one with just these three numbers put in, so the
        // comparison of all bytes catches a change anywhere else.
        for (const char* f : {"Letterhead2Tab", "Letterhead3Tab", "Letterhead4Tab"})
            ASSERT_TRUE(expected1.SetNumber(f, r1.Number(f)));
        EXPECT_EQ(r1.Bytes(), expected1.Bytes());
        billing::TStChar2Rec expected2(r2Before);
        ASSERT_TRUE(expected2.Set("NotUsed10", c.after));
        EXPECT_EQ(r2.Bytes(), expected2.Bytes());
    }
    billing::TStChar1Rec r1;
    ASSERT_TRUE(r1.Set("NotUsed3", "1231"));
    // The return value tells whether the field was cleared: "1231" is, while "N12" stays.
    EXPECT_TRUE(billing::ClearStaleFeesBeforeDiscountCode(r1));
    EXPECT_EQ(r1.Get("NotUsed3"), "");
    ASSERT_TRUE(r1.Set("NotUsed3", "N12"));
    EXPECT_FALSE(billing::ClearStaleFeesBeforeDiscountCode(r1));
    EXPECT_EQ(r1.Get("NotUsed3"), "N12");
}

TEST_F(StmtFormatsTest, ACopyTakesRecords1To3AndTheDescriptionAndChangesNothingElse) {
    const auto before = Tsc();
    ASSERT_TRUE(billing::CopyTscTable("A", "n", "New table"));
    auto expected = before;
    expected["N  1"] = "N  1" + before.at("A  1").substr(4);
    expected["N  2"] = "N  2" + before.at("A  2").substr(4);
    // Record 3 is built anew from its five values, so the z filler of A becomes blanks in N.
    // Records 1 and 2 are copied byte for byte after the key.
    expected["N  3"] = "N  3" + kA3Values + std::string(2383, ' ');
    EXPECT_EQ(Tsc(), expected);
    EXPECT_EQ(billing::GetTableDesc("N"), "New table");
    EXPECT_TRUE(ui->Texts().empty());

    // Without record 3 the copy has none.
    ASSERT_TRUE(billing::CopyTscTable("B", "BB", ""));
    expected["BB 1"] = "BB 1" + before.at("B  1").substr(4);
    expected["BB 2"] = "BB 2" + before.at("B  2").substr(4);
    EXPECT_EQ(Tsc(), expected);
}

TEST_F(StmtFormatsTest, ACopyToTheKeysOfALeftOverRecord3TakesThemOver) {
    // D has no record 1, so it does not count as an existing table and the copy may use its keys.
    // B has no record 3 to put there, and the one left over from D must go, or the new table would
    // show values that B never had.
    ASSERT_TRUE(billing::CopyTscTable("B", "D", "Table D"));
    const auto after = Tsc();
    EXPECT_EQ(after.count("D  3"), 0u);
    EXPECT_EQ(after.at("D  2"), "D  2" + after.at("B  2").substr(4));
}

TEST_F(StmtFormatsTest, ACopyIsRefusedWithoutASourceRecord2OrOverAnExistingTable) {
    const auto before = Files();
    EXPECT_FALSE(billing::CopyTscTable("C", "X", ""));
    EXPECT_FALSE(billing::CopyTscTable("A", "B", ""));
    EXPECT_FALSE(billing::CopyTscTable("A", " ", ""));
    // Three calls, two messages: a blank target is refused silently. The code in the second
    // message is padded to three characters, which gives three blanks before "already".
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Can't find record 2 of table C", "This Table name B   already exists"}));
    EXPECT_EQ(Files(), before);
}

TEST_F(StmtFormatsTest, ACopyThatFailsAtAnyWriteLeavesBothFilesAsTheyWere) {
    const auto before = Files();
    // Record 3, record 1, record 2 and the description.
    const std::string notCreated = "N1 was not created! error 0";
    const std::string messages[] = {notCreated, notCreated, notCreated, "Unable to write to YTable.lf" + ContactSuffix};
    // Each round fails one write further on, so from the second round on there are earlier writes
    // that have to be undone. A round that left something behind would also spoil the next, which
    // copies to the same N.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        ui->ClearShown();
        FailWrite(k);
        EXPECT_FALSE(billing::CopyTscTable("A", "N", "New table"));
        SetBtrCallHook(nullptr);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{messages[k - 1]});
        EXPECT_EQ(Files(), before);
    }
    // The count ties the loop to the code: a fifth write added to the copy fails here until the
    // loop covers it. The copy must also succeed now, so the four failures left N free.
    EXPECT_EQ(WritesOf([] { ASSERT_TRUE(billing::CopyTscTable("A", "N", "New table")); }), 4);
}

TEST_F(StmtFormatsTest, ADeleteWithoutRecord2StillDeletesRecords3And1AndTheDescription) {
    billing::TTsc3Extra c3;
    c3.GetTsc2Extra("C");
    ASSERT_FALSE(c3.WriteTsc2Extra("C", {"N01", "", "", "", ""}));
    auto expected = Tsc();
    const auto descriptions = data->Records("Ytable.lf", 3);
    ASSERT_TRUE(billing::DeleteTscTable("C"));
    // A missing record 2 is reported, yet the delete goes on and returns true.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Unable to find C Record 2"});
    expected.erase("C  1");
    expected.erase("C  3");
    EXPECT_EQ(Tsc(), expected);
    EXPECT_FALSE(billing::GetTableDesc("C"));
    EXPECT_EQ(data->Records("Ytable.lf", 3).size(), descriptions.size() - 1);

    ASSERT_TRUE(billing::DeleteTscTable("a"));
    expected.erase("A  1");
    expected.erase("A  2");
    expected.erase("A  3");
    EXPECT_EQ(Tsc(), expected);
    // D still has its records 2 and 3 in the file but is not listed, having no record 1.
    EXPECT_EQ(billing::TscTableCodes(), (std::vector<std::string>{"###", "B  "}));
}

TEST_F(StmtFormatsTest, ADeleteThatFailsAtAnyWriteLeavesBothFilesAsTheyWere) {
    const auto before = Files();
    // The third and the fourth write are reported with the same text, so the message alone does
    // not tell which of them failed.
    const char* const messages[] = {"Unable to delete A Record 3.", "Unable to delete A Record 2",
                                    "Unable to delete A Record 1", "Unable to delete A Record 1"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        ui->ClearShown();
        FailWrite(k);
        EXPECT_FALSE(billing::DeleteTscTable("A"));
        SetBtrCallHook(nullptr);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{messages[k - 1]});
        EXPECT_EQ(Files(), before);
    }
    EXPECT_EQ(WritesOf([] { ASSERT_TRUE(billing::DeleteTscTable("A")); }), 4);
}

TEST_F(StmtFormatsTest, TheDefaultTableComesWithTheDataFolderAndIsNeverDeleted) {
    const auto before = Files();
    // "#" sorts before the letters, so the default table comes first in key order.
    EXPECT_EQ(billing::TscTableCodes().front(), billing::DefaultTscTable);
    ASSERT_TRUE(billing::ReadTscRecord("###", '2'));
    EXPECT_FALSE(billing::DeleteTscTable("###"));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"You can't delete table ###"});
    EXPECT_EQ(Files(), before);
}

TEST_F(StmtFormatsTest, AClientOrMatterNamesItsTable) {
    data->Clients({{{"Client Code", "SMITH"}, {"Alt Billing Format", "A"}}, {{"Client Code", "JONES"}}});
    data->Cases({{{"Client Code", "SMITH"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Alt Billing Format", "B"}}});
    EXPECT_EQ(billing::TscTableFor("SMITH", ""), "A");
    // The matter's own table B wins over its client's table A.
    EXPECT_EQ(billing::TscTableFor("SMITH", "1"), "B");
    // An empty string means that the client was found and names no table. A client that is not
    // found gives no value at all, as the checks below show, and a message with it.
    EXPECT_EQ(billing::TscTableFor("JONES", ""), "");
    EXPECT_TRUE(ui->Texts().empty());
    // A matter that is not found does not fall back on the client's table A.
    EXPECT_FALSE(billing::TscTableFor("SMITH", "2"));
    EXPECT_FALSE(billing::TscTableFor("BROWN", ""));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Quorvant was unable to find a format table for this matter.",
                                                     "Quorvant was unable to find a format table for this client."}));
    // Both files are closed again after the lookups, including those that found nothing.
    EXPECT_FALSE(IsFileOpen(YClientNum));
    EXPECT_FALSE(IsFileOpen(YCaseNum));
}

}  // namespace
