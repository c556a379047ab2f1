/*
 * Runs the conflict check against small sets of records and compares the report it yields, down to
 * exact lines and page breaks, then tests what is made of those lines. Most fixture tests put
 * records in the data folder, run a TConflictCheck and hand it to a TConflictReport, whose Lines()
 * feed golden files, the PDF and text writers and the printing. The check has to run before its
 * report, since the report prints what the check found. Date and time are set as fixed texts, so
 * that goldens compare equal on any day. PDF output is read back through the pdftotext program,
 * which has to be installed where the tests run.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <thread>

#include "conflict/ConflictReport.h"
#include "conflict/SearchNames.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PageWriter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "tools/standin/Standin.h"

namespace conflicttest {
namespace {

using conflict::TCheckOptions;
using conflict::TPdfPiece;
using testsupport::Rj;

// The goldens are found through the source folder given at build time, so the working directory of
// the test run does not matter.
const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";

// Joins the fixture's data folder and dm with helpers that fill the folder, run one check and find
// the page breaks in its report. The tests depend on the exact records of Firm(): a record added
// there can change match counts, page breaks and goldens at once.
class ConflictReportTest : public ConflictTest {
protected:
    // A firm with Smiths in its conflict file, clients, cases and employees, and more
    // conflict entries than one page holds.
    void Firm() {
        // Gives code OPP its text. HitsOfOneMatterShareTheirHeading expects it behind the code, as
        // "Relationship code - OPP - Opposing party".
        data->Insert("Relat.lc", "RELAT", {{{"RelationCode", "OPP"}, {"Description", "Opposing party"}}});
        data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme Holdings"}, {"City", "Springfield"},
                        {"State Zip Country", "IL 62701"}},
                       {{"Client Code", "SM1"}, {"Client Last Name", "Smith"}, {"Client First Name", "Robert"},
                        {"Address Line 1", "12 Elm St"}, {"City", "Springfield"}, {"State Zip Country", "IL"},
                        {"Phone 1", "555-0100"}, {"CCA", "JD"}}});
        data->Cases({{{"Client Code", "ABC"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Acme v. Smith"},
                      {"Resp Atty 1", "JD"}, {"Case Status 1", "A"}}});
        data->CaseDescriptions({{{"ClientCode", "ABC"}, {"CaseSuffix", Rj("1", 7)}, {"DescNum", "02"},
                                 {"Descr", "Estate of the late Mr Smith"}}});
        // The first caption is printed before the case's first description line, which is how
        // "Acme v. Smith" becomes "Re: Acme v. Smith" in the expected matter line.
        data->UpdateFirst("Tsc.lc", "STCHAR1", {{"CaseDescCaption1", "Re:"}, {"CaseDescCaption2", "Note:"}});
        // Jane Smith is the one employee here. HeadingLineByMode searches employees alone and
        // counts on exactly one match, so a second Smith would break each of its headings.
        data->Employees({{{"Employee Code", "JS"}, {"Employee Last Name", "Smith"}, {"Employee First Name", "Jane"}}});
        Conflict("ABC", "1", "Smith", "John", "OPP");
        Conflict("ABC", "1", "Smith", "Jane", "", "Former spouse");
        // Has the searched name inside a longer one and no first name, so its line is expected as
        // plain "SMITHSON", without a comma.
        Conflict("ABC", "1", "Smithson");
        // Neither this client nor C01 to C24 below has a client record, so the report also has to
        // head entries whose client it cannot look up.
        Conflict("XYZ", "", "Smith");
        // Each of these entries has a client code of its own, C01 to C24, so they cannot share
        // headings and each takes several lines. That carries the report on to a second page at
        // page length 66 and at 88 alike; with fewer entries the tests that expect two titles
        // would fail.
        for (int i = 1; i <= 24; ++i) Conflict(rtl::Format("C%.2d", i), "7", "Smith", rtl::Format("Person %d", i));
    }
    // Covers four areas. Transaction descriptions and calendar items are left at their defaults;
    // the list check switches them on itself.
    static TCheckOptions AllAreas() {
        TCheckOptions o;
        o.Conflict = o.Client = o.Matter = o.Employee = true;
        return o;
    }
    // Checks one name and returns the printed lines. It uses EXPECT because the ASSERT macros
    // return without a value and cannot stand in a function that returns one; after a failure the
    // caller therefore still gets whatever lines there are. The check is handed on to the report
    // and has to stay alive while it prints.
    std::vector<std::string> Report(const TCheckOptions& o, const std::string& name, int pageLength) {
        conflict::TCheckEvents events;
        conflict::TConflictCheck check(*dm, o, events);
        check.SetOneName(name);
        EXPECT_TRUE(check.RunTheReport());
        conflict::TConflictReport report(*dm, check, o, pageLength);
        // Both texts are set before printing, as they would otherwise differ from run to run and
        // no golden could match.
        report.DateText = "12/27/2026";
        report.TimeText = "9:30:00 AM";
        EXPECT_TRUE(report.PrintTheReport());
        return report.Lines();
    }
    // Ends each line with a newline, the last one too, so the golden file has to end with one as
    // well.
    static std::string Text(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }
    // Returns the index of each line holding the report title, one per page. From the second page
    // on, the title is the first line of its page; the first page may have lines above its title,
    // so its start is index 0 and not the first value returned.
    static std::vector<std::size_t> PageTitles(const std::vector<std::string>& lines) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("Conflict of Interest") != std::string::npos) at.push_back(i);
        return at;
    }
};

TEST_F(ConflictReportTest, ReportAtPageLength66MatchesItsGolden) {
    Firm();
    const std::vector<std::string> lines = Report(AllAreas(), "smith", 66);
    // The golden covers the whole text; the index checks below then tell a shifted page break
    // apart from a changed word.
    testsupport::ExpectMatchesGolden(Text(lines), kGolden / "ConflictReport66.txt");
    // The first page is counted from its own six heading lines: the line written while
    // 63 are counted is followed by three empty lines, the next title and an empty line.
    const std::vector<std::size_t> titles = PageTitles(lines);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], 67u);
    for (std::size_t i = 64; i < 67; ++i) EXPECT_EQ(lines[i], "") << i;
    EXPECT_EQ(lines[68], "");
    EXPECT_NE(lines[63], "");
}

TEST_F(ConflictReportTest, ReportAtPageLength88MatchesItsGolden) {
    Firm();
    const std::vector<std::string> lines = Report(AllAreas(), "smith", 88);
    testsupport::ExpectMatchesGolden(Text(lines), kGolden / "ConflictReport88.txt");
    const std::vector<std::size_t> titles = PageTitles(lines);
    ASSERT_EQ(titles.size(), 2u);
    // One more than the page length, as with 66: the first page holds 89 lines, indexes 0 to 88.
    EXPECT_EQ(titles[1], 89u);
}

// Several hits in one matter: one client line and one matter line, then a name line each.
TEST_F(ConflictReportTest, HitsOfOneMatterShareTheirHeading) {
    Firm();
    TCheckOptions o;
    // Searching the conflict file alone keeps hits from the client and case files from naming ABC
    // again, so each heading can be counted as exactly one.
    o.Conflict = true;
    const std::vector<std::string> lines = Report(o, "smith", 66);
    const std::string client = std::string(9, ' ') + "-ABC     Acme Holdings";
    const std::string matter = std::string(10, ' ') + "1       Re: Acme v. Smith";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), client), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), matter), 1);
    const auto at = std::find(lines.begin(), lines.end(), client);
    ASSERT_NE(at, lines.end());
    // Seven lines make up the matter: one client line, one matter line, three names, and a detail
    // line each for Jane's comment and John's relationship. Jane comes before John although John
    // was entered first, so the order is not that of entry.
    const std::vector<std::string> block(at, at + 7);
    const std::string i5(18, ' ');
    EXPECT_EQ(block, (std::vector<std::string>{client, matter, i5 + "SMITH,Jane", i5 + "   Former spouse",
                                               i5 + "SMITH,John", i5 + "   Relationship code - OPP - Opposing party",
                                               i5 + "SMITHSON"}));
}

TEST_F(ConflictReportTest, HeadingLineByMode) {
    Firm();
    const std::string i2(10, ' ');
    struct Mode {
        const char* what;
        TCheckOptions o;
        std::string heading;
    };
    // Builds the options of one case: employees are switched on first, then the setter adds what
    // the case is about. As the area stays the same, the line after the heading is the same for
    // each case.
    auto mode = [](auto set) {
        TCheckOptions o;
        o.Employee = true;
        set(o);
        return o;
    };
    const Mode modes[] = {
        {"one word", mode([](TCheckOptions&) {}), i2 + "Conflicts checked for SMITH   1 match"},
        {"exclusion", mode([](TCheckOptions& o) { o.ExclusionWord = "jones"; }),
         i2 + "Conflicts checked for SMITH (excluding JONES)   1 match"},
        {"or", mode([](TCheckOptions& o) { o.TwoWords = true, o.OrMode = true, o.SecondWord = "jane"; }),
         i2 + "Conflicts checked for SMITH <OR> JANE   1 match"},
        {"and", mode([](TCheckOptions& o) { o.TwoWords = true, o.OrMode = false, o.SecondWord = "jane"; }),
         i2 + "Conflicts checked for SMITH <AND> JANE   1 match"},
        {"client and matter",
         mode([](TCheckOptions& o) { o.ListMode = true, o.OwnClient = "ABC ", o.OwnMatter = "   1"; }),
         i2 + "Conflicts checked for ABC-1  1 match for 1 name"},
        {"client only", mode([](TCheckOptions& o) { o.ListMode = true, o.OwnClient = "ABC"; }),
         i2 + "Conflicts checked for ABC  1 match for 1 name"},
        {"all matters", mode([](TCheckOptions& o) { o.ListMode = true, o.OwnClient = "ABC", o.AllMatters = true; }),
         i2 + "Conflicts checked for ALL CASES of ABC  1 match for 1 name"},
    };
    // Jane Smith satisfies every case with a single match. She contains both SMITH and JANE but
    // counts once under <OR>, and "jones" excludes nothing. In list mode the count also names how
    // many names were searched, and the padded "ABC " and "   1" have to come out as ABC-1.
    for (const Mode& m : modes) {
        const std::vector<std::string> lines = Report(m.o, "SMITH", 66);
        // Stops before lines[3] and lines[4] are read from a report that is too short.
        ASSERT_GT(lines.size(), 5u) << m.what;
        EXPECT_EQ(lines[3], m.heading) << m.what;
        EXPECT_EQ(lines[4], i2 + "Search in files: Employee") << m.what;
    }
}

TEST_F(ConflictReportTest, ANameWithoutHitsStillGetsItsHeadings) {
    Firm();
    TCheckOptions o = AllAreas();
    // Both sides together are reported in one phrase, "No alpha characters to left or right".
    // Addresses is not set here, which the same line has to mention too.
    o.BlankLeft = o.BlankRight = true;
    const std::vector<std::string> lines = Report(o, "Nobody", 66);
    // Eight lines are the page heading and the name's own heading, with no section for the areas
    // searched in vain. The count has to read "0 matches", where a single hit reads "1 match".
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], std::string(10, ' ') + "Conflicts checked for NOBODY   0 matches");
    EXPECT_EQ(lines[4], std::string(10, ' ') + "Search in files: Conflict,Client,Case,Employee");
    EXPECT_EQ(lines[5], std::string(10, ' ') +
                            "Precise match,No alpha characters to left or right,No client/case addresses");
    EXPECT_EQ(lines[7], "*** Search name *** NOBODY (0 matches)");
}

// A client marked "1" is inactive wherever the report names it: in its client line
// and in the headings of its conflict entry and of its case, which the check and the
// report look the client up for.
TEST_F(ConflictReportTest, AClientMarkedOneIsInactiveInEveryLineThatNamesIt) {
    // One client, one case and one conflict entry, each with Smith in it, make the three matches
    // of the heading looked for below.
    data->Clients({{{"Client Code", "OLD"}, {"Client Last Name", "Smith"}, {"Client First Name", "Ada"},
                    {"Unassigned", "1"}}});
    data->Cases({{{"Client Code", "OLD"}, {"Case Suffix", Rj("4", 7)}, {"Description Line 1", "Smith lease"}}});
    Conflict("OLD", "4", "Smith", "Ada");
    const std::vector<std::string> lines = Report(AllAreas(), "smith", 66);
    const auto at = std::find(lines.begin(), lines.end(), "*** Search name *** SMITH (3 matches)");
    ASSERT_NE(at, lines.end());
    const std::string i1(9, ' '), i2(10, ' '), i5(18, ' ');
    // Compares everything from the name heading to the end, so an extra line fails the test as
    // well. Employees are searched too but give no hit and hence no section. The mark differs by
    // place: "(inactive)" follows the name in headings, while "(Inactive)" precedes it in the
    // client's own line.
    EXPECT_EQ(std::vector<std::string>(at + 1, lines.end()),
              (std::vector<std::string>{"     Conflict file", i1 + "-OLD     Smith,Ada  (inactive)",
                                        i2 + "4        Smith lease", i5 + "SMITH,Ada", "     Client file",
                                        i1 + "- OLD     (Inactive) Smith,Ada", "     Case file",
                                        i1 + "-OLD Smith,Ada  (inactive)", i2 + "4       Smith lease"}));
}

// A check on a list of names over every area as the screen runs it: the names gathered
// from a client's entries into the work file, its own records left out, first names,
// narrative codes expanded, addresses, deleted clients and cases, transaction
// descriptions of fees, bills and history, and calendar items. The client and case of a
// hit are looked up once for the whole report, and a description's text comes with its
// hit: the report is the same to the byte.
TEST_F(ConflictReportTest, AListCheckOverEveryAreaMatchesItsGolden) {
    Firm();
    data->Insert("Relat.lc", "RELAT", {{{"RelationCode", "WIT"}, {"Description", "Witness"}}});
    // Case JO1-12 below names ALT as its Alt Billing Format. This row holds captions under that
    // name that differ from "Re:" and "Note:", so a mix-up of the two rows would show in the
    // golden.
    data->Insert("Tsc.lc", "STCHAR1", {{{"TableName", "ALT"}, {"TableNameSuffix", "1"}, {"CaseDescCaption1", "Matter:"},
                                        {"CaseDescCaption2", "Court:"}}});
    // The name Jones is in the code's description and not in the texts that use the code. "+TCW
    // regarding the lease" can therefore match Jones only after the code has been expanded.
    data->CodeTables({{{"type code", "N"}, {"transaction type", " "}, {"code", "TCW"},
                       {"Description", "Telephone conference with Jones"}}});
    data->Clients({{{"Client Code", "OWN"}, {"Client Last Name", "Owner"}},
                   {{"Client Code", "JO1"}, {"Client Last Name", "Jones"}, {"Client First Name", "Mary"},
                    {"Second Name Line", "Jones Family Trust"}, {"Address Line 1", "4 Oak Rd"}, {"Phone 2", "555-0199"}},
                   {{"Client Code", "OLD"}, {"Client Last Name", "Oldfield"}, {"Unassigned", "1"}}});
    // GON exists in this file and not among the live clients. The conflict entry and the history
    // bill for GON-3 below refer to it, so its name has to be looked up here.
    data->Insert("Clntsave.lf", "YCLIENT", {{{"Client Code", "GON"}, {"Client Last Name", "Smith"},
                                            {"City", "Dover"}}});
    // OWN-1, "Smith and Jones", holds both searched surnames but belongs to the client being
    // checked. As AllMatters is set, its appearance in the report would mean that own records were
    // not left out.
    data->Cases({{{"Client Code", "JO1"}, {"Case Suffix", Rj("12", 7)}, {"Description Line 1", "Jones v. Brown"},
                  {"Alt Billing Format", "ALT"}, {"Resp Atty 2", "MK"}, {"Case Status 2", "H"},
                  {"Date Opened", "450131"}, {"Date Closed", "460201"}},
                 {{"Client Code", "OWN"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Smith and Jones"}},
                 {{"Client Code", "OLD"}, {"Case Suffix", Rj("2", 7)}, {"Description Line 1", "Old matter"}}});
    // Combines two cases: a deleted matter whose description matches a searched name only through
    // the expansion of its code.
    data->Insert("Casesave.lf", "YCASE", {{{"Client Code", "GON"}, {"Case Suffix", Rj("3", 7)},
                                           {"Description Line 1", "+TCW about the sale"}}});
    // Description 02 contains a searched name and 03 does not.
    data->CaseDescriptions({{{"ClientCode", "JO1"}, {"CaseSuffix", Rj("12", 7)}, {"DescNum", "02"},
                             {"Descr", "Hearing before Judge Smith"}},
                            {{"ClientCode", "JO1"}, {"CaseSuffix", Rj("12", 7)}, {"DescNum", "03"},
                             {"Descr", "Second line"}}});
    // Peter Jones is found here through the Addresses option.
    data->Insert("Caseaddr.lf", "CASEADDR", {{{"Client Code", "JO1"}, {"Case Suffix", Rj("12", 7)},
                                             {"Address Type", "S"}, {"Name1", "Peter Jones"},
                                             {"AddressLine1", "9 Pine St"}, {"City", "Salem"},
                                             {"StateZipCountry", "OR"}, {"Phone1", "555-0142"}}});
    // A description may take several rows that share a sequence number and differ in suffix:
    // 00000012 has two, and its second is long enough to be wrapped when printed.
    const auto tr = [&](const std::string& seq, const std::string& suffix, const std::string& text) {
        data->Insert("Trdesc.lf", "TRDESC", {{{"SequenceNumber", seq}, {"SequenceSuffix", suffix}, {"Description", text}}});
    };
    tr("00000011", "1", "+TCW regarding the lease");
    tr("00000012", "1", "Letter to Mr Smith about the");
    tr("00000012", "2", "hearing, and a long second line that runs on past the ninety columns of a line");
    tr("00000013", "1", "Call with Smith");
    tr("00000014", "1", "Smith deposition");
    // No fee, history fee or history bill below has sequence number 00000015, so this description
    // matches Jones without a transaction to give it a client or case.
    tr("00000015", "1", "Draft for Jones, no transaction");
    // Transactions are tied to their descriptions by sequence number. 00000011 leads to JO1-12 and
    // 00000012 to ABC-1, so a hit in the text gets its client and case from here.
    data->Fees({{{"Client Code", "JO1"}, {"Case Suffix", Rj("12", 7)}, {"Type", "F"}, {"Transaction Date", "2025-03-04"},
                 {"Sub Type", " "}, {"Employee Code", "JS"}, {"Sequence Number", "00000011"}},
                {{"Client Code", "ABC"}, {"Case Suffix", Rj("1", 7)}, {"Type", "C"}, {"Transaction Date", "2025-03-05"},
                 {"Sub Type", "I"}, {"Employee Code", "JS"}, {"Sequence Number", "00000012"}}});
    // The history files hold the transactions for 00000013 and 00000014, whose client and case are
    // the inactive OLD-2 and the deleted GON-3. Looking in the current fees alone would leave both
    // without a transaction.
    data->HistoryFees({{{"Client Code", "OLD"}, {"Case Suffix", Rj("2", 7)}, {"Type", "T"},
                        {"Transaction Date", "2024-01-02"}, {"Sub Type", "C"}, {"Sequence Number", "00000013"}}});
    data->HistoryBills({{{"Client Code", "GON"}, {"Case Suffix", Rj("3", 7)}, {"Type", "P"},
                         {"Transaction Date", "2023-07-08"}, {"Sequence Number", "00000014"}}});
    // Has a searched name in two fields, Smith in the second description line and Jones as
    // OppAtty, while the first description line has none.
    data->Insert("Cal.lf", "CALENDAR", {{{"Client", "JO1"}, {"Case", Rj("12", 7)}, {"Date", "450302"}, {"Time", "0930"},
                                         {"Atty", "JS"}, {"JoinPrefix", "J1"}, {"JoinSuffix", "1"},
                                         {"ItemDesc1", "Deposition of"}, {"ItemDesc2", "Smith"},
                                         {"PlaceName", "Court house"}, {"OppAtty", "Jones"}}});
    // The three OWN entries are the source of the search names: one has no first name and one has
    // no matter. The entries after them belong to other clients and are there to be searched.
    Conflict("OWN", "1", "Smith", "John");
    Conflict("OWN", "1", "Jones", "");
    Conflict("OWN", "", "Smith", "Jane");
    Conflict("JO1", "12", "Jones", "Peter", "WIT", "Met at the hearing");
    Conflict("OLD", "2", "Jones", "Mary");
    Conflict("GON", "3", "Smithers");

    TCheckOptions o;
    o.ListMode = true;
    o.OwnClient = "OWN";
    o.AllMatters = true;
    o.Conflict = o.Client = o.Matter = o.Employee = o.TrDesc = o.Calendar = true;
    o.Addresses = o.Expanded = o.FirstNames = true;
    // A letter may not follow the name, so Smithson and Smithers do not count as Smith. The left
    // side is not restricted.
    o.BlankRight = true;
    // First with files the report reads whole, then with many more clients and cases
    // than it names, which it finds one by one.
    for (const bool padded : {false, true}) {
        SCOPED_TRACE(padded ? "finding each" : "reading the files whole");
        // The second pass adds to the records of the first. The padding contains no searched name,
        // so both passes have to give the same text and are compared with the same golden.
        if (padded) {
            testsupport::Rows clients, cases;
            for (int i = 0; i < 300; ++i) {
                clients.push_back({{"Client Code", rtl::Format("P%.3d", i)}, {"Client Last Name", "Padding"}});
                cases.push_back({{"Client Code", rtl::Format("P%.3d", i)}, {"Case Suffix", Rj("1", 7)},
                                 {"Description Line 1", "Padding"}});
            }
            data->Clients(clients);
            data->Cases(cases);
        }
        // The order matters: the work file is created, then filled from OWN's entries, and the
        // check loads as many names as were counted before it runs. The work file is deleted after
        // printing, so the next pass can create it anew under the same "T1".
        conflict::TSearchNameFile names(*dm, data->TemplateFolder(), "T1");
        ASSERT_TRUE(names.CreateCSFile());
        ASSERT_TRUE(names.GetSearchNamesFromConflict("OWN", "", true, true));
        conflict::TCheckEvents events;
        conflict::TConflictCheck check(*dm, o, events);
        ASSERT_TRUE(check.LoadSearchNames(names.SearchNameCount));
        ASSERT_TRUE(check.RunTheReport());
        conflict::TConflictReport report(*dm, check, o, 66);
        report.DateText = "12/27/2026";
        report.TimeText = "9:30:00 AM";
        ASSERT_TRUE(report.PrintTheReport());
        names.DeleteSearchFile();
        testsupport::ExpectMatchesGolden(Text(report.Lines()), kGolden / "ConflictReportList.txt");
        // The dm belongs to the fixture and outlives the check and the report, so its files are
        // closed here before the next pass adds records and runs a new check.
        dm->CloseConCkFiles();
    }
}

// The sub type decides between direct and indirect cost and between trust debit and credit. Type
// "0" stands for a description without a transaction, and an unknown or blank type gives " DEL",
// whose leading blank is part of the expected text.
TEST(ConflictReportText, TransactionTypeNames) {
    const struct {
        const char *type, *sub, *name;
    } cases[] = {{"F", " ", "Fee"},          {"C", " ", "Direct cost"},  {"C", "I", "Indirect cost"},
                 {"T", " ", "Trust debit"},  {"T", "C", "Trust credit"}, {"R", " ", "Retainer transfer"},
                 {"0", " ", "No transaction for this description"},      {"X", " ", " DEL"},
                 {" ", " ", " DEL"}};
    for (const auto& c : cases) EXPECT_EQ(conflict::TransactionTypeName(c.type, c.sub), c.name) << c.type << c.sub;
}

TEST(ConflictReportText, PrintExpDescWrapsAtNinety) {
    const std::string word = "abcdefghi ";  // ten characters
    std::string text;
    for (int i = 0; i < 12; ++i) text += word;
    // Index 2 puts the 12 characters of "Place name: " before the text. With seven words of ten
    // characters that makes 82; an eighth would reach 91 even without its blank, so it starts the
    // second line and five words go there. The 18 blanks of indent do not count towards the 90.
    const std::vector<std::string> lines = conflict::PrintExpDesc(rtl::TrimRight(text), 2);
    ASSERT_EQ(lines.size(), 2u);
    const std::string indent(18, ' ');
    // "Place name: " and eight words fit in 90 with the blank kept at the end.
    EXPECT_EQ(lines[0], indent + "Place name: " + word.substr(0) + word + word + word + word + word + word);
    EXPECT_EQ(lines[1].substr(0, 18), indent);
    // Without a blank the line is cut at 90; index 6 leaves the first line as it is.
    const std::vector<std::string> solid = conflict::PrintExpDesc(std::string(100, 'x'), 6);
    EXPECT_EQ(solid, (std::vector<std::string>{std::string(90, 'x'), indent + std::string(10, 'x')}));
}

// ---- PDF -----------------------------------------------------------------------------

TEST(ConflictReportPdf, SearchWordsAreRedFromTheFirstNameHeadingOn) {
    // The words are passed in lower case and found in any case, while the pieces keep the spelling
    // of the line. Joined again, the pieces of a line have to give that line unchanged.
    const std::vector<std::string> lines = {
        "Conflicts checked for SMITH <OR> JONES",  // before the first heading: never red
        "*** Search name *** SMITH <OR> JONES (3 matches)",
        "  Smith and smith",
        "  plain",
        "  smith, Jones and smith",
    };
    const auto pieces = conflict::PdfLinePieces(lines, {"smith", "jones"});
    // There is one list of pieces per report line, at the same index; the checks below rely on
    // that.
    ASSERT_EQ(pieces.size(), lines.size());
    EXPECT_EQ(pieces[0], (std::vector<TPdfPiece>{{lines[0], false}}));
    EXPECT_EQ(pieces[1], (std::vector<TPdfPiece>{{"*** Search name *** ", false},
                                                 {"SMITH", true},
                                                 {" <OR> ", false},
                                                 {"JONES", true},
                                                 {" (3 matches)", false}}));
    // With just one of the two words in the line, both of its occurrences are red, unlike the last
    // line, where both words occur.
    EXPECT_EQ(pieces[2], (std::vector<TPdfPiece>{{"  ", false}, {"Smith", true}, {" and ", false}, {"smith", true}}));
    EXPECT_EQ(pieces[3], (std::vector<TPdfPiece>{{"  plain", false}}));
    // Both words: each once, the later smith stays black.
    EXPECT_EQ(pieces[4], (std::vector<TPdfPiece>{
                             {"  ", false}, {"smith", true}, {", ", false}, {"Jones", true}, {" and smith", false}}));
}

// At page length 88 a page holds 89 lines: every one of them must land on the page.
TEST(ConflictReportPdf, LineHeightFitsTheLongestPage) {
    // The second title is pushed to index 89, so the first page has 89 lines and the second the
    // remaining 61 of 150. The longest page sets the height for the whole report.
    std::vector<std::string> lines(89, "x");
    lines[1] = "   Conflict of Interest   12/27/2026    Page 1";
    lines.push_back("   Conflict of Interest   12/27/2026    Page 2");
    lines.resize(150, "y");
    EXPECT_EQ(conflict::LongestPage(lines), 89);
    const double h = conflict::PdfLineHeight(lines, 297.0);
    // Leaves room for 90 lines, one more than the longest page has: the height is at most 297 / 90
    // = 3.3. The small addition allows for rounding.
    EXPECT_LE(h * 90, 297.0 + 1e-9);
    // A short report is not stretched to fill the page: the height stays at that of 66 lines, here
    // 297 / 66 = 4.5.
    EXPECT_DOUBLE_EQ(conflict::PdfLineHeight({"a"}, 297.0), 297.0 / 66);
}

// The report as a PDF, read back through pdftotext: one PDF page per report page, each
// holding that page's text.
TEST_F(ConflictReportTest, PdfHoldsEveryReportPage) {
    // Qt needs its application object before anything can be drawn with fonts, so this comes
    // before the first PDF.
    testsupport::QtApp();
    Firm();
    for (int pageLength : {66, 88}) {
        const std::vector<std::string> lines = Report(AllAreas(), "smith", pageLength);
        const std::string file = conflict::OwnPdfFileName();
        std::string error;
        ASSERT_TRUE(conflict::WriteReportPdf(lines, {"SMITH"}, 215.9, 279.4, file, error)) << error;
        QProcess p;
        p.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
        // Also fails when pdftotext could not be started, so a missing program shows up here and
        // not as an empty text further down.
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string text = p.readAllStandardOutput().toStdString();
        // pdftotext ends each page with a form feed. The split therefore leaves a blank piece
        // after the last page, which is dropped below so that it does not count as a page.
        std::vector<std::string> pages(1);
        for (char ch : text) {
            if (ch == '\f') pages.emplace_back();
            else pages.back() += ch;
        }
        if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
        const std::vector<std::size_t> titles = PageTitles(lines);
        ASSERT_EQ(pages.size(), titles.size()) << pageLength;
        // Every line's words stand on the PDF page of its report page, in order.
        for (std::size_t page = 0; page < titles.size(); ++page) {
            const std::size_t from = page == 0 ? 0 : titles[page];
            const std::size_t to = page + 1 < titles.size() ? titles[page + 1] : lines.size();
            std::size_t at = 0;
            for (std::size_t i = from; i < to; ++i) {
                const std::string words = rtl::Trim(lines[i]);
                // Empty lines have nothing to look for, and lines with "Page", such as the titles,
                // are passed over.
                if (words.empty() || words.find("Page") != std::string::npos) continue;
                // Comparing the first word is enough to place the line and does not depend on how
                // pdftotext spaces the words after it.
                const std::string first = words.substr(0, words.find(' '));
                const std::size_t found = pages[page].find(first, at);
                ASSERT_NE(found, std::string::npos)
                    << pageLength << " page " << page + 1 << " line " << i << ": " << words;
                // The next search starts at this word, which enforces the order of the lines. It
                // does not start behind it, so a following line with the same first word may match
                // the same place.
                at = found;
            }
        }
        fs::DeleteFile(file);
    }
}

// The PDF for showing goes to a folder of the user's own, not the shared data folder.
TEST_F(ConflictReportTest, ThePdfShownIsTheUsersOwn) {
    const std::string file = conflict::OwnPdfFileName();
    const std::filesystem::path host(file);
    // The file lies in a folder of its own directly below the run folder. That folder's permission
    // bits have to be exactly the owner's: a single right for group or others fails the next
    // check.
    EXPECT_EQ(host.parent_path().parent_path(), fs::RunFolder());
    EXPECT_EQ(std::filesystem::status(host.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Both sides are put in upper case, so a data path in different letter case would be noticed
    // too.
    EXPECT_EQ(rtl::AnsiUpperCase(file).find(rtl::AnsiUpperCase(dataPath)), std::string::npos);
}

TEST_F(ConflictReportTest, PlainAndRichTextHoldTheSameLines) {
    // The line collects what RTF has to escape: braces and the backslash are its own syntax, and
    // byte E9 lies outside ASCII. The empty second line checks that blank lines are kept.
    const std::vector<std::string> lines = {"     *** Search name *** O'BRIEN {x} \\ caf\xe9", ""};
    std::string error;
    const std::string plain = dataPath + "\\report.txt", rich = dataPath + "\\report.rtf";
    ASSERT_TRUE(conflict::SaveReportText(lines, plain, true, error)) << error;
    ASSERT_TRUE(conflict::SaveReportText(lines, rich, false, error)) << error;
    // Plain text keeps each byte as it is and ends each line with CR LF, so the empty last line
    // adds a second pair.
    EXPECT_EQ(fs::ReadFileBytes(plain).value_or(""), lines[0] + "\r\n\r\n");
    const std::string rtf = fs::ReadFileBytes(rich).value_or("");
    // rfind from position 0 tests that the file begins with this header. It declares code page
    // 1252, under which the escape \'E9 below is read as the original letter.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    EXPECT_NE(rtf.find("*** Search name *** O'BRIEN \\{x\\} \\\\ caf\\'E9\\par\r\n\\par\r\n}"), std::string::npos)
        << rtf;
}


// Both printings, onto PDF pages read back: the report's pages, or in the remote mode
// the printer's own pages each headed by its number.
TEST_F(ConflictReportTest, PrintedPages) {
    testsupport::QtApp();
    Firm();
    const std::vector<std::string> lines = Report(AllAreas(), "smith", 88);
    // Runs pdftotext and splits its output at the form feeds, dropping the blank piece after the
    // last page. It returns a value and so uses EXPECT; if pdftotext fails, the caller's page
    // count fails after it.
    auto pages = [](const std::string& file) {
        QProcess p;
        p.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
        EXPECT_TRUE(p.waitForFinished(60000));
        std::vector<std::string> out(1);
        for (char ch : p.readAllStandardOutput().toStdString()) {
            if (ch == '\f') out.emplace_back();
            else out.back() += ch;
        }
        if (out.back().find_first_not_of(" \n") == std::string::npos) out.pop_back();
        return out;
    };
    const std::string file = conflict::OwnPdfFileName();
    std::string error;
    ASSERT_TRUE(conflict::PrintReportLines(lines, print::PageTarget::Pdf(file), false, error)) << error;
    std::vector<std::string> printed = pages(file);
    // The printing has to keep the report's own page breaks, two pages at length 88, and not break
    // the lines anew.
    ASSERT_EQ(printed.size(), 2u);
    // The first page's last written line, near the end of its 89, is on it.
    EXPECT_NE(printed[0].find("-C24"), std::string::npos);
    EXPECT_NE(printed[1].find("Page 2"), std::string::npos);

    // These lines carry no titles, so page breaks and headings can come only from the printing
    // itself. The first page is expected without a title and the second with the title and its
    // number. How many lines fit on a page is left open, hence at least two pages.
    std::vector<std::string> many(130, "line");
    ASSERT_TRUE(conflict::PrintReportAsText(many, print::PageTarget::Pdf(file), false, error)) << error;
    printed = pages(file);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[0].find("Conflict of Interest"), std::string::npos);
    EXPECT_NE(printed[1].find("Conflict of Interest"), std::string::npos);
    EXPECT_NE(printed[1].find("Page 2"), std::string::npos);
    fs::DeleteFile(file);
}


// The page length of row 65; a file without it, or a length that leaves no page, gives 66.
TEST_F(ConflictReportTest, PageLengthOfTheWorkstationsRow) {
    // Row 12 stands before row 65 in the first case, so taking the first row of the file would
    // give 70 and not 88.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> rows;  // report number, page length
        int length;
    } cases[] = {
        {"row 65", {{"12", "70 "}, {"65", "88 "}}, 88},
        {"no row 65", {{"12", "70 "}}, 66},
        {"too short", {{"65", "3  "}}, 66},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a workstation id of its own, Q1 to Q3, and with it a print file of its
        // own, so no case reads the rows of another.
        const std::string wsid = rtl::Format("Q%d", ++n);
        std::vector<std::string> records;
        // The records are 97 bytes long, with the report number at offset 5 and the page length at
        // offset 32. The lengths are padded with blanks, so GetPlen has to cope with trailing
        // blanks.
        for (const auto& [report, length] : c.rows) records.push_back(RawRecord(97, {{5, report}, {32, length}}));
        CreateRawFile(dataPath + "\\Print" + wsid + ".lc", 97, records);
        EXPECT_EQ(conflict::GetPlen(dataPath, wsid), c.length) << c.what;
    }
}

// The PDF reader is started directly with the file as its one argument: no batch file,
// no shell between them.
TEST_F(ConflictReportTest, ThePdfReaderGetsTheFileAsOneArgument) {
    const std::filesystem::path folder = machine.ProgramFolder();
    // A small program in place of the real reader: it records how it was started and then ends
    // with exit code 0.
    ASSERT_TRUE(standin::Install(folder, "Reader", "exit 0"));
    win::Registry reg(win::RootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Adobe\\Acrobat\\Exe", true));
    ASSERT_TRUE(reg.WriteString("", (folder / "Reader").string()));
    // A shell would split this name at the blanks and act on the semicolon, the $( ) and the
    // ampersand. Arriving whole, it shows that no shell has read it.
    const std::string file = dataPath + "\\My report; $(rm -rf x) & more.pdf";
    EXPECT_EQ(conflict::PdfReaderProgram(), (folder / "Reader").string());
    ASSERT_TRUE(conflict::ShowPdf(file)) << testing::PrintToString(ui->Texts());
    std::vector<standin::Run> runs;
    // ShowPdf may return while the reader is still running, so its record is polled until it
    // contains the exit: 6000 tries of 10 ms, about a minute at most. If the reader does not
    // start, the count below fails.
    for (int i = 0; i < 6000; ++i) {
        runs = standin::ReadRecord(standin::RecordFile(folder, "Reader"));
        if (!runs.empty() && !runs[0].Events("exit").empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(runs.size(), 1u);
    // Two entries are the program itself and the file; a name broken at its blanks would give
    // more.
    ASSERT_EQ(runs[0].args.size(), 2u);
    // The file is named with a Windows style path, and the reader has to receive the matching path
    // of the host system, which it can open.
    EXPECT_EQ(runs[0].args[1], machine.HostPath(file).string());
    EXPECT_FALSE(fs::FileExists(dataPath + "\\temp" + Wsid.str() + ".bat"));
}

}  // namespace
}  // namespace conflicttest
