// The conflict file lists: the selection by range and filters shared by the printed
// list and the export, and the export's lines read back as their readers would.
#include <gtest/gtest.h>

#include <algorithm>

#include "conflict/ConflictLists.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/win/Registry.h"
#include "platform/fs/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace conflicttest {
namespace {

using conflict::TListSelection;

// Fields of one CSV line (RFC 4180: quoted fields, "" inside them for a quote).
std::vector<std::string> ReadCsvLine(const std::string& line) {
    std::vector<std::string> fields;
    std::string f;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote is tested before a lone one, as otherwise its first half would end
            // the field. The text "a""b" in quotes reads as a"b: both characters are consumed and
            // one is kept.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') f += line[++i];
            else if (c == '"') quoted = false;
            else f += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(f);
            f.clear();
        } else {
            f += c;
        }
    }
    // A quote still open here means the line was cut or badly quoted, which fails the calling
    // test. No comma follows the last field, so it is added after the loop; an empty line gives
    // one empty field.
    EXPECT_FALSE(quoted) << line;
    fields.push_back(f);
    return fields;
}

// Empty fields are kept, so n delimiters always give n + 1 fields: "a||b" splits into "a", "" and
// "b". Quotes have no meaning here, unlike in ReadCsvLine.
std::vector<std::string> Split(const std::string& line, char delimiter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t p; (p = line.find(delimiter, start)) != std::string::npos; start = p + 1)
        fields.push_back(line.substr(start, p - start));
    fields.push_back(line.substr(start));
    return fields;
}

