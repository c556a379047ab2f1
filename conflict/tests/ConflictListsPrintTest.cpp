// The printed conflict file lists: the three orders against their golden files, the
// checks before a list, and the list for the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "conflict/ConflictListPrint.h"
#include "conflict/ConflictText.h"
#include "conflict/tests/ConflictKit.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/Golden.h"

namespace conflicttest {
namespace {

using conflict::TListSelection;

// The cases from (clientBeg, matterBeg) to (clientEnd, matterEnd).
TListSelection Cases(const std::string& clientBeg, const std::string& matterBeg, const std::string& clientEnd,
                     const std::string& matterEnd) {
    // SortBy and the filters keep their defaults, which callers may then change.
    TListSelection s;
    s.ClientBeg = clientBeg;
    s.MatterBeg = matterBeg;
    s.ClientEnd = clientEnd;
    s.MatterEnd = matterEnd;
    return s;
}

const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";

// Pins down what would make printed text vary between runs: the clock, the format settings, the
// workstation id and the printing choices. These are globals, so they are set before each test and
// put back after it.
class ConflictListsPrintTest : public ConflictTest {
protected:
    void SetUp() override {
        // Runs before the base set-up, which assigns the global DataPath that the lists depend on.
        ResetGlobals();
        ConflictTest::SetUp();
        rtl::ResetFormatSettings();
        // The fraction is part of a day, so 14.5 / 24 is half past two in the afternoon of 2 March
        // 2026. A fixed clock lets golden files hold a date or time.
        rtl::SetClockForTest(rtl::EncodeDate(2026, 3, 2) + 14.5 / 24);
        ResetPrintingChoices();
        // The preview test expects the screen file's name to end in this id.
        Wsid = "07";
    }
    void TearDown() override {
        ResetPrintingChoices();
        rtl::SetClockForTest(std::nullopt);
        ConflictTest::TearDown();
        ResetGlobals();
    }

    // Clients, cases and relationship codes that the lists look up, and entries of two
    // cases, a client-level entry, a case missing from the case file and a client
    // missing from the client file; the first case holds enough entries to go on to a
    // second page at 24 lines a page.
    void Fixture() {
        // BOND has no first name or CCA, so the lists also meet a client with those fields blank.
        data->Clients({{{"Client Code", "ACME"}, {"Client Last Name", "Acme Holdings"}, {"Client First Name", "Inc"},
                        {"CCA", "CC1"}},
                       {{"Client Code", "BOND"}, {"Client Last Name", "Bond"}}});
        data->Cases({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("5", 7)}, {"Resp Atty 1", "RA1"},
                      {"Case Status 1", "C"}, {"Case Status 2", "N"}, {"Description Line 1", "Warehouse lease"},
                      {"Date Opened", "460114"}},
                     {{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("12", 7)},
                      {"Description Line 1", "Patent dispute"}}});
        data->Insert("Relat.lc", "RELAT",
                     {{{"RelationCode", "ADV"}, {"Description", "Adverse party"}},
                      {{"RelationCode", "WIT"}, {"Description", "Witness"}}});
        // An empty matter makes this the client-level entry, which sorts ahead of the client's
        // numbered matters.
        Conflict("ACME", "", "Acme", "", "", "the client itself");
        const char* const names[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fox", "Grant", "Hill", "Irwin"};
        // Adams, Baker, Clark and Davis get ADV and the five from Evans on get WIT. With O'Hara
        // below, case 5 has ten entries; the whole fixture has fourteen.
        for (const char* n : names) Conflict("ACME", "5", n, "Pat", n[0] < 'E' ? "ADV" : "WIT");
        // The apostrophe and the double quotes put punctuation into both a name and a comment.
        Conflict("ACME", "5", "O'Hara", "", "WIT", "said \"no\" twice");
        Conflict("ACME", "12", "Baker", "Lee", "ADV");
        Conflict("BOND", "3", "Adams", "Kim");
        Conflict("ZED", "1", "Young", "", "ADV", "client not on file");
    }

