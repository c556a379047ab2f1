// Case Addresses as the report screen runs it: the report-data record written as for any
// report, then the run, its text file compared with the expected files in golden/, its
// selections, sorts and lists, its labels, its refusals, and the viewer for the screen.
#include "reports/CaseAddresses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/win/Registry.h"
#include "reports/ReportData.h"
#include "reports/RunReport.h"
#include "reports/tests/CaseAddrKit.h"
#include "testsupport/DataFolder.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using caseaddrkit::Address;
using reports::TAddress;
using testsupport::Rj;
using testsupport::Row;
using testsupport::Rows;
using Lines = std::vector<std::string>;
using Texts = std::vector<std::string>;

const stdfs::path kGolden = stdfs::path(QV_TEST_SOURCE_DIR) / "golden";
// Used as the default name in Output() and as the print file name in SetUp, so a test that prints
// elsewhere must pass its own name to Output().
const std::string kOutput = "CASEADDR.TXT";

Row Client(const std::string& code, const std::string& first, const std::string& last, const std::string& city = "",
           const std::string& stateZip = "", const std::string& cca = "") {
    return {{"Client Code", code}, {"Client First Name", first}, {"Client Last Name", last},
            {"City", city},        {"State Zip Country", stateZip}, {"CCA", cca}};
}

// The key fields are set after the caller's fields, so nothing in more can replace them. The
// suffix is right-aligned in seven columns, which makes byte order agree with numeric order: "
// 2" sorts before "     10".
Row Case(const std::string& client, const std::string& suffix, Row more = {}) {
    more["Client Code"] = client;
    more["Case Suffix"] = Rj(suffix, 7);
    return more;
}

