/*
 * Tests the relationship file from three sides: adding single codes, building the file from the
 * codes in the conflict entries, and printing it as a list. Results are read back from the stored
 * records or from the printed text, not from the objects under test alone. Questions are answered
 * from a queue filled before the call, and a callback supplies the printing choices.
 */
#include <gtest/gtest.h>

#include "conflict/ConflictText.h"
#include "conflict/Relationships.h"
#include "conflict/tests/ConflictKit.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

class RelationshipsTest : public ConflictTest {
protected:
    void SetUp() override {
        ConflictTest::SetUp();
        rtl::ResetFormatSettings();
        // A date is a count of days, so 9.0 / 24 makes the fixed time nine in the morning.
        // TearDown gives the clock back.
        rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 27) + 9.0 / 24);
        ResetPrintingChoices();
    }
    void TearDown() override {
        ResetPrintingChoices();
        rtl::SetClockForTest(std::nullopt);
        ConflictTest::TearDown();
        ResetGlobals();
    }
    std::vector<std::string> Codes() {
        std::vector<std::string> codes;
        // A record holds the code in the 5 bytes from 4 and the description in the 50 bytes from
        // 9; the bar only makes the two visible in a comparison.
        for (const std::string& r : data->Records("Relat.lc")) codes.push_back(r.substr(4, 5) + "|" + r.substr(9, 50));
        return codes;
    }
    std::string PrintToFile() {
        const std::string file = dataPath + "\\Relat.lst";
        EXPECT_TRUE(fs::WriteFileAtomic(file, ""));
        // Takes the place of the printing-choices question: it checks what the list asks for, then
        // sets the globals that send the output to the file.
        const bool printed = conflict::PrintRelationshipList(*dm, [file](int mode, int rptNum) {
            EXPECT_EQ(mode, 1);
            EXPECT_EQ(rptNum, conflict::RelationshipListNumber);
            PrintDest = 100;
            PrintFullName = file;
            PrintPageLen = "66";
            PrintSizeCode = "R";
        });
        EXPECT_TRUE(printed);
        return fs::ReadFileBytes(file).value_or("");
    }
};

// A writer made for one code and gone again (the grid's question makes one) leaves the
// relationship file's duplicate rule to the writer that was there before it.
TEST_F(RelationshipsTest, AWriterForOneCodeLeavesTheRuleToTheOneBefore) {
    ASSERT_TRUE(dm->OpenTable(dm->RelatTB));
    dm->RelatTB.SetIndexName("1");
    conflict::TRelationships outer(dm->RelatTB);
    { conflict::TRelationships(dm->RelatTB).AddToRelFile("WIT", "Witness"); }
    // The result is true although nothing is added: the code is on file already, is kept in
    // RetryCode padded to five, and the first description stays.
    EXPECT_TRUE(outer.AddToRelFile("WIT", "Again"));
    EXPECT_EQ(outer.RetryCode, "WIT  ");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"WIT already exists."});
    EXPECT_EQ(Codes(), std::vector<std::string>{"WIT  |" + conflict::LeftIn("Witness", 50)});
}

TEST_F(RelationshipsTest, BuildCopiesEachCodeOnceAndQuietly) {
    Conflict("ABC", "1", "Smith", "", "opp");
    Conflict("ABC", "1", "Jones", "", "WIT");
    Conflict("ABC", "2", "Brown", "", "opp");
    Conflict("ABC", "2", "Green");
    conflict::TRelationships relationships(dm->RelatTB);
    std::vector<int> progress;
    // The second run meets only codes that are on file already. It must neither add them again nor
    // report them, which a single add would do.
    for (int run = 0; run < 2; ++run) {
        ui->PushAnswer(ui::mrYes);
        const auto result = conflict::BuildRelationships(
            *dm, relationships, [&](int, int position) { progress.push_back(position); });
        EXPECT_EQ(result, conflict::TRelatBuild::Done);
        // The codes as stored, case kept, descriptions blank, in the conflict file's
        // order (Jones before Smith); twice gives the same file.
        const std::string blank(50, ' ');
        EXPECT_EQ(Codes(), (std::vector<std::string>{"WIT  |" + blank, "opp  |" + blank}));
    }
    // Four entries give five calls in each run, from 0 to 4. Entries with a repeated or blank code
    // count as well.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
    const std::string question =
        "Do you want to copy ALL relationship codes from the conflict file into the relationship file?\r\r"
        "(Duplicate codes will be ignored and descriptions will be blank.)";
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{question, "The Relationship file build is done.", question,
                                                     "The Relationship file build is done."}));
    ui->PushAnswer(ui::mrNo);
    EXPECT_EQ(conflict::BuildRelationships(*dm, relationships), conflict::TRelatBuild::Declined);
}

TEST_F(RelationshipsTest, TwelveCodesPrintInGroupsOfFive) {
    testsupport::QtApp();
    testsupport::Rows rows;
    // The codes go in from R12 down to R01 while the descriptions count up, R12 with "Role 1" and
    // R01 with "Role 12". Neither printed order can then come from one index serving for both.
    for (int i = 12; i >= 1; --i)
        rows.push_back({{"RelationCode", rtl::Format("R%.2d", i)}, {"Description", rtl::Format("Role %d", 13 - i)}});
    data->Insert("Relat.lc", "RELAT", rows);
    ASSERT_TRUE(dm->OpenTable(dm->RelatTB));
    const std::pair<const char*, std::vector<std::string>> orders[] = {
        {"1", {"R01", "R02", "R03", "R04", "R05", "--", "R06", "R07", "R08", "R09", "R10", "--", "R11", "R12"}},
        // Description order: "Role 1" is R12, "Role 10" R03, ...
        {"2", {"R12", "R03", "R02", "R01", "R11", "--", "R10", "R09", "R08", "R07", "R06", "--", "R05", "R04"}},
    };
    for (const auto& [index, expected] : orders) {
        dm->RelatTB.SetIndexName(index);
        const std::string text = PrintToFile();
        std::vector<std::string> body;
        // Reduces the listing to its rows: a line with ten blanks and an R gives its code, and a
        // line of one blank after the first row gives "--". Headings are passed over. Text without
        // a final line end is still read, as from is then set to the end.
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t end = text.find("\r\n", from);
            const std::string line = text.substr(from, end - from);
            from = end == std::string::npos ? text.size() : end + 2;
            if (line.rfind(std::string(10, ' ') + "R", 0) == 0) body.push_back(line.substr(10, 3));
            else if (line == " " && !body.empty()) body.push_back("--");
        }
        EXPECT_EQ(body, expected) << index;
        // The line end directly after "Role 1" shows that the description's padding is not
        // printed, and keeps "Role 10" from matching.
        EXPECT_NE(text.find(std::string(10, ' ') + "R12      Role 1\r\n"), std::string::npos);
        EXPECT_NE(text.find("Quorvant Conflict of Interest  Relationship file"), std::string::npos);
    }
}

TEST_F(RelationshipsTest, AnEmptyFileIsSaidAndPrintingChoicesIsNotAsked) {
    bool asked = false;
    // The callback only notes that it was called, since an empty file must be reported before any
    // choices are asked for.
    EXPECT_FALSE(conflict::PrintRelationshipList(*dm, [&](int, int) { asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"There are no records in the the " + dataPath + "\\Relat.lc file."}));
}

}  // namespace
}  // namespace conflicttest
