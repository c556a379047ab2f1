/*
 * Runs the conflict check against small data files built for each test and compares the result
 * lines it leaves behind. A test inserts records, sets the options, names the search and lets the
 * fixture run the check, which cuts each line down to its hit part so that the tests can read
 * fields at fixed offsets. Questions and progress go to a scripted listener, so no test waits for
 * a user. Later tests cover the work file of additional names: it is posted or created first, then
 * loaded into a check by its count, and deleted at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "conflict/ConflictCheck.h"
#include "conflict/SearchNames.h"
#include "conflict/tests/ConflictKit.h"
#include "core/FileDates.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"

namespace conflicttest {
namespace {

using conflict::LeftIn;
using conflict::RightIn;
using conflict::TCheckOptions;
using testsupport::Rj;

// Stands in for the user during a check. Questions and messages are stored in the order they come,
// and a question is answered from the front of the list, so a test that sets no answers says No to
// everything.
struct Events : conflict::TCheckEvents {
    std::vector<std::string> asked, told;
    std::vector<bool> answers;  // for Confirm, in order; No when none is left
    int stopAtProgress = -1;    // the call of Progress that reports Stop
    int progressCalls = 0;
    // The count is compared before it goes up, so the first call is number 0. With stopAtProgress
    // at 0 the first call asks to stop; at the default of -1 no call matches and the search runs
    // through.
    bool Progress(int, int, int, int) override { return progressCalls++ == stopAtProgress; }
    bool Confirm(const std::string& text) override {
        asked.push_back(text);
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void Message(const std::string& text) override { told.push_back(text); }
};

class ConflictCheckTest : public ConflictTest {
protected:
    // Gives a date in the form the data files hold, so that expected lines can be joined from the
    // same conversion instead of a literal. A date that does not exist fails the test at the
    // encoding step.
    static std::string FileDate(int year, int month, int day) {
        rtl::TDateTime date;
        EXPECT_TRUE(rtl::TryEncodeDate(year, month, day, date));
        return DateToFileDate(date, true);
    }
    // The hit lines of a check, from their group digit on, as a set.
    std::multiset<std::string> Hits(const TCheckOptions& o, const std::string& name) {
        // The check lives only for this call. Tests that must alter the name table between
        // SetOneName and the run build their own check and pass it to Run instead.
        conflict::TConflictCheck check(*dm, o, events);
        check.SetOneName(name);
        return Run(check);
    }
    // Expects the run to succeed, so a test of a failing run has to call RunTheReport itself. The
    // result lines and name table are copied into the fixture because the check may be gone when
    // the test looks at them.
    std::multiset<std::string> Run(conflict::TConflictCheck& check) {
        EXPECT_TRUE(check.RunTheReport());
        lines = check.ConflictResultList;
        table = check.SearchNameTable;
        std::multiset<std::string> hits;
        // A heading carries "00" at offset 50 and is left out. A hit keeps what starts there: the
        // group digit at 0, the status at 1 and the data from 2. Offset n in a hit is therefore
        // column n + 51 of the line, so offset 32 is column 83. A line shorter than 50 characters
        // would make compare throw.
        for (const std::string& line : lines)
            if (line.compare(50, 2, "00") != 0) hits.insert(line.substr(50));
        return hits;
    }
    // The last names that the conflict pass found, in capitals.
    std::multiset<std::string> ConflictNames(const TCheckOptions& o, const std::string& name) {
        // A multiset keeps two entries of the same name apart, so a record that is lost or
        // reported twice shows up. The name is the 30 columns from 83.
        std::multiset<std::string> names;
        for (const std::string& h : Hits(o, name)) names.insert(rtl::Trim(h.substr(32, 30)));
        return names;
    }
    // Takes the area as a pointer to a member, so one helper can switch on whichever single pass a
    // test wants while the other options keep their defaults.
    static TCheckOptions Only(bool TCheckOptions::*area) {
        TCheckOptions o;
        o.*area = true;
        return o;
    }
    // The matter is right-justified to seven characters, as the data files hold it: "12" becomes
    // five blanks and "12". Expected keys in the tests are built with the same Rj, or they would
    // not compare equal.
    void Case(const std::string& client, const std::string& matter, const std::string& desc,
              const std::string& file = "Ycase.lf") {
        data->Insert(file, "YCASE", {{{"Client Code", client}, {"Case Suffix", Rj(matter, 7)}, {"Description Line 1", desc}}});
    }
    void Desc(const std::string& client, const std::string& matter, const std::string& num, const std::string& text,
              const std::string& file = "Cdesc.lf") {
        data->Insert(file, "CASEDESC",
                     {{{"ClientCode", client}, {"CaseSuffix", Rj(matter, 7)}, {"DescNum", num}, {"Descr", text}}});
    }

    Events events;
    // The full lines and the name table of the latest run, headings included; each call of Run
    // replaces them.
    std::vector<std::string> lines;
    std::vector<conflict::TSearchName> table;
};

// Smitz never matches, since it does not contain SMITH, and the second Smith proves that equal
// names are each reported. By default a name must begin with the search. BlankRight also demands
// that it end there, which drops Smithson; Embedded lets it begin anywhere, which adds Blacksmith;
// BlankLeft with Embedded takes Blacksmith away again.
TEST_F(ConflictCheckTest, PreciseConflictSearch) {
    for (const char* last : {"Smith", "Smithson", "Smitz", "Blacksmith", "Smith"}) Conflict("ABC", "1", last);
    const struct {
        bool right, embedded, left;
        std::multiset<std::string> found;
    } cases[] = {
        {false, false, false, {"SMITH", "SMITH", "SMITHSON"}},
        {true, false, false, {"SMITH", "SMITH"}},
        {false, true, false, {"SMITH", "SMITH", "SMITHSON", "BLACKSMITH"}},
        {false, true, true, {"SMITH", "SMITH", "SMITHSON"}},
    };
    for (const auto& c : cases) {
        TCheckOptions o = Only(&TCheckOptions::Conflict);
        o.BlankRight = c.right;
        o.BlankLeft = c.left;
        o.Embedded = c.embedded;
        EXPECT_EQ(ConflictNames(o, "smith"), c.found) << c.right << c.embedded << c.left;
    }
}

// Names are compared by their consonants, with Y dropped like a vowel: SMITH and SMYTHE both give
// SMTH. Schmidt gives SCHMDT and Smoot gives SMT, so neither holds SMTH, and allowing the match
// anywhere in the name adds nothing.
TEST_F(ConflictCheckTest, VowelLessConflictSearch) {
    for (const char* last : {"Smythe", "Schmidt", "Smith", "Smoot"}) Conflict("ABC", "1", last);
    TCheckOptions o = Only(&TCheckOptions::Conflict);
    o.VowelLess = true;
    EXPECT_EQ(ConflictNames(o, "SMITH"), (std::multiset<std::string>{"SMITH", "SMYTHE"}));
    o.Embedded = true;
    EXPECT_EQ(ConflictNames(o, "SMITH"), (std::multiset<std::string>{"SMITH", "SMYTHE"}));
}

// The letter rules of the screen are for the last name: a first name is matched alike
// whatever they say, so that no entry with a first name drops out of a check.
TEST_F(ConflictCheckTest, FirstNamesInTheConflictPass) {
    Conflict("ABC", "1", "Smith", "Johnny");
    Conflict("ABC", "1", "Smith", "Jane");
    Conflict("ABC", "1", "Smith", "");
    // Vowel-less: the record's consonants must hold the first consonant, J; precise:
    // the record's first name must begin with the search's.
    const std::multiset<std::string> consonants = {"Johnny", "Jane", ""}, beginning = {"Johnny", ""};
    // All eight combinations run, and the expected set depends on vowelLess alone. BlankLeft and
    // BlankRight must not change it.
    for (bool vowelLess : {false, true})
        for (bool left : {false, true})
            for (bool right : {false, true}) {
                SCOPED_TRACE(std::to_string(vowelLess) + std::to_string(left) + std::to_string(right));
                TCheckOptions o = Only(&TCheckOptions::Conflict);
                o.FirstNames = true;
                o.VowelLess = vowelLess;
                o.BlankLeft = left;
                o.BlankRight = right;
                conflict::TConflictCheck check(*dm, o, events);
                check.SetOneName("SMITH");
                // SetOneName is given only the last name, so the first name is put into the table
                // entry afterwards and before the run. Its small letters also show that "john"
                // matches "Johnny" whatever the case.
                check.SearchNameTable[0].FirstName = "john";
                std::multiset<std::string> firsts;
                for (const std::string& h : Run(check)) firsts.insert(rtl::Trim(h.substr(62, 20)));
                EXPECT_EQ(firsts, vowelLess ? consonants : beginning);
            }
}

// List mode leaves out the chosen client's own records.
TEST_F(ConflictCheckTest, OwnRecordsAreSkipped) {
    // ABC has two matters and XYZ has one, in the conflict file and the case file alike, so each
    // expected set shows which of the three was taken out as the chosen client's own.
    for (const char* m : {"1", "2"}) Conflict("ABC", m, "Smith");
    Conflict("XYZ", "1", "Smith");
    for (const char* m : {"1", "2"}) Case("ABC", m, "Smith estate");
    Case("XYZ", "1", "Smith estate");
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Smith"}}, {{"Client Code", "XYZ"}, {"Client Last Name", "Smith"}}});
    // A key is the client padded to seven characters followed by the matter right-justified to
    // seven, 14 in all, which is what a conflict or case hit holds from offset 2.
    const std::string abc1 = "ABC    " + Rj("1", 7), abc2 = "ABC    " + Rj("2", 7), xyz1 = "XYZ    " + Rj("1", 7);
    const struct {
        bool allMatters;
        std::string matter;
        std::multiset<std::string> conflicts, cases;
    } cases[] = {
        {false, "1", {abc2, xyz1}, {abc2, xyz1}},
        {true, "1", {xyz1}, {xyz1}},
        {false, "", {abc1, abc2, xyz1}, {abc1, abc2, xyz1}},
    };
    // With matter 1 chosen, only ABC's matter 1 is left out; AllMatters widens that to both of its
    // matters. With a blank matter and AllMatters off, neither matter is the chosen one, so all
    // three records stay. The client pass leaves out ABC in every case, as the whole client is its
    // own.
    for (const auto& c : cases) {
        TCheckOptions o;
        o.Conflict = o.Matter = o.Client = true;
        o.ListMode = true;
        o.OwnClient = "ABC";
        o.OwnMatter = c.matter;
        o.AllMatters = c.allMatters;
        conflict::TConflictCheck check(*dm, o, events);
        check.SetOneName("SMITH");
        // The owner is set in the name's own table entry as well as in the options, here in the
        // padded form of the records.
        check.SearchNameTable[0].Client = "ABC    ";
        check.SearchNameTable[0].Matter = Rj(c.matter, 7);
        std::multiset<std::string> conflicts, caseHits, clients;
        for (const std::string& h : Run(check)) {
            const std::string key = rtl::TrimRight(h.substr(2, 14));
            if (h[0] == '1') conflicts.insert(key);
            if (h[0] == '3') caseHits.insert(key);
            // Only the seven characters of the client code are taken, because a client line has no
            // matter after it.
            if (h[0] == '2') clients.insert(rtl::Trim(h.substr(2, 7)));
        }
        EXPECT_EQ(conflicts, c.conflicts) << c.matter << c.allMatters;
        EXPECT_EQ(caseHits, c.cases) << c.matter << c.allMatters;
        EXPECT_EQ(clients, std::multiset<std::string>{"XYZ"});
    }
}

// "and" holds in descriptions; the client file takes either word.
TEST_F(ConflictCheckTest, AndOrByArea) {
    Desc("ABC", "1", "02", "Jones and Smith");
    Desc("ABC", "1", "03", "Jones only");
    Desc("ABC", "1", "04", "Smith only");
    data->Clients({{{"Client Code", "J1"}, {"Client Last Name", "Jones"}}});
    for (bool orMode : {true, false}) {
        TCheckOptions o;
        o.Client = o.Matter = o.Conflict = true;
        o.TwoWords = true;
        o.OrMode = orMode;
        o.SecondWord = "smith";
        // This stands inside the loop, so the file holds one Smith in the first round and two in
        // the second. No entry is named Jones, so the expected counts of 1 and 2 are the hits of
        // the second word alone, and in both modes it is searched.
        Conflict("ZZZ", "", "Smith");
        std::multiset<std::string> descs;
        int clients = 0, conflicts = 0;
        // Three kinds of hit come from one run and are told apart by the group digit: 1 for the
        // conflict file, 2 for clients, 3 for matters and their descriptions. Client J1 holds
        // Jones but not Smith, yet counts once in either mode.
        for (const std::string& h : Hits(o, "JONES")) {
            if (h[0] == '3') descs.insert(rtl::Trim(h.substr(32, 50)));
            clients += h[0] == '2';
            conflicts += h[0] == '1';
        }
        const std::multiset<std::string> either = {"Jones and Smith", "Jones only", "Smith only"};
        const std::multiset<std::string> both = {"Jones and Smith"};
        EXPECT_EQ(descs, orMode ? either : both);
        EXPECT_EQ(clients, 1);
        // The conflict pass searches the second word as one more name.
        EXPECT_EQ(conflicts, orMode ? 1 : 2);
    }
}

// The word "trust" stands in one case and in one conflict entry, both of which match SMITH. The
// case is dropped and the conflict entry stays, so what remains is the conflict hit of matter 1
// and the case hit of matter 2.
TEST_F(ConflictCheckTest, ExclusionWordCancelsAHitOutsideTheConflictFile) {
    Case("ABC", "1", "Smith trust");
    Case("ABC", "2", "Smith");
    Conflict("ABC", "1", "Smith trust");
    TCheckOptions o;
    o.Matter = o.Conflict = true;
    o.ExclusionWord = "trust";
    std::multiset<std::string> kinds;
    // Joins the group digit to client and matter and passes over the status digit at offset 1,
    // which this test does not look at.
    for (const std::string& h : Hits(o, "SMITH")) kinds.insert(h.substr(0, 1) + rtl::TrimRight(h.substr(2, 14)));
    EXPECT_EQ(kinds, (std::multiset<std::string>{"1ABC    " + Rj("1", 7), "3ABC    " + Rj("2", 7)}));
}

TEST_F(ConflictCheckTest, FirstFiveHundredOfMoreNames) {
    conflict::TSearchNameFile work(*dm, data->TemplateFolder(), "01");
    std::vector<std::string> names;
    // Posts 501 names, one above the limit, from NAME000 to NAME500. The padding to three digits
    // matters: an unpadded NAME50 would match the beginning of Name500 and find client B, which
    // must stay unfound.
    for (int i = 0; i <= 500; ++i) names.push_back(rtl::Format("NAME%.3d", i));
    ASSERT_TRUE(work.PostAdditionalNames(names));
    ASSERT_EQ(work.SearchNameCount, 501);
    data->Clients({{{"Client Code", "A"}, {"Client Last Name", "Name499"}}, {{"Client Code", "B"}, {"Client Last Name", "Name500"}}});
    {
        conflict::TConflictCheck check(*dm, Only(&TCheckOptions::Client), events);
        // No answer is set yet, so the question gets No and the load reports failure.
        EXPECT_FALSE(check.LoadSearchNames(work.SearchNameCount));  // No
    }
    ASSERT_EQ(events.asked.size(), 1u);
    // Only the start of the question is compared; the text may run on after it.
    const std::string opening = "The maximum number of names to search for is 500.\rThere are 501 names in this search.";
    EXPECT_EQ(events.asked[0].substr(0, opening.size()), opening);
    // With Yes the load succeeds but keeps the first 500 names, so the last one is NAME499.
    // NAME500 is cut off, and of the two clients only A is found.
    events.answers = {true};
    TCheckOptions o = Only(&TCheckOptions::Client);
    o.ListMode = true;
    conflict::TConflictCheck check(*dm, o, events);
    ASSERT_TRUE(check.LoadSearchNames(work.SearchNameCount));
    ASSERT_EQ(check.SearchNameTable.size(), 500u);
    EXPECT_EQ(check.SearchNameTable.back().Name, "NAME499");
    // The consonant key loses the vowels but keeps the digits, so names that differ only in their
    // number have different keys.
    EXPECT_EQ(check.SearchNameTable.back().ConsKey, "NM499");
    const std::multiset<std::string> hits = Run(check);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(rtl::Trim(hits.begin()->substr(32 + 30, 40)), "Name499");
    work.DeleteSearchFile();
}

// Every result line is read by the report at fixed columns (1-based in the line).
TEST_F(ConflictCheckTest, ResultLineColumnsByArea) {
    // One record or more for each area, all holding Smith, so a single run yields every kind of
    // line. The second case differs from the first by its Alt Billing Format, and client C2 stands
    // in Clntsave.lf to give a client line with status 2.
    data->Clients({{{"Client Code", "C1"}, {"Client First Name", "Ann"}, {"Client Last Name", "Smith"},
                    {"City", "Springfield"}, {"CCA", "JD"}, {"Unassigned", "8"}}});
    data->Insert("Clntsave.lf", "YCLIENT", {{{"Client Code", "C2"}, {"Client Last Name", "Smith"}}});
    Case("C1", "12", "Smith estate");
    data->Insert("Ycase.lf", "YCASE", {{{"Client Code", "C1"}, {"Case Suffix", Rj("13", 7)}, {"Description Line 1", "Smith"},
                                        {"Alt Billing Format", "ABC"}}});
    Desc("C1", "12", "05", "for Smith");
    data->Insert("Caseaddr.lf", "CASEADDR", {{{"Client Code", "C1"}, {"Case Suffix", Rj("12", 7)}, {"Address Type", "S"},
                                               {"Name1", "Bob Smith"}, {"City", "Oz"}}});
    data->Employees({{{"Employee Code", "E1"}, {"Employee First Name", "Al"}, {"Employee Last Name", "Smith"}}});
    Conflict("C1", "12", "Smith", "Ann", "ADV", "a comment");
    TCheckOptions o;
    o.Conflict = o.Client = o.Matter = o.Addresses = o.Employee = true;
    // Lines keyed by group, status and the 30 columns from 53.
    std::map<std::string, std::string> byKind;
    // Puts 50 blanks back in front of each hit, so that the columns below are the ones the report
    // reads. Two hits with the same key would overwrite each other.
    for (const std::string& h : Hits(o, "SMITH"))
        byKind[h.substr(0, 2) + rtl::TrimRight(h.substr(2, 30))] = std::string(50, ' ') + h;
    // Takes a 1-based column and turns it into a 0-based offset: column 53 is offset 52.
    auto at = [](const std::string& line, int from, int length) { return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(length)); };
    // The lookup throws when no line has the key, so a missing or shifted line ends the test here.
    // The inactive mark with its blanks takes 12 columns after the client code, which moves the
    // matter from column 60 to column 72.
    const std::string& conflictLine = byKind.at("11C1      (inactive)      12");
    EXPECT_EQ(at(conflictLine, 53, 30), "C1      (inactive)      12    ");  // client 53-59, matter 72-78
    EXPECT_EQ(at(conflictLine, 83, 30), LeftIn("SMITH", 30));
    EXPECT_EQ(at(conflictLine, 113, 20), LeftIn("Ann", 20));
    EXPECT_EQ(at(conflictLine, 133, 5), "ADV  ");
    EXPECT_EQ(at(conflictLine, 138, 50), LeftIn("a comment", 50));
    const std::string& client = byKind.at("21C1      (Inactive)");
    EXPECT_EQ(at(client, 53, 19), "C1      (Inactive) ");
    EXPECT_EQ(at(client, 83, 30), LeftIn("Ann", 30));
    EXPECT_EQ(at(client, 113, 40), LeftIn("Smith", 40));
    EXPECT_EQ(at(client, 333, 30), LeftIn("Springfield", 30));
    EXPECT_EQ(at(client, 433, 5), "JD  1");
    EXPECT_EQ(at(byKind.at("22C2"), 53, 30), LeftIn("C2", 30));
    // One conflict entry, two clients, two cases, one further description, one address and one
    // employee make eight.
    EXPECT_EQ(byKind.size(), 8u);
    // The key ends in "A" and the description number: 01 for the case's own first line and 05 for
    // the CASEDESC record. A case line has three columns before its text, "ABC" from Alt Billing
    // Format or "###" when the case has none; the line of a further description starts its text at
    // 83 directly.
    EXPECT_EQ(at(byKind.at("31C1          12A01"), 83, 54), "###" + LeftIn("Smith estate", 50) + "1");
    EXPECT_EQ(at(byKind.at("31C1          13A01"), 83, 3), "ABC");
    EXPECT_EQ(at(byKind.at("31C1          12A05"), 83, 51), LeftIn("for Smith", 50) + "1");
    const std::string& addr = byKind.at("31C1          12S");
    EXPECT_EQ(at(addr, 83, 60), LeftIn("Bob Smith", 60));
    // Four fields of 60 start at column 83, so the city follows at 83 + 240 = 323.
    EXPECT_EQ(at(addr, 323, 30), LeftIn("Oz", 30));
    // The sum is 82 + 240 + 60 + 40 + 1 = 423. The length holds although most of the fields are
    // blank, so each is padded to its full width.
    EXPECT_EQ(addr.size(), 82u + 60 * 4 + 30 * 2 + 20 * 2 + 1);
    EXPECT_EQ(at(byKind.at("41E1"), 53, 38), LeftIn("E1", 30) + "SMITH,AL");
}

TEST_F(ConflictCheckTest, TransactionDescriptions) {
    auto tr = [&](const std::string& seq, const std::string& suffix, const std::string& text) {
        data->Insert("Trdesc.lf", "TRDESC", {{{"SequenceNumber", seq}, {"SequenceSuffix", suffix}, {"Description", text}}});
    };
    tr("00000001", "1", "Letter to");
    tr("00000001", "2", "Smith");  // the lines of one number are one text
    tr("00000002", "1", "Smith in range");
    tr("00000003", "1", "Smith after range");
    tr("00000004", "1", "Smith nowhere");
    // Numbers 1 to 3 each belong to a record in a different file: fees, history bills and bills.
    // Number 4 belongs to none.
    data->Fees({{{"Client Code", "C1"}, {"Case Suffix", Rj("1", 7)}, {"Type", "T"}, {"Transaction Date", "2005-12-31"},
                 {"Sub Type", "F"}, {"Employee Code", "E1"}, {"Sequence Number", "00000001"}}});
    data->HistoryBills({{{"Client Code", "C2"}, {"Case Suffix", Rj("2", 7)}, {"Type", "C"},
                         {"Transaction Date", "2005-01-01"}, {"Sequence Number", "00000002"}}});
    data->Bills({{{"Client Code", "C3"}, {"Case Suffix", Rj("3", 7)}, {"Type", "C"},
                  {"Transaction Date", "2006-01-01"}, {"Sequence Number", "00000003"}}});
    TCheckOptions o = Only(&TCheckOptions::TrDesc);
    std::set<std::string> all;
    for (const std::string& h : Hits(o, "SMITH")) all.insert(h);
    // Client (7), matter (7, left-aligned), type, file date, sub type, employee, number.
    const std::string dec31 = FileDate(2005, 12, 31), jan1 = FileDate(2005, 1, 1), next = FileDate(2006, 1, 1);
    // A description without an owner is still reported, with 14 question marks over client and
    // matter, "0" as its type and blanks up to the number. The owner is unknown, but the text did
    // match.
    std::set<std::string> expected = {"51C1     1      T" + dec31 + "FE1  00000001", "51C2     2      C" + jan1 + "     00000002",
                                      "51C3     3      C" + next + "     00000003", "51??????????????0           00000004"};
    EXPECT_EQ(all, expected);
    // Both ends of the range count: the records of 1 January and 31 December are found, that of
    // the next day is not. The description without an owner has no date to test and drops out as
    // well.
    o.DateRange = true;
    o.DateFrom = jan1;
    o.DateTo = dec31;
    all.clear();
    for (const std::string& h : Hits(o, "SMITH")) all.insert(h.substr(2, 7));
    EXPECT_EQ(all, (std::set<std::string>{"C1     ", "C2     "}));
}

TEST_F(ConflictCheckTest, CalendarItemsOfOneJoinAreTestedOnce) {
    auto cal = [&](const std::string& prefix, const std::string& suffix, const std::string& d1, const std::string& d2) {
        data->Insert("Cal.lf", "CALENDAR", {{{"Client", "C1"}, {"Case", Rj("1", 7)}, {"Date", "240101"}, {"Time", "0900"},
                                             {"JoinPrefix", prefix}, {"JoinSuffix", suffix}, {"ItemDesc1", d1},
                                             {"ItemDesc2", d2}}});
    };
    // Both J1 items hold Smith, but they share a join prefix and give one hit. J2 would match
    // JONES only if "Jon" and "es" were run together, so J3 is the single hit for that name.
    cal("J1", "1", "Meet Smith", "");
    cal("J1", "2", "Meet Smith", "");
    cal("J2", "1", "Meet Jon", "es");  // the lines do not run into one word
    cal("J3", "1", "Jones", "");
    TCheckOptions o = Only(&TCheckOptions::Calendar);
    EXPECT_EQ(Hits(o, "SMITH").size(), 1u);
    const std::multiset<std::string> jones = Hits(o, "JONES");
    ASSERT_EQ(jones.size(), 1u);
    // The 23 characters are the date (6), time (4), join prefix (8) and join suffix (5), starting
    // at column 83.
    EXPECT_EQ(jones.begin()->substr(32, 23), "2401010900" + LeftIn("J3", 8) + LeftIn("1", 5));
}

TEST_F(ConflictCheckTest, NarrativeCodesAreExpanded) {
    data->CodeTables({{{"type code", "N"}, {"transaction type", " "}, {"code", "ABC"}, {"Description", "meeting with Smith"}}});
    // No text here holds Smith itself; it comes only from the description of code ABC. That is why
    // the run without Expanded has to find nothing.
    Case("C1", "1", "+ABC today");
    data->Insert("Cal.lf", "CALENDAR", {{{"Client", "C1"}, {"Case", Rj("1", 7)}, {"JoinPrefix", "1"}, {"ItemDesc1", "Call +XYZ +ABC"}}});
    data->Insert("Cal.lf", "CALENDAR", {{{"Client", "C1"}, {"Case", Rj("1", 7)}, {"JoinPrefix", "2"}, {"ItemDesc1", "Call +ABC"}}});
    TCheckOptions o;
    o.Matter = o.Calendar = true;
    EXPECT_TRUE(Hits(o, "SMITH").empty());
    o.Expanded = true;
    // The case text is expanded before the test; a calendar item's codes are tried
    // in turn up to the first that is no code, so "+XYZ" hides the "+ABC" after it.
    std::multiset<std::string> groups;
    for (const std::string& h : Hits(o, "SMITH"))  // a calendar line with its join prefix
        groups.insert(h.substr(0, 1) + (h[0] == '6' ? rtl::Trim(h.substr(42, 8)) : ""));
    EXPECT_EQ(groups, (std::multiset<std::string>{"3", "62"}));
}

// The heading counts go with their names whatever the order of the sorted lines.
TEST_F(ConflictCheckTest, SummaryLinesCarryTheirName) {
    Conflict("C1", "1", "Smith", "Zed");
    Conflict("C1", "2", "Smith", "Zed");
    Conflict("C1", "3", "Smith", "Adam");
    TCheckOptions o = Only(&TCheckOptions::Conflict);
    o.FirstNames = true;
    conflict::TConflictCheck check(*dm, o, events);
    check.SetOneName("SMITH");
    // The copy is made after SetOneName has filled the first entry, so both names share the last
    // name and differ only in the first names set next.
    check.SearchNameTable.push_back(check.SearchNameTable[0]);
    check.SearchNameTable[0].FirstName = "Zed";  // the work file's order: Zed before Adam
    check.SearchNameTable[1].FirstName = "Adam";
    Run(check);
    std::vector<conflict::TSummary> summaries;
    for (const std::string& line : lines) {
        conflict::TSummary s;
        if (conflict::ParseSummaryLine(line, s)) {
            summaries.push_back(s);
            // Index counts from 1 in the order of the name table, not in the order of the sorted
            // lines, hence the subtraction. Adam's heading comes first yet points to the second
            // entry.
            EXPECT_EQ(rtl::Trim(line.substr(30, 20)), table[static_cast<std::size_t>(s.Index - 1)].FirstName);
        }
    }
    ASSERT_EQ(summaries.size(), 2u);
    // Adam sorts first and has one match; Zed has two.
    EXPECT_EQ(summaries[0].Index, 2);
    EXPECT_EQ(summaries[0].Matches, 1);
    EXPECT_EQ(summaries[1].Index, 1);
    EXPECT_EQ(summaries[1].Matches, 2);
    // The heading is the last name in 30 columns and the first name in 20, and then the "00" by
    // which Run tells it from a hit.
    EXPECT_EQ(lines[0].substr(0, 56), LeftIn("SMITH", 30) + LeftIn("Adam", 20) + "00002 ");
}

// The first progress call asks to stop and the user confirms, so the matching conflict entry and
// client are never reported. A stopped run still returns true, as Run expects; StopPoint shows
// that it was cut short.
TEST_F(ConflictCheckTest, StopEndsTheSearch) {
    Conflict("C1", "1", "Smith");
    data->Clients({{{"Client Code", "C1"}, {"Client Last Name", "Smith"}}});
    events.stopAtProgress = 0;
    events.answers = {true};
    TCheckOptions o;
    o.Conflict = o.Client = true;
    conflict::TConflictCheck check(*dm, o, events);
    check.SetOneName("SMITH");
    EXPECT_TRUE(Run(check).empty());
    EXPECT_EQ(check.StopPoint, 1);
    EXPECT_EQ(events.asked, std::vector<std::string>{"Do you want to stop the search?"});
}

TEST_F(ConflictCheckTest, MissingFileEndsTheRun) {
    // The removed file holds descriptions, while only the client pass is switched on: the files
    // are checked whatever areas were chosen. The text arrives through the message box, not
    // through the events, and RunTheReport is called directly because Run would fail on false.
    std::filesystem::remove(machine.HostPath(dataPath + "\\Cdesc.lf"));
    ui->PushAnswer(ui::mrOk);
    ui.AllowUnusedAnswers();
    conflict::TConflictCheck check(*dm, Only(&TCheckOptions::Client), events);
    check.SetOneName("SMITH");
    EXPECT_FALSE(check.RunTheReport());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"File " + dataPath + "\\Cdesc.lf is missing!."});
}

}  // namespace
}  // namespace conflicttest

namespace conflicttest {
namespace {

// An additional name takes the stored names' consonant key, punctuation and all, so
// that a vowel-less check finds the entry stored for the same name.
TEST_F(ConflictCheckTest, AdditionalNamesTakeTheStoredConsonantKey) {
    Conflict("ZZZ", "", "O'Brien");
    conflict::TSearchNameFile work(*dm, data->TemplateFolder(), "01");
    ASSERT_TRUE(work.PostAdditionalNames({"O'Brien"}));
    TCheckOptions o = Only(&TCheckOptions::Conflict);
    o.ListMode = true;
    o.VowelLess = true;
    conflict::TConflictCheck check(*dm, o, events);
    ASSERT_TRUE(check.LoadSearchNames(work.SearchNameCount));
    EXPECT_EQ(check.SearchNameTable.at(0).ConsKey, "'BRN");
    EXPECT_EQ(Run(check).size(), 1u);
    work.DeleteSearchFile();
    EXPECT_FALSE(std::filesystem::exists(machine.HostPath(work.Path())));
}

}  // namespace
}  // namespace conflicttest

namespace conflicttest {
namespace {

TEST_F(ConflictCheckTest, AdditionalNamesOfAClientAndMatter) {
    // Each text gives its first word, in capitals and without punctuation: "Smith & Wesson, Inc."
    // gives SMITH and "(Acme) holdings" gives ACME. A word already found is not added again, and
    // the description numbered 21 adds nothing. With the matter blank, only the client's name is
    // used.
    data->Clients({{{"Client Code", "SW"}, {"Client Last Name", "Smith & Wesson, Inc."}}});
    Case("SW", "1", "Smith estate");
    Desc("SW", "1", "02", "(Acme) holdings");
    Desc("SW", "1", "03", "Acme again");
    Desc("SW", "1", "21", "Beyond the lines");
    conflict::TSearchNameFile work(*dm, data->TemplateFolder(), "01");
    work.AddNamesClient = "SW";
    work.AddNamesMatter = "1";
    EXPECT_EQ(work.GetAddSearchNames(), (std::vector<std::string>{"SMITH", "ACME"}));
    work.AddNamesMatter = "";
    EXPECT_EQ(work.GetAddSearchNames(), std::vector<std::string>{"SMITH"});
}

// A leftover work file of this workstation: a recent one keeps its name and the clock
// gives another; an older one is deleted and its name used again.
TEST_F(ConflictCheckTest, WorkFileNames) {
    std::time_t now = std::time(nullptr);
    conflict::TSearchNameFile work(*dm, data->TemplateFolder(), "01");
    // The clock is a variable of the test, and Pause moves it on one second as well as counting.
    // The file name depends on the time, so a retry after a pause can come to a free name without
    // real waiting.
    work.Now = [&] { return now; };
    int pauses = 0;
    work.Pause = [&] { ++pauses, ++now; };
    ASSERT_TRUE(work.CreateCSFile());
    const std::string first = work.SearchFileName;
    EXPECT_EQ(first.substr(0, 2), "CS");
    EXPECT_EQ(first.substr(6), "01");
    // The table is closed but its file is left in the folder, which makes it the leftover that the
    // next call meets.
    dm->SearchNameTB.Close();
    ASSERT_TRUE(work.CreateCSFile());
    EXPECT_EQ(pauses, 1);
    EXPECT_NE(work.SearchFileName, first);
    dm->SearchNameTB.Close();
    // Puts the clock back to where it gave the first name, then dates that file 2 * 86400 seconds,
    // two days, earlier. The name is taken again without a pause, so the count stays at 1.
    now -= 1;
    ASSERT_TRUE(fs::SetFileAge(dataPath + "\\" + first, now - 2 * 86400));
    ASSERT_TRUE(work.CreateCSFile());
    EXPECT_EQ(work.SearchFileName, first);
    EXPECT_EQ(pauses, 1);
    work.DeleteSearchFile();
    EXPECT_FALSE(fs::FileExists(work.Path()));
}

}  // namespace
}  // namespace conflicttest