// Fixture for a whole run without the report screen. SetUp fills params and destination with a run
// that selects everything into a text file; a test changes those two, calls Run(), and then reads
// the file, the scripted message boxes, and the cursor and closed records.
class CaseAddressesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        // The resets come before anything else is set, because the lines below store the paths,
        // the workstation and the date in the same globals.
        ResetGlobals();
        ResetPrintingChoices();
        rtl::ResetFormatSettings();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = machine.DataFolder();
        BtrDataPath = DataPath;
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        folder = machine.ProgramFolder();
        fs::SetProgramFolderForTest(folder);
        PgmPath = fs::ProgramFolder();
        // Run() builds its report-data record from this template in the program folder, so without
        // the copy the record could not be written.
        stdfs::copy_file(stdfs::path(testsupport::DataFolder::BuiltProgramFolder()) / "RepDat.clo",
                         folder / "RepDat.clo");
        ASSERT_TRUE(standin::Install(folder, "Lumaro", "exit 0"));
        Wsid = "AB";
        // The working date and the clock are set to different days, so a run that took one for the
        // other would give different results.
        SysDate = rtl::EncodeDate(2024, 12, 31);
        SysDateStr = DateToFileDate(SysDate, true);
        rtl::SetClockForTest(rtl::EncodeDate(2025, 1, 2) + rtl::EncodeTime(9, 5, 41, 0));
        params.report = 15;
        // Seven Zs sort after every client code and right-aligned suffix in the test data, so the
        // default range reaches to the last matter. Tests narrow it by setting the ends
        // themselves.
        params.clientEnd = "ZZZZZZZ";
        params.matterEnd = "ZZZZZZZ";
        params.clientAdd = params.subAdd = params.additAdd = params.hiddenAdd = true;
        destination.printDest = 100;
        destination.printFilePath = DataPath;
        destination.printFileName = kOutput;
        destination.printFullName = DataPath + "\\" + kOutput;
        destination.sizeCode = "R";
        destination.pageLen = "66";
    }
    void TearDown() override {
        // The files are finished with here, while the temporary folders still exist: TearDown runs
        // before the fixture's members are destroyed.
        FinalizeBtrFiles();
        rtl::SetClockForTest(std::nullopt);
        fs::SetProgramFolderForTest(std::nullopt);
        ResetPrintingChoices();
        ResetGlobals();
    }

    // The report-data record as the screen writes it, then the run on its argument.
    void Run() {
        // The choices go to two places: the globals, where Printing Choices would have left them,
        // and the record written below. Change destination before calling Run(), since a later
        // change reaches neither.
        PrintDest = destination.printDest;
        PrintFullName = destination.printFullName;
        PrintFileName = destination.printFileName;
        PrintFilePath = destination.printFilePath;
        PrintSizeCode = destination.sizeCode;
        PrintPageLen = destination.pageLen;
        // Each run within a test gets its own time name, T00X, then T01X and so on, so a second
        // run does not reuse the first one's report-data file.
        const std::string timeName = rtl::Format("T%.2dX", runs);
        ++runs;
        // A failed assertion returns from Run() before the report starts, but the calling test
        // goes on, so the checks after it may fail as a consequence.
        ASSERT_TRUE(reports::WriteReportDataFile(reports::ReportDataFileName(DataPath, timeName, "AB"),
                                                 PgmPath + "\\RepDat.clo", params, destination, DataPath,
                                                 "Case Addresses"));
        reports::TCaseAddressesScreen screen;
        // The callbacks record what the run asks of its screen: each hourglass change in order,
        // and the number of times it asks to be closed.
        screen.busyCursor = [this](bool busy) { cursor.push_back(busy); };
        screen.closeScreen = [this] { ++closed; };
        screen.showOnScreen = showOnScreen;
        reports::CaseAddresses(reports::ReportStem(SysDateStr, timeName, "AB", false), screen);
    }
    std::string Output(const std::string& name = kOutput) const {
        // A missing file gives a text that no report contains, so a comparison fails readably
        // instead of throwing. Tests that compare two outputs must first rule this text out, or
        // two missing files would count as equal.
        return fs::ReadFileBytes(DataPath + "\\" + name).value_or("<no file>");
    }
    bool OutputExists() const { return fs::FileExists(DataPath + "\\" + kOutput); }
    // The lines of the output without the margin and the line ends.
    Lines OutputLines() const {
        // Takes off the line end and the five-column margin. The min keeps substr within a line
        // shorter than the margin: a line of three characters becomes empty instead of throwing.
        Lines lines;
        std::istringstream in(Output());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line.substr(std::min<std::size_t>(5, line.size())));
        }
        return lines;
    }
    // The name lines of the addresses printed, trimmed, in order: who was printed.
    Lines Names() const {
        // A block starts with a line beginning "Client:", and the name stands on the next line
        // from column 29, after 9 blank columns and 20 for a phone. The loop stops one line early
        // so that there is a next line; that line must hold at least 29 characters, or substr
        // throws.
        Lines names;
        const Lines lines = OutputLines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].rfind("Client:", 0) == 0) names.push_back(rtl::Trim(lines[i + 1].substr(29)));
        return names;
    }
    // Removing a file that does not exist is no error, so a loop may call this before its first
    // run.
    void Remove(const std::string& name) { stdfs::remove(machine.HostPath(DataPath + "\\" + name)); }

    // Three clients, one without a record, and addresses of every kind.
    void Firm() {
        // The first name of BAKER has 26 characters, long enough to show the cut to 18. ADAMS has
        // two matters, which shows when a client's address is repeated, and DAVIS has a matter but
        // no client record.
        Row adams = Client("ADAMS", "Abigail", "Adams", "Boston", "MA 02108", "JS");
        adams["Second Name Line"] = "c/o Adams Holdings";
        adams["Address Line 1"] = "1 Beacon Street";
        adams["Address Line 2"] = "Suite 4";
        adams["Phone 1"] = "(617) 555-0101";
        adams["Phone 2"] = "(617) 555-0102";
        Row baker = Client("BAKER", "Bartholomew Benedict Bixby", "Baker");
        baker["Phone 1"] = "(212) 555-0201";
        baker["Phone 2"] = "(212) 555-0202";
        Row clark = Client("CLARK", "", "Clark & Co.");
        clark["Address Line 1"] = "9 Elm Row";
        data->Clients({adams, baker, clark});
        data->Cases({Case("ADAMS", "1", {{"Client Coord Atty", "MK"}}), Case("ADAMS", "2"), Case("BAKER", "10"),
                     Case("CLARK", "1"), Case("DAVIS", "1")});
        Row sub = {{"AddressLine1", "12 Harbor Way"}, {"City", "Salem"}, {"StateZipCountry", "MA 01970"},
                   {"Phone1", "(978) 555-0301"}, {"Phone2", "(978) 555-0302"}};
        // BAKER-10 and CLARK-1 have no record here, so those matters can print nothing but the
        // client's own address. ADAMS-1 has all three types, with two of type X.
        data->Insert("CaseAddr.lf", "CASEADDR",
                     {Address("ADAMS", "1", "S", "Adams Trust", sub),
                      Address("ADAMS", "1", "X", "First Extra", {{"Name2", "Attn: Legal"}, {"City", "Lowell"}}),
                      Address("ADAMS", "1", "X", "Second Extra", {{"StateZipCountry", "NH 03101"}}),
                      Address("ADAMS", "1", "Z", "Hidden Partner", {{"Phone2", "(603) 555-0401"}}),
                      Address("ADAMS", "2", "S", "Adams Estate", {{"City", "Quincy"}, {"StateZipCountry", "MA"}}),
                      Address("DAVIS", "1", "S", "Davis Substitute", {{"AddressLine2", "PO Box 7"}})});
    }

    // Declared before data so that it is destroyed after it: members go in reverse order, and the
    // data folder lies inside this machine.
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
    stdfs::path folder;
    reports::TReportParams params;
    reports::TDestination destination;
    std::vector<bool> cursor;
    TShowOnScreen showOnScreen;  // the screen's, when a test gives one
    int closed = 0;
    int runs = 0;
};

