// The re-alignment over small data folders: the control record of TrDesc.lf as the run
// leaves it, and what each failure shows and leaves alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "maintenance/repairs/SeqAlign.h"
#include "maintenance/repairs/SpOptDM.h"
#include "maintenance/tests/SideRecKit.h"
#include "testsupport/DataFolder.h"

namespace {

using siderectest::Padded;
using testsupport::Rj;
using testsupport::Row;
using testsupport::Rows;

// The tests fill the transaction files and Trdesc.lf, let SeqAlign work through dm, and read the
// control record back from the raw file. Run closes dm's files first.
class SeqAlignTest : public siderectest::SideRecTest {
protected:
    void SetUp() override {
        SideRecTest::SetUp();
        dm.SetDataPath(DataPath);
    }
    void TearDown() override {
        dm.CloseAll();
        SideRecTest::TearDown();
    }

    // The sequence is stored just as given, so a test chooses whether it is right-aligned.
    static Row Fee(const std::string& sequence) {
        return {{"Client Code", "ACME"}, {"Case Suffix", Rj("1", 7)}, {"Type", "F"}, {"Sequence Number", sequence}};
    }
    static Row Bill(const std::string& sequence) {
        return {{"Client Code", "ACME"}, {"Case Suffix", Rj("1", 7)}, {"Type", "B"}, {"Sequence Number", sequence}};
    }
    static Row Description(const std::string& sequence, const std::string& text) {
        return {{"SequenceNumber", sequence}, {"SequenceSuffix", "0"}, {"Description", text}};
    }
    // The control record lies among the ordinary descriptions, told apart by its number and
    // suffix; its value is the description text.
    void Control(const std::string& value) {
        data.Insert("Trdesc.lf", "TRDESC",
                    {{{"SequenceNumber", repairs::SequenceControlNumber},
                      {"SequenceSuffix", repairs::SequenceControlSuffix},
                      {"Description", value}}});
    }
    // The control records of TrDesc.lf, as their descriptions lie.
    std::vector<std::string> Controls() {
        // In the raw record the number and suffix take 9 bytes from offset 4 and the description
        // 78 bytes from offset 13. All matches are returned, so a second control record would show
        // up as an extra entry.
        std::vector<std::string> found;
        for (const std::string& r : data.Records("Trdesc.lf"))
            if (r.substr(4, 9) == repairs::SequenceControlNumber + repairs::SequenceControlSuffix)
                found.push_back(r.substr(13, 78));
        return found;
    }
    // The result tells whether the control record was written; missing comes back true when there
    // was none to correct.
    bool Run(bool& missing) {
        const bool written = repairs::SeqAlign(dm, missing);
        dm.CloseAll();
        return written;
    }

    repairs::TSpOptDM dm;
};

// The highest number in use wherever it stands, compared as a number, plus 10.
TEST_F(SeqAlignTest, TheControlValueIsTheHighestNumberInUsePlusTen) {
    struct Case {
        const char* what;
        Rows fees, historyFees, bills, historyBills, descriptions;
        std::optional<std::string> control;
        std::string expected;
        bool missing;
    };
    // In the first row the highest of 100, 250, 180 and 240 is 250, giving 260. The control's old
    // value does not count: 9999 still becomes 260, and 57 over empty files becomes 0 + 10. As
    // text "99" sorts after "     100", yet 100 is the greater number, hence 110. The last row's
    // 500 stands only in a description and still gives 510.
    const std::vector<Case> cases = {
        {"the four files' last numbers", {Fee(Rj("100", 8))}, {Fee(Rj("250", 8))}, {Bill(Rj("180", 8))},
         {Bill(Rj("240", 8))}, {}, std::nullopt, "260", true},
        {"a higher control value is set back", {Fee(Rj("100", 8))}, {Fee(Rj("250", 8))}, {Bill(Rj("180", 8))},
         {Bill(Rj("240", 8))}, {}, std::string("9999"), "260", false},
        {"numbers of different widths", {Fee(Rj("100", 8)), Fee("99")}, {}, {}, {}, {}, std::nullopt, "110", true},
        {"empty files count as 0", {}, {}, {}, {}, {}, std::string("57"), "10", false},
        {"a description under a number no transaction has", {Fee(Rj("100", 8))}, {}, {Bill(Rj("180", 8))}, {},
         {Description(Rj("500", 8), "an old line")}, std::string("190"), "510", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row of the table starts from an empty folder, so numbers of an earlier row cannot
        // raise the maximum.
        FinalizeBtrFiles();
        data = testsupport::DataFolder(DataPath);
        if (!c.fees.empty()) data.Fees(c.fees);
        if (!c.historyFees.empty()) data.HistoryFees(c.historyFees);
        if (!c.bills.empty()) data.Bills(c.bills);
        if (!c.historyBills.empty()) data.HistoryBills(c.historyBills);
        if (!c.descriptions.empty()) data.Insert("Trdesc.lf", "TRDESC", c.descriptions);
        if (c.control) Control(*c.control);
        // Starts as the opposite of the expected value, so the check passes only if the run sets
        // it.
        bool missing = !c.missing;
        EXPECT_TRUE(Run(missing));
        EXPECT_EQ(missing, c.missing);
        // Exactly one control record may remain, its value left-aligned and padded with blanks to
        // 78.
        EXPECT_EQ(Controls(), std::vector<std::string>{Padded(c.expected, 78)});
        EXPECT_TRUE(ui->Texts().empty());
    }
}

// A number that is no number stops the run before anything is written, naming the file.
TEST_F(SeqAlignTest, ANumberWithLettersStopsTheRunAndWritesNothing) {
    data.Fees({Fee(Rj("100", 8))});
    // The good number in Fee.lf does not rescue the run: one unreadable number leaves the maximum
    // unknown, so the control stays at 77. The message quotes the number without its leading
    // blanks.
    data.HistoryFees({Fee(Rj("12AB", 8))});
    Control("77");
    bool missing = false;
    EXPECT_FALSE(Run(missing));
    EXPECT_EQ(Controls(), std::vector<std::string>{Padded("77", 78)});
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Invalid sequence number in " + BtrDataPath + "\\HFee.lf " +
                                                     "\r\r'12AB' is not a valid integer value\r" + ContactSuffix});
}

TEST_F(SeqAlignTest, TheClosingMessages) {
    EXPECT_EQ(repairs::SeqAlignClosingMessage(true, false),
              "The Sequence alignment program has completed successfully (existing record was corrected).");
    // The double blank after "record" belongs to the expected text.
    EXPECT_EQ(repairs::SeqAlignClosingMessage(true, true),
              "The Sequence alignment program has completed successfully (the record  in need of updating was "
              "missing, but a valid new record was written).");
    // rfind with position 0 looks only at the start, so a result of 0 means the message begins
    // with this text; the rest is not checked.
    EXPECT_EQ(repairs::SeqAlignClosingMessage(false, true).rfind(
                  "The Sequence alignment program has not completed successfully.\r\rThe record in need", 0),
              0u);
}

}  // namespace
