// The statement format report in a text file: every section of a table as the editor
// shows it, the fixed page breaks, the heading lines, and the dunning messages.
#include "billing/StmtReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "billing/tests/TscKit.h"
#include "core/PrntDefLogic.h"
#include "platform/fs/Paths.h"
#include "testsupport/Golden.h"

namespace {

namespace stdfs = std::filesystem;

// The Fixture base is built before the editor member, so DataPath already names the test's folder
// when editor{DataPath} runs, and the editor is gone again before the folder is.
class StmtReportTest : public ::testing::Test, protected tsckit::Fixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(editor.Open());
        ASSERT_TRUE(editor.Show("A"));
    }
    billing::TscReportRun Run(std::optional<billing::TscSection> section = {}) {
        billing::TscReportRun run;
        run.section = section;
        // Takes the place of the printing dialog: it notes what it was asked and answers through
        // the globals the report reads afterwards. It holds this, so a run must not outlive its
        // test.
        run.askPrintingChoices = [this](int mode, int rptNum) {
            asked.emplace_back(mode, rptNum);
            PrintDest = 100;
            PrintFullName = DataPath + "\\TSC.TXT";
        };
        return run;
    }
    std::string Output() const {
        // Opened in binary so that the "\r\n" line ends are compared as written. A file that does
        // not exist gives an empty string.
        std::ifstream in(fs::ResolvePath(DataPath + "\\TSC.TXT"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    billing::TTscEditor editor{DataPath};
    std::vector<std::pair<int, int>> asked;
    const stdfs::path golden = stdfs::path(QV_TEST_SOURCE_DIR) / "golden";
};

TEST_F(StmtReportTest, PrintAllWritesEverySectionWithItsPageBreaks) {
    ASSERT_TRUE(billing::PrintStmtFormatReport(editor, Run()));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 36}}));
    testsupport::ExpectMatchesGolden(Output(), golden / "StmtFormatAll.txt");
}

TEST_F(StmtReportTest, TheSectionsShowUnsavedChanges) {
    // The change stays in the editor's memory; no save follows, so the text can reach the report
    // only from there.
    editor.SetField(true, "CltCapTotalDue", "Amount now due");
    ASSERT_TRUE(billing::PrintStmtFormatReport(editor, Run(billing::TscSection::ClientTotalCaptions)));
    EXPECT_NE(Output().find("                    Total Due: Amount now due"), std::string::npos);
}

TEST_F(StmtReportTest, PrintOneOfTheMatterCaptionsKeepsBothHalvesOnOnePage) {
    ASSERT_TRUE(billing::PrintStmtFormatReport(editor, Run(billing::TscSection::MatterTotalCaptions)));
    const std::string out = Output();
    EXPECT_EQ(out.find("Page "), std::string::npos);
    const size_t second = out.find("  MATTER TOTALS CAPTION - 2");
    ASSERT_NE(second, std::string::npos);
    // The twelve characters before the second heading must be blank lines, which shows that
    // spacing and no page break parts the halves.
    EXPECT_EQ(out.substr(0, second).substr(second - 12), "\r\n  \r\n \r\n \r\n");
}

TEST_F(StmtReportTest, DunningMessagesOfMoreThan85CharactersAreCut) {
    const auto lines =
        billing::SectionLines(billing::TscSection::FinChgSalesTaxSplit, editor, billing::StatementMessage);
    std::vector<std::string> messages;
    // "0 days: " is common to the 120, 90, 60 and 30 day lines, so one search gathers all four in
    // order.
    for (const auto& l : lines)
        if (l.text.find("0 days: ") != std::string::npos) messages.push_back(l.text);
    ASSERT_EQ(tsckit::kMessage85.size(), 85u);
    // 85 characters pass whole, while 90 become the first 80 and "...". Code ZZ of the 60 day line
    // has no message in the fixture, and the 30 day code is not given, so both read None.
    EXPECT_EQ(messages, (std::vector<std::string>{"    120 days: " + tsckit::kMessage85,
                                                  "     90 days: " + tsckit::kMessage90.substr(0, 80) + "...",
                                                  "     60 days: None", "     30 days: None"}));
}

TEST_F(StmtReportTest, TheTableLineOfAFileIsCentredUntilItIsTooLong) {
    // The line's T is "A - " and the description: (53 - its length) div 2 blanks, none below.
    for (auto [description, centring] :
         {std::pair{std::string("Statement format A"), 15}, std::pair{std::string(46, 'x'), 1},
          std::pair{std::string(50, 'x'), 0}, std::pair{std::string(60, 'x'), 0}}) {
        // "A - Statement format A" has 22 characters, so (53 - 22) div 2 = 15 blanks; 46 x's make
        // 50 and leave 1; 50 x's make 54, past the width, and leave 0.
        editor.Description = description;
        ASSERT_TRUE(billing::PrintStmtFormatReport(editor, Run(billing::TscSection::Letterhead)));
        const std::string out = Output();
        const size_t second = out.find("\r\n") + 2;
        // Two blanks and 24 more stand before the text whatever its length; only the centring
        // varies.
        EXPECT_EQ(out.substr(second, out.find("\r\n", second) - second),
                  "  " + std::string(static_cast<size_t>(centring) + 24, ' ') + "A - " + description);
    }
}

TEST_F(StmtReportTest, NoDestinationOrTheScreenPrintsNothing) {
    billing::TscReportRun run = Run();
    run.askPrintingChoices = [](int, int) { PrintDest = 0; };
    EXPECT_FALSE(billing::PrintStmtFormatReport(editor, run));
    run.askPrintingChoices = [](int, int) {
        PrintDest = 100;
        PrintToScreen = 1;
        PrintFullName = DataPath + "\\TSC.TXT";
    };
    EXPECT_FALSE(billing::PrintStmtFormatReport(editor, run));
    // Just one message over both runs: a missing destination is refused silently, the screen with
    // a word.
    EXPECT_EQ(
        ui->Texts(),
        (std::vector<std::string>{"This report may not be printed to screen. Please make a different selection."}));
    EXPECT_FALSE(stdfs::exists(fs::ResolvePath(DataPath + "\\TSC.TXT")));
}

}  // namespace