class ConflictListsTest : public ConflictTest {
protected:
    void SetUp() override {
        // Globals outlive a test within the process, so they are reset before the base set-up and
        // again after the base tear-down.
        ResetGlobals();
        ConflictTest::SetUp();
        rtl::ResetFormatSettings();
        // WriteHostValue in the delimiter test needs this key. A failed assertion in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
    // The client-matter codes the selection takes, in order.
    std::vector<std::string> Codes(const TListSelection& s, bool exportRules = false) {
        // Trimming takes the padding off the keys, so a client-level entry, whose matter is blank,
        // reads "A- Whole".
        std::vector<std::string> codes;
        for (const conflict::TListEntry& e : conflict::SelectConflictEntries(*dm, s, exportRules))
            codes.push_back(rtl::Trim(e.Client) + "-" + rtl::Trim(e.Matter) + " " + rtl::Trim(e.LastName));
        return codes;
    }
};

TEST_F(ConflictListsTest, RangesComparePaddedKeysForBothOutputs) {
    Conflict("A", "", "Whole");
    Conflict("A", "5", "Five");
    Conflict("A", "12", "Twelve");
    Conflict("B", "", "Bclient");
    Conflict("B", "3", "Three");
    Conflict("C", "1", "One");
    struct Case {
        std::string cb, mb, ce, me;
        std::vector<std::string> codes;
    };
    // Client and matter are compared as one key, client first. From A-6 to B-3, A-12 is in because
    // padding puts 12 after 6, and B with a blank matter is in because its client already lies
    // past A. With C and a blank matter as the end, C-1 sorts after the end and is left out.
    const std::vector<Case> cases = {
        {"", "", "ZZZZZZZ", "ZZZZZZZ",
         {"A- Whole", "A-5 Five", "A-12 Twelve", "B- Bclient", "B-3 Three", "C-1 One"}},
        // Matters in key order: 12 comes after 5.
        {"A", "5", "A", "ZZZZZZZ", {"A-5 Five", "A-12 Twelve"}},
        {"A", "6", "B", "3", {"A-12 Twelve", "B- Bclient", "B-3 Three"}},
        // Client-level entries lie in any range that holds their key.
        {"A", "", "C", "", {"A- Whole", "A-5 Five", "A-12 Twelve", "B- Bclient", "B-3 Three"}},
        {"B", "", "B", "ZZZZZZZ", {"B- Bclient", "B-3 Three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cb + "-" + c.mb + " to " + c.ce + "-" + c.me);
        TListSelection s;
        s.ClientBeg = c.cb;
        s.MatterBeg = c.mb;
        s.ClientEnd = c.ce;
        s.MatterEnd = c.me;
        EXPECT_EQ(Codes(s, false), c.codes);
        EXPECT_EQ(Codes(s, true), c.codes);
    }
}

TEST_F(ConflictListsTest, CaseFiltersAndMissingCases) {
    // The client's coordinating attorney, CC1, differs from that of case 1, CC2, so a filter on
    // either code shows which record was consulted.
    data->Clients({{{"Client Code", "A"}, {"Client Last Name", "Acme"}, {"CCA", "CC1"}}});
    data->Cases({{{"Client Code", "A"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Resp Atty 1", "RA1"},
                  {"Client Coord Atty", "CC2"}, {"Case Status 1", "C"}, {"Description Line 1", "Lease"}},
                 {{"Client Code", "A"}, {"Case Suffix", testsupport::Rj("2", 7)}, {"Case Status 1", "D"}},
                 {{"Client Code", "A"}, {"Case Suffix", testsupport::Rj("3", 7)}}});
    Conflict("A", "1", "One");
    Conflict("A", "2", "Two");
    Conflict("A", "3", "Three", "", "ADV");
    Conflict("A", "9", "Missing");
    TListSelection s;
    EXPECT_EQ(Codes(s).size(), 4u) << "no filter keeps the entry of a missing case";
    // The filter is a set of status letters: C takes matter 1 and D takes matter 2. Matter 3 has a
    // blank status and matter 9 has no case, so both drop out.
    s.Status1 = "CD";
    EXPECT_EQ(Codes(s), (std::vector<std::string>{"A-1 One", "A-2 Two"})) << "a blank status never matches";
    s.Status1.clear();
    s.RespAtty = "RA1";
    EXPECT_EQ(Codes(s), std::vector<std::string>{"A-1 One"});
    s.RespAtty.clear();
    // The printed list takes the case's coordinating attorney, the export the client's.
    s.CoordAtty = "CC2";
    EXPECT_EQ(Codes(s, false), std::vector<std::string>{"A-1 One"});
    EXPECT_TRUE(Codes(s, true).empty());
    s.CoordAtty = "CC1";
    // Matter 9 counts too: the export looks at the client's attorney, so a missing case does not
    // exclude the entry.
    EXPECT_EQ(Codes(s, true).size(), 4u);
    s.CoordAtty.clear();
    s.Relationship = "ADV";
    EXPECT_EQ(Codes(s), std::vector<std::string>{"A-3 Three"});
    // Entries come in key order, which makes index 3 the missing matter 9 and index 0 matter 1.
    const std::vector<conflict::TListEntry> e = conflict::SelectConflictEntries(*dm, TListSelection{}, false);
    EXPECT_EQ(e[3].CaseDescription, " - not in case file");
    EXPECT_EQ(e[0].ClientName, "Acme");
}

TEST_F(ConflictListsTest, ExportFieldsCannotInjectOthers) {
    // The values hold a quote, a comma, a pipe and a tab, so each output mode meets its own
    // delimiter inside the data.
    data->Clients({{{"Client Code", "A"}, {"Client Last Name", "O\"Neil|Tab\tCo"}, {"Client First Name", "Al"}}});
    Conflict("A", "1", "Smith \"Bud\"", "Ann|B", "AD\tV", "said \"no\", then | left\tearly");
    Conflict("A", "2", "Plain", "Bo");
    const std::vector<conflict::TListEntry> entries = conflict::SelectConflictEntries(*dm, TListSelection{}, true);
    ASSERT_EQ(entries.size(), 2u);
    const std::vector<std::string> expected = conflict::ExportFields(entries[0], conflict::loMatter);
    ASSERT_EQ(expected.size(), 10u);
    EXPECT_EQ(expected[2], "O\"Neil|Tab\tCo, Al");
    EXPECT_EQ(expected[7], "Smith \"Bud\", Ann|B");

    // Mode 1 quotes the fields, so reading the line back must give the values unchanged,
    // delimiters and quotes included.
    const std::vector<std::string> quoted = conflict::ExportLines(entries, conflict::loMatter, 1);
    ASSERT_EQ(quoted.size(), 2u);
    EXPECT_EQ(ReadCsvLine(quoted[0]), expected);
    EXPECT_EQ(ReadCsvLine(quoted[1]), conflict::ExportFields(entries[1], conflict::loMatter));

    // Modes 0 and 2 write no quotes; a delimiter within a value becomes a blank instead. In pipe
    // mode "Ann|B" turns into "Ann B", while tabs in the data stay.
    for (const auto& [mode, delimiter] : std::vector<std::pair<int, char>>{{0, '|'}, {2, '\t'}}) {
        SCOPED_TRACE(mode);
        const std::vector<std::string> fields = Split(conflict::ExportLines(entries, conflict::loMatter, mode)[0], delimiter);
        // This has to stop the test on a mismatch, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(fields.size(), expected.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string blanked = expected[i];
            std::replace(blanked.begin(), blanked.end(), delimiter, ' ');
            EXPECT_EQ(fields[i], blanked);
        }
    }
}

TEST_F(ConflictListsTest, DelimitedFileTakesTheHostDelimiter) {
    // No client or case record is set up for B, hence the two "not in" texts in the exported line.
    Conflict("B", "", "Gray", "Di", "W", "x");
    const std::string file = dataPath + "\\OUT\\LIST.TXT";
    fs::ForceDirectories(dataPath + "\\OUT");
    TListSelection s;
    s.SortBy = conflict::loLastName;
    ASSERT_TRUE(conflict::ConListDelimited(*dm, s, file));
    // Without a QuotePipe value the line is quoted and comma-separated. Sorting by last name puts
    // that name in front, giving eleven fields where the matter order has ten.
    EXPECT_EQ(*fs::ReadFileBytes(file),
              "\"Gray\",\"Gray, Di\",\"W\",\"B\",\"\",\"Not in client file\",\"- not in case file\",\"\",\"\",\"\",\"x\"\r\n");
    ASSERT_TRUE(WriteHostValue("QuotePipe", "Tab"));
    // The file now exists, so the second export asks before writing; the answer must be queued
    // before the call.
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(conflict::ConListDelimited(*dm, s, file));
    // Only the new line is found, so the file was replaced and not appended to.
    EXPECT_EQ(*fs::ReadFileBytes(file), "Gray\tGray, Di\tW\tB\t\tNot in client file\t- not in case file\t\t\t\tx\r\n");
    // One question across both exports shows that the first, which found no file, did not ask.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"The file '" + file + "' already exists. Do you wish to overwrite it?"});
}

}  // namespace
}  // namespace conflicttest