    // The list of an order into a print file at the page length given.
    std::string PrintToFile(TListSelection s, const std::string& pageLength = "24") {
        std::vector<conflict::TListEntry> entries;
        std::string focus;
        // EXPECT rather than ASSERT throughout, because gtest's fatal assertions cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(conflict::RunTheReport(*dm, s, entries, focus));
        const std::string file = dataPath + "\\LIST.TXT";
        // Emptied first, since the golden test prints three orders to the same name and each must
        // be read back without the one before.
        EXPECT_TRUE(fs::WriteFileAtomic(file, ""));
        std::string screenFile;
        int asked = 0;
        // The callback stands in for the Printing Choices dialog: it answers by setting the print
        // globals, which PrintConflictList reads once it returns. The counter shows that the
        // question came exactly once.
        const bool printed = conflict::PrintConflictList(
            *dm, s, entries,
            [&](int mode, int rptNum) {
                ++asked;
                EXPECT_EQ(mode, 1);
                EXPECT_EQ(rptNum, conflict::ConflictListNumber);
                PrintDest = 100;
                PrintFullName = file;
                PrintPageLen = pageLength;
                PrintSizeCode = "L";
            },
            false, screenFile);
        EXPECT_TRUE(printed);
        EXPECT_EQ(asked, 1);
        // A list sent to a named file must not also report a screen file.
        EXPECT_TRUE(screenFile.empty());
        return fs::ReadFileBytes(file).value_or("");
    }
};

TEST_F(ConflictListsPrintTest, EachOrderMatchesItsGolden) {
    Fixture();
    const std::pair<int, const char*> orders[] = {{conflict::loMatter, "ConflictListByMatter.txt"},
                                                  {conflict::loLastName, "ConflictListByName.txt"},
                                                  {conflict::loRelationship, "ConflictListByRelationship.txt"}};
    for (const auto& [order, golden] : orders) {
        SCOPED_TRACE(golden);
        TListSelection s;
        s.SortBy = order;
        // Each order starts from a default selection, so no client range narrows the fixture's
        // entries.
        testsupport::ExpectMatchesGolden(PrintToFile(s), kGolden / golden);
    }
}

TEST_F(ConflictListsPrintTest, ACaseGoingOnToANewPageIsHeadedThereAgain) {
    Fixture();
    const TListSelection s = Cases("ACME", "5", "ACME", "5");
    const std::vector<std::string> lines = fs::TextLines(PrintToFile(s));
    std::vector<std::string> pageTops;
    // Writing i + 1 < size keeps the bound right for an empty list, where size - 1 would wrap
    // round.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find("   Page ") != std::string::npos) {
            // After the page heading: an empty line, two column headings, an empty line.
            ASSERT_LT(i + 5, lines.size());
            // Forty columns take in the case number, the client name and the first five letters of
            // "Warehouse lease", hence "Wareh" in the expected text.
            pageTops.push_back(rtl::TrimRight(lines[i + 5].substr(0, 40)));
        }
    // Fatal, because the next line indexes the second page.
    ASSERT_EQ(pageTops.size(), 2u);
    EXPECT_EQ(pageTops[1], "ACME-5          Acme Holdings, Inc Wareh");
}

TEST_F(ConflictListsPrintTest, RangeAndFiltersOfTheExportApplyToThePrintedList) {
    Fixture();
    // One client-level entry and the ten of matter 5 make the eleven expected. Compared as plain
    // text "12" would come before "6" and be let in.
    TListSelection s = Cases("ACME", "", "ACME", "6");
    std::vector<conflict::TListEntry> entries;
    std::string focus;
    ASSERT_TRUE(conflict::RunTheReport(*dm, s, entries, focus));
    // The client-level entry lies before matter 5, matter 12 after 6.
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(rtl::Trim(entries[0].LastName), "Acme");
    s.SortBy = conflict::loRelationship;
    s.Relationship = "ADV";
    // The same vector is passed again; a count of 4, not 15, shows that a run replaces the earlier
    // entries. Baker of matter 12 is also ADV but stays outside the range.
    ASSERT_TRUE(conflict::RunTheReport(*dm, s, entries, focus));
    EXPECT_EQ(entries.size(), 4u);
}