TEST_F(CaseAddressesTest, ARangeReportPrintsEveryKindOfAddressOfEachMatter) {
    Firm();
    // Short pages: a block that would start too near the foot starts page 2.
    destination.pageLen = "40";
    Run();
    testsupport::ExpectMatchesGolden(Output(), kGolden / "CaseAddrRange.txt");
    EXPECT_TRUE(ui->Shown().empty());
    // One pair: the hourglass goes on once and comes off once. A run that ended with true would
    // leave the user with a busy cursor.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(closed, 1);
    for (int slot : {reports::RdFileSlot, int(CaseAddrNum), int(YClientNum), int(YCaseNum), 206, 208})
        EXPECT_FALSE(IsFileOpen(slot)) << slot;
}

TEST_F(CaseAddressesTest, AClientsAddressIsPrintedOnceForConsecutiveMattersAndAgainAfterAnother) {
    Firm();
    // With the other three kinds off, Names() gives just the client addresses, so a repeated or
    // missing one shows directly in the list.
    params.subAdd = params.additAdd = params.hiddenAdd = false;
    // By suffix: ADAMS 1, CLARK 1, DAVIS 1, ADAMS 2, BAKER 10.
    params.sort = 'K';
    Run();
    // The short form of a name cuts the first name to 18 characters.
    EXPECT_EQ(Names(), (Lines{"Abigail Adams", "Clark & Co.", "Client Name not found", "Abigail Adams",
                              "Bartholomew Benedi Baker"}));
    // By client and matter the two ADAMS matters stand together and share one client address,
    // which gives four names. The sort by suffix put CLARK and DAVIS between them and gave five.
    params.sort = 'A';
    // The earlier file is deleted so that a second run that wrote nothing could not pass on the
    // first run's output.
    Remove(kOutput);
    Run();
    EXPECT_EQ(Names(), (Lines{"Abigail Adams", "Bartholomew Benedi Baker", "Clark & Co.", "Client Name not found"}));
}

// Calls the block builder directly, with no data files and no run, so each combination of empty
// fields can be checked line by line.
TEST_F(CaseAddressesTest, PhoneTwoIsPrintedOnceInEachBlockAndTheCityLineByItsRules) {
    struct Case {
        const char* what;
        TAddress address;
        Lines expected;  // after the heading and the name line
    };
    // The phone takes 20 columns, 14 characters and 6 blanks. Where there is no phone the same 20
    // columns stay blank, so with the 9 columns before them the text begins at column 29 either
    // way.
    const std::string phone = "(555) 010-0002      ";
    const std::string none(20, ' ');
    const std::string nine(9, ' '), indent(29, ' ');
    // Phone 2 goes on the first line after the name, whatever text that line carries, or on a line
    // of its own if there is none. Without an address line, a city needs a state to be printed;
    // with one, the city line appears even when empty. A comma is set only between a city and a
    // state, and an empty line ends each block.
    const Case cases[] = {
        {"everything", {"N", "Second  ", " One", "Two ", "Town", "ST 1 ", "", "(555) 010-0002"},
         {nine + phone + "Second", indent + "One", indent + "Two", indent + "Town, ST 1", ""}},
        {"nothing but phone 2", {"N", "", "", "", "", "", "", "(555) 010-0002"}, {nine + phone, ""}},
        {"nothing at all", {"N", "", "", "", "", "", "", ""}, {""}},
        {"city and state only", {"N", "", "", "", "Town", "ST", "", ""}, {nine + none + "Town, ST", ""}},
        {"a city alone is left out", {"N", "", "", "", "Town", "  ", "", ""}, {""}},
        {"a state alone with phone 2", {"N", "", "", "", "", "ST", "", "(555) 010-0002"}, {nine + phone + "ST", ""}},
        {"an address line and no city", {"N", "", "One", "", "", "", "", ""}, {nine + none + "One", indent, ""}},
        {"an address line and a city", {"N", "", "", "Two", "Town", "", "", ""}, {nine + none + "Two", indent + "Town", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines lines = reports::AddressBlockLines("HEAD", c.address);
        // Stops here when the block is too short, because the checks below index the second line
        // and build a range starting after it.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "HEAD");
        EXPECT_EQ(lines[1], nine + std::string(20, ' ') + "N");
        EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), c.expected);
    }
}