TEST_F(ConflictListsPrintTest, ChecksBeforeAList) {
    // One row per refusal: the state of the file, the range asked for, the single message expected
    // and the control to be focused, empty when there is none. The ending client is listed before
    // the beginning one, the reverse of the order Cases takes.
    struct Case {
        const char* what;
        bool file, entries;
        std::string clientEnd, clientBeg;
        std::string text, focus;
    };
    const std::vector<Case> cases = {
        {"no conflict file", false, false, "ZZZZZZZ", "", "Your file  " + dataPath + "\\Conflict.lc  is missing." +
                                                            ContactSuffix, ""},
        {"an empty file", true, false, "ZZZZZZZ", "", "You have no records in your Conflict file to list.", ""},
        {"no ending client", true, true, " ", "", "Please enter a ending client code.", "ClientEndEB"},
        {"the end before the beginning", true, true, "A", "B",
         "Ending Client/Matter is before Beginning Client/Matter.", "ClientBegEB"},
        {"nothing selected", true, true, "ZZZZZZZ", "X", "There are no conflict records that meet the search criteria.",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The data module may still have the file open from the previous row, so it is closed
        // before the file is deleted and made anew.
        dm->CloseConListFiles();
        fs::DeleteFile(dataPath + "\\Conflict.lc");
        if (c.file) {
            // The template alone gives the file without records; the one entry added for client A
            // lies below the range starting at X in the last row.
            data->CopyTemplate("Conflict.clo", "Conflict.lc");
            if (c.entries) Conflict("A", "1", "Smith");
        }
        // Cleared after the files are prepared, so the comparison below sees just the messages of
        // this run.
        ui->ClearShown();
        const TListSelection s = Cases(c.clientBeg, "", c.clientEnd, "");
        std::vector<conflict::TListEntry> entries;
        std::string focus;
        EXPECT_FALSE(conflict::RunTheReport(*dm, s, entries, focus));
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(focus, c.focus);
    }
}

TEST_F(ConflictListsPrintTest, APreviewGoesToAScreenFileWithoutAQuestion) {
    Conflict("A", "1", "Smith", "Ann", "ADV");
    TListSelection s;
    std::vector<conflict::TListEntry> entries;
    std::string focus;
    ASSERT_TRUE(conflict::RunTheReport(*dm, s, entries, focus));
    std::string screenFile;
    ASSERT_TRUE(conflict::PrintConflictList(
        *dm, s, entries, [](int, int) { ADD_FAILURE() << "a preview asks nothing"; }, true, screenFile));
    // Fatal, since taking two from the size of an empty name would wrap round and make substr
    // throw.
    ASSERT_FALSE(screenFile.empty());
    // The three characters beyond the folder are the backslash and "CO".
    EXPECT_EQ(screenFile.substr(0, dataPath.size() + 3), dataPath + "\\CO");
    EXPECT_EQ(screenFile.substr(screenFile.size() - 2), "07");
    // Read into memory now, so the comparison below still holds if the second print reuses the
    // same file.
    const std::string text = fs::ReadFileBytes(screenFile).value_or("");
    EXPECT_NE(text.find("    Smith,Ann                                 ADV"), std::string::npos) << text;

    // The screen chosen in Printing Choices gives the same.
    std::string chosen;
    ASSERT_TRUE(conflict::PrintConflictList(
        *dm, s, entries,
        [](int, int) {
            // Destination 100 is the one PrintToFile also uses; here it is the name ScreenFullName
            // that makes the output a screen file.
            PrintDest = 100;
            PrintFullName = ScreenFullName;
            PrintPageLen = "66";
        },
        false, chosen));
    EXPECT_EQ(fs::ReadFileBytes(chosen).value_or(""), text);
    // Nothing chosen: nothing printed.
    std::string none;
    // A destination of 0 is how the callback reports that no choice was made; the call then
    // returns false and leaves the screen file name empty.
    EXPECT_FALSE(conflict::PrintConflictList(*dm, s, entries, [](int, int) { PrintDest = 0; }, false, none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace conflicttest