// Each matter has a substitute address named after it: the names printed are the matters
// selected, in the order of the sort.
class CaseAddressesSortTest : public CaseAddressesTest {
protected:
    void Matters() {
        // The last names run against the client codes, Zeller for ADAMS down to xavier for CLARK,
        // so a sort by name cannot pass by leaving the matters in code order.
        data->Clients({Client("ADAMS", "", "Zeller", "", "", "CCB"), Client("BAKER", "", "Young", "", "", "CCA"),
                       Client("CLARK", "", "xavier", "", "", "CCC")});
        // The attorney codes are shared between matters so that the second part of each two-part
        // key has to decide. RA1 is RA for ADAMS-10, CLARK-5 and EVANS-3; sort C then orders these
        // by client code, and sort D by last name, which reverses them.
        data->Cases({
            Case("ADAMS", "2", {{"Resp Atty 1", "RB"}, {"Resp Atty 2", "QB"}, {"Resp Atty 3", "PA"},
                                {"Client Coord Atty", "MC"}, {"Alternate ID", "ALT-3"}, {"Fee BCC", "A"},
                                {"Case Status 1", "O"}}),
            Case("ADAMS", "10", {{"Resp Atty 1", "RA"}, {"Resp Atty 2", "QB"}, {"Resp Atty 3", "PB"},
                                 {"Client Coord Atty", "MA"}, {"Alternate ID", "alt-1"}, {"Fee BCC", "B"},
                                 {"Case Status 1", "C"}}),
            Case("BAKER", "1", {{"Resp Atty 1", "RB"}, {"Resp Atty 2", "QA"}, {"Resp Atty 3", "PC"},
                                {"Client Coord Atty", "MB"}, {"Alternate ID", "ALT-2"}, {"Fee BCC", " "},
                                {"Case Status 1", "O"}}),
            Case("CLARK", "5", {{"Resp Atty 1", "RA"}, {"Resp Atty 2", "QC"}, {"Resp Atty 3", "PA"},
                                {"Client Coord Atty", "MA"}, {"Alternate ID", "ALT-4"}, {"Fee BCC", "C"},
                                {"Case Status 1", " "}}),
            // No client record: its last name sorts as "Not Found".
            Case("EVANS", "3", {{"Resp Atty 1", "RA"}, {"Resp Atty 2", "QA"}, {"Resp Atty 3", "PB"},
                                {"Client Coord Atty", "MB"}, {"Alternate ID", "ALT-0"}, {"Fee BCC", "A"},
                                {"Case Status 1", "C"}}),
        });
        Rows addresses;
        for (const auto& [client, suffix] : std::vector<std::pair<std::string, std::string>>{
                 {"ADAMS", "2"}, {"ADAMS", "10"}, {"BAKER", "1"}, {"CLARK", "5"}, {"EVANS", "3"}})
            addresses.push_back(Address(client, suffix, "S", client + "-" + suffix));
        data->Insert("CaseAddr.lf", "CASEADDR", addresses);
        // Leaves just the substitute addresses, one for each matter, so Names() reads as the list
        // of matters selected.
        params.clientAdd = params.additAdd = params.hiddenAdd = false;
    }
    // Deletes the last output, runs with the current params and returns the matters printed. A run
    // that selects nothing writes no file, and then the list comes back empty.
    Lines Selected() {
        Remove(kOutput);
        Run();
        return Names();
    }
};

TEST_F(CaseAddressesSortTest, EachSortLetterOrdersTheMattersByItsKey) {
    Matters();
    struct Case {
        char letter;
        const char* description;
        Lines order;
    };
    const Case cases[] = {
        {'A', "(A)  Client-Case Code", {"ADAMS-2", "ADAMS-10", "BAKER-1", "CLARK-5", "EVANS-3"}},
        // Letters fold: "xavier" between "Not Found" and "Young".
        {'B', "(B)  Client Last Name", {"EVANS-3", "CLARK-5", "BAKER-1", "ADAMS-2", "ADAMS-10"}},
        {'C', "(C)  RA1/Client-Case Code", {"ADAMS-10", "CLARK-5", "EVANS-3", "ADAMS-2", "BAKER-1"}},
        {'D', "(D)  RA1/Client Last Name", {"EVANS-3", "CLARK-5", "ADAMS-10", "BAKER-1", "ADAMS-2"}},
        {'E', "(E)  RA2/Client-Case Code", {"BAKER-1", "EVANS-3", "ADAMS-2", "ADAMS-10", "CLARK-5"}},
        {'F', "(F)  RA2/Client Last Name", {"EVANS-3", "BAKER-1", "ADAMS-2", "ADAMS-10", "CLARK-5"}},
        {'G', "(G)  RA3/Client-Case Code", {"ADAMS-2", "CLARK-5", "ADAMS-10", "EVANS-3", "BAKER-1"}},
        {'H', "(H)  RA3/Client Last Name", {"CLARK-5", "ADAMS-2", "EVANS-3", "ADAMS-10", "BAKER-1"}},
        {'I', "(I)  CCA/Client-Case Code", {"ADAMS-10", "CLARK-5", "BAKER-1", "EVANS-3", "ADAMS-2"}},
        // The client's CCA code; none for the missing client.
        {'J', "(J)  CCA/Client Last Name", {"EVANS-3", "BAKER-1", "ADAMS-2", "ADAMS-10", "CLARK-5"}},
        {'K', "(K)  Case Suffix", {"BAKER-1", "ADAMS-2", "EVANS-3", "CLARK-5", "ADAMS-10"}},
        {'L', "(L)  Case Alternate ID", {"EVANS-3", "ADAMS-10", "BAKER-1", "ADAMS-2", "CLARK-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        params.sort = c.letter;
        EXPECT_EQ(Selected(), c.order);
        const Lines lines = OutputLines();
        ASSERT_GT(lines.size(), 5u);
        // The label is padded to 31 columns and the description to 29, so the next choice starts
        // 60 columns after the margin. It says Yes because Matters() leaves substitute addresses
        // on.
        EXPECT_EQ(lines[5], rtl::Format("%-31s%-29s", "Sort Value", c.description) + "Substitute Addresses  Yes");
    }
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(CaseAddressesSortTest, TheRangeAndTheFiltersSelectTheMatters) {
    Matters();
    struct Case {
        const char* what;
        std::function<void(reports::TReportParams&)> set;
        Lines selected;
    };
    // Filters combine, and a matter must pass all that are set. In the last case CLARK-5 shares RA
    // and MA with ADAMS-10 but falls out on its blank status and its cycle C. The billing cycle
    // text is a set of one-letter codes, so "AB" means A or B.
    const Case cases[] = {
        // Suffixes are right-aligned: "      2" comes before "     10".
        {"a client-case range, as bytes",
         [](auto& p) { p.clientBeg = "ADAMS"; p.matterBeg = "10"; p.clientEnd = "BAKER"; p.matterEnd = "1"; },
         {"ADAMS-10", "BAKER-1"}},
        {"a range of one client",
         [](auto& p) { p.clientBeg = "ADAMS"; p.matterBeg = ""; p.clientEnd = "ADAMS"; p.matterEnd = "ZZZZZZZ"; },
         {"ADAMS-2", "ADAMS-10"}},
        {"RA1", [](auto& p) { p.ra1 = "RA"; }, {"ADAMS-10", "CLARK-5", "EVANS-3"}},
        {"CCA", [](auto& p) { p.cca = "MB"; }, {"BAKER-1", "EVANS-3"}},
        {"status codes: a blank status never matches", [](auto& p) { p.status = "O"; }, {"ADAMS-2", "BAKER-1"}},
        {"billing cycles included: a blank one is left out", [](auto& p) { p.bcc = "AB"; },
         {"ADAMS-2", "ADAMS-10", "EVANS-3"}},
        {"billing cycles excluded: a blank one is kept", [](auto& p) { p.bcc = "AB"; p.bccExclude = true; },
         {"BAKER-1", "CLARK-5"}},
        {"every filter at once", [](auto& p) { p.ra1 = "RA"; p.cca = "MA"; p.status = "C"; p.bcc = "B"; }, {"ADAMS-10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same params and puts them back, otherwise its filters would
        // add to those of the next case.
        const reports::TReportParams kept = params;
        c.set(params);
        EXPECT_EQ(Selected(), c.selected);
        params = kept;
    }
}

TEST_F(CaseAddressesSortTest, NoMatterSelectedSaysSoAndOpensNoOutput) {
    Matters();
    params.ra1 = "NONE";
    Run();
    EXPECT_EQ(ui->Texts(), (Texts{"This report did not produce any data. Check your parameters and try again."}));
    EXPECT_EQ(ui->Shown()[0].type, ui::mtInformation);
    EXPECT_FALSE(OutputExists());
    // A run that finds nothing still closes the screen, unlike the refusal for a missing case
    // address file, where the screen stays open.
    EXPECT_EQ(closed, 1);
}

// ---- Lists ---------------------------------------------------------------------------------

class CaseAddressesListTest : public CaseAddressesSortTest {
protected:
    // Makes a list file from the template, one row per entry, and switches params to it. An entry
    // must have the layout its kind needs: seven columns of client and seven of suffix for .LIC, a
    // right-aligned suffix for .LIS, an alternate ID for .LIA. A later call replaces the list
    // chosen before.
    void List(const std::string& name, const Texts& entries) {
        data->CopyTemplate("RptList.clo", name);
        Rows rows;
        for (const std::string& e : entries) rows.push_back({{"ListType", e}});
        data->Insert(name, "RPTLIST", rows);
        params.listMode = true;
        params.listName = name;
    }
};

// The order of the list decides, not a sort: BAKER is printed before ADAMS. The plus entry expands
// to that client's matters in suffix order, 2 and then 10, and ADAMS-10 also prints its X and Z
// records.
TEST_F(CaseAddressesListTest, AClientMatterListWithAPlusListsEveryMatterOfThatClient) {
    Matters();
    data->Insert("CaseAddr.lf", "CASEADDR",
                 {Address("ADAMS", "10", "X", "Adams extra"), Address("ADAMS", "10", "Z", "Adams hidden")});
    // Mixed case: the record holds the name as typed, the run upper-cases it.
    List("Clients.lic", {"BAKER  " + Rj("1", 7), "ADAMS  " + Rj("+", 7), "NOBODY " + Rj("9", 7)});
    params.subAdd = params.clientAdd = false;  // a list prints every kind whatever the screen held
    Run();
    testsupport::ExpectMatchesGolden(Output(), kGolden / "CaseAddrList.txt");
    // An entry of a matter that does not exist still prints its client's address.
    EXPECT_EQ(Names(), (Lines{"Young", "BAKER-1", "Zeller", "ADAMS-2", "ADAMS-10", "Adams extra", "Adams hidden",
                              "Client Name not found"}));
}

TEST_F(CaseAddressesListTest, SuffixAndAlternateIdListsFindTheirMattersAndSkipTheRest) {
    Matters();
    // Has no effect on a list, as the expected names show: the clients' own addresses, xavier and
    // Young, are printed all the same.
    params.clientAdd = false;
    List("SUFFIXES.LIS", {Rj("5", 7), Rj("77", 7), Rj("1", 7)});
    Run();
    EXPECT_EQ(Names(), (Lines{"xavier", "CLARK-5", "Young", "BAKER-1"}));
    const Lines lines = OutputLines();
    ASSERT_GT(lines.size(), 6u);
    // The heading shows the list's name without its folder and extension.
    EXPECT_EQ(lines[5], "List: SUFFIXES");
    EXPECT_EQ(lines[6], "Case Suffix");
    // The members stand in seven columns each with seven blanks between them. Suffix 77, which has
    // no matter, is missing from this line as well as from the addresses.
    EXPECT_EQ(lines[7], Rj("5", 7) + std::string(7, ' ') + Rj("1", 7));

    Remove(kOutput);
    // ALT-4 belongs to CLARK-5 and alt-1 to ADAMS-10; no matter has ALT-9, and it is passed over
    // without a message.
    List("ALTIDS.LIA", {"ALT-4", "alt-1", "ALT-9"});
    Run();
    EXPECT_EQ(Names(), (Lines{"xavier", "CLARK-5", "Zeller", "ADAMS-10"}));
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(CaseAddressesListTest, AnEmptyListSaysThereIsNothingToDo) {
    Matters();
    // The template is copied without adding rows, which gives a list file that opens normally but
    // has no members.
    data->CopyTemplate("RptList.clo", "EMPTY.LIC");
    params.listMode = true;
    params.listName = "EMPTY.LIC";
    Run();
    EXPECT_EQ(ui->Texts(), (Texts{"The list " + DataPath + "\\EMPTY.LIC does not contain any members.\r\rNothing to do!"}));
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(closed, 1);
    // The list has been opened by the time it is found empty, so this early end must close it too.
    EXPECT_FALSE(IsFileOpen(208));
}

// ---- Labels --------------------------------------------------------------------------------

class CaseAddressesLabelTest : public CaseAddressesTest {
protected:
    // The base SetUp has to run first, since Firm() writes through the data folder it creates.
    // Turning reports off makes the run print labels.
    void SetUp() override {
        CaseAddressesTest::SetUp();
        Firm();
        params.reports = false;
    }
    void Tabs(const char* t1, const char* t2, const char* t3) {
        data->SystemOptions({{"LabelTab1", t1}, {"LabelTab2", t2}, {"LabelTab3", t3}});
    }
};

TEST_F(CaseAddressesLabelTest, LabelsFillRowsOfTheColumnsTheTabStopsGive) {
    struct Case {
        const char* t1;
        const char* t2;
        const char* t3;
        const char* golden;
    };
    // Ten labels: three full rows of three and one label in a last row; three rows of two
    // ... ; one to a row at 120.
    const Case cases[] = {
        {"1", "41", "81", "CaseAddrLabels3.txt"},
        {"1", "41", "0", "CaseAddrLabels2.txt"},
        {"1", "0", "0", "CaseAddrLabels1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Tabs(c.t1, c.t2, c.t3);
        Remove(kOutput);
        Run();
        testsupport::ExpectMatchesGolden(Output(), kGolden / c.golden);
    }
    EXPECT_TRUE(ui->Shown().empty());
}

// The range ends at ADAMS-1, the first matter, and hidden and client addresses are off. That
// leaves its substitute and three extras, counting the one inserted here: one full row of three
// and one label over.
TEST_F(CaseAddressesLabelTest, FourLabelsInThreeColumnsLeaveTheFourthForAPartialRow) {
    Tabs("1", "41", "81");
    params.clientAdd = false;
    params.hiddenAdd = false;
    params.clientEnd = "ADAMS";
    params.matterEnd = "1";
    data->Insert("CaseAddr.lf", "CASEADDR", {Address("ADAMS", "1", "X", "Third Extra")});
    Run();
    const Lines lines = OutputLines();
    // Two rows of labels at six lines each. The second row keeps its full height and width
    // although it holds a single label.
    ASSERT_EQ(lines.size(), 12u);
    // Tabs 41 columns apart from 1 give 41 - 1 - 2 = 38 columns to a label, so a line of three is
    // 114 wide.
    EXPECT_EQ(lines[0], rtl::Format("%-38s%-38s%-38s", "Adams Trust", "First Extra", "Second Extra"));
    EXPECT_EQ(lines[6], rtl::Format("%-38s%-38s%-38s", "Third Extra", "", ""));
    // A label without city and state keeps no lone comma.
    EXPECT_EQ(lines[7], std::string(114, ' '));
    EXPECT_EQ(lines[11], "");
}

TEST_F(CaseAddressesLabelTest, TabStopsThatGiveNoWidthFallBackToOneColumn) {
    Tabs("1", "0", "0");
    Run();
    const std::string oneColumn = Output();
    // Without this check the comparisons below would also hold if neither run had written a file.
    ASSERT_NE(oneColumn, "<no file>");
    // A third tab beside a second of 0, tabs out of order, or two on one column.
    for (const auto& [t1, t2, t3] : {std::tuple{"1", "0", "81"}, std::tuple{"41", "1", "81"},
                                     std::tuple{"1", "41", "41"}, std::tuple{"41", "42", "0"}}) {
        SCOPED_TRACE(std::string(t1) + "/" + t2 + "/" + t3);
        Tabs(t1, t2, t3);
        Remove(kOutput);
        Run();
        EXPECT_EQ(Output(), oneColumn);
    }
    EXPECT_TRUE(ui->Shown().empty());
}

// The width is the smaller gap between neighbouring tabs less two columns. Tabs 1 and 4 give 4 - 1
// - 2 = 1, still two columns; tabs 1 and 3 give 0, so the layout falls back to one column of 120.
// A tab of 0 means no column there, and a third tab does not count without a second.
TEST(CaseAddressLabelLayout, TheColumnsAndTheirWidthFromTheTabStops) {
    struct Case {
        int t1, t2, t3, columns, width;
    };
    const Case cases[] = {
        {1, 41, 81, 3, 38}, {1, 41, 0, 2, 38}, {1, 0, 0, 1, 120}, {1, 62, 123, 3, 59},
        {1, 41, 61, 3, 18},  // the narrower of the two gaps
        {1, 0, 81, 1, 120},  {41, 1, 81, 1, 120}, {1, 41, 41, 1, 120}, {1, 3, 0, 1, 120}, {1, 4, 0, 2, 1},
        {1, 2, 0, 1, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t1) + "/" + std::to_string(c.t2) + "/" + std::to_string(c.t3));
        const reports::TLabelLayout layout = reports::LabelLayoutOf(c.t1, c.t2, c.t3);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.width, c.width);
    }
}

// ---- Refusals and the screen -----------------------------------------------------------------

TEST_F(CaseAddressesTest, WithoutTheCaseAddressFileTheRunSaysSoAndTheScreenStays) {
    Firm();
    // The data files are released before the case address file is deleted, so the run has to open
    // it anew and meets its absence.
    FinalizeBtrFiles();
    Remove("CaseAddr.lf");
    Run();
    EXPECT_EQ(ui->Texts(), (Texts{"Unable to open the case address file. You will not be able to execute this "
                                  "function at this time.\r\rPlease contact Tamsel, Inc. for assistance."}));
    EXPECT_FALSE(OutputExists());
    EXPECT_EQ(closed, 0);
    // The refusal comes before the hourglass is ever turned on, so there is nothing to undo and
    // the user can go on working in the screen.
    EXPECT_TRUE(cursor.empty());
    EXPECT_FALSE(IsFileOpen(reports::RdFileSlot));
}

TEST_F(CaseAddressesTest, AnOutputFileThatCannotBeMadeEndsTheRun) {
    Firm();
    // The folder does not exist, so creating the file fails. Path and full name are changed
    // together because Run() passes both on.
    destination.printFilePath = "C:\\NOFOLDER";
    destination.printFullName = "C:\\NOFOLDER\\" + kOutput;
    Run();
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0].rfind("Quorvant was unable to access the file C:\\NOFOLDER\\CASEADDR.TXT.", 0), 0u);
    // By now the matters have been selected and the run is under way, so the failure ends it like
    // any other: the screen closes and the case address file is released.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IsFileOpen(CaseAddrNum));
}

// Goes through RunSingleReport instead of Run(), so the report-data record and the stem passed to
// the callback come from the real start of a report.
TEST_F(CaseAddressesTest, ReportFifteenToTheScreenWritesItsFileAndStartsTheViewerOnIt) {
    Firm();
    reports::TRunContext c;
    c.params = params;
    // Answers for Printing Choices by setting the globals it would leave. ScreenFullName as the
    // full name marks the output as meant for the screen.
    c.askPrinterInfo = [](int, int) {
        PrintDest = 100;
        PrintToScreen = 1;
        PrintFullName = ScreenFullName;
        PrintFilePath = DataPath;
        PrintSizeCode = "R";
        PrintPageLen = "66";
    };
    c.tickCount = [] { return std::int64_t{1679615}; };
    c.runCaseAddresses = [this](const std::string& stem) {
        // showOnScreen is left empty here, and with no one to hand the report to, the run starts
        // the viewer itself.
        reports::TCaseAddressesScreen screen;
        screen.closeScreen = [this] { ++closed; };
        reports::CaseAddresses(stem, screen);
    };
    ASSERT_TRUE(reports::RunSingleReport(c));
    const std::vector<standin::Run> started = caseaddrkit::ViewerRuns(folder);
    ASSERT_EQ(started.size(), 1u);
    const Texts args(started[0].args.begin() + 1, started[0].args.end());
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], DataPath + "\\");
    EXPECT_EQ(args[2], "10");
    EXPECT_EQ(args[3], "W");
    // The file the viewer is given holds the report; its name is the print file's and the WSID.
    EXPECT_EQ(args[1], std::string(PrintFileName).substr(0, 8) + ".AB");
    EXPECT_NE(Output(args[1]).find("Case Addresses Report"), std::string::npos);
    EXPECT_NE(Output(args[1]).find("Adams Trust"), std::string::npos);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ui->Shown().empty());
}

// The report screen takes the report for the screen: it shows it (the viewer, or the View
// File form when the viewer cannot start), so the run starts nothing itself.
TEST_F(CaseAddressesTest, ToTheScreenTheReportIsHandedToTheScreenToShow) {
    Firm();
    destination.printFullName = ScreenFullName;
    // The name joins CA, the time name T00X and the workstation AB. T00X is what Run() uses for
    // the first run of a test, so this test must not run anything earlier.
    destination.printFileName = "CAT00XAB";
    std::vector<TScreenReport> handed;
    // Keeps the report instead of showing it, so the file, program and arguments the screen would
    // receive can be checked.
    showOnScreen = [&handed](const TScreenReport& report) { handed.push_back(report); };
    Run();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].file, DataPath + "\\CAT00XAB.AB");
    EXPECT_EQ(handed[0].program, PgmPath + "\\Lumaro");
    EXPECT_EQ(handed[0].arguments, (Texts{DataPath + "\\", "CAT00XAB.AB", "10", "W"}));
    EXPECT_NE(Output("CAT00XAB.AB").find("Adams Trust"), std::string::npos);
    EXPECT_FALSE(stdfs::exists(standin::RecordFile(folder, "Lumaro"))) << "the run started the viewer itself";
    // On and off around the printing, then on and off once more; the off between the two pairs is
    // what leaves a normal cursor while the screen shows the report.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false, true, false})) << "no hourglass while the report is shown";
    EXPECT_EQ(closed, 1);
}

}  // namespace
