// Right-justifying over a small data folder: the files and the audit file against the
// expected ones, Cancel on the progress, and a failure at each write of a case undoing
// the whole case.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "maintenance/repairs/CaseRekey.h"
#include "maintenance/repairs/RightJustify.h"
#include "maintenance/repairs/SpOptDM.h"
#include "maintenance/repairs/tests/RepairsKit.h"
#include "maintenance/tests/SideRecKit.h"
#include "platform/fs/Paths.h"
#include "testsupport/DataFolder.h"
#include "testsupport/Golden.h"

namespace {

using testsupport::Rj;
using testsupport::Row;

// Works like the hyphen fixture, with the audit file as a second result: Run writes it to
// AuditPath, and Audit reads it back once the files are closed.
class RightJustifyTest : public siderectest::SideRecTest {
protected:
    void TearDown() override {
        dm.CloseAll();
        SideRecTest::TearDown();
    }
    // suffix as stored: the tests give the blanks where they stand.
    static Row Case(const std::string& client, const std::string& suffix) {
        return {{"Client Code", client}, {"Case Suffix", suffix}};
    }
    static Row Fee(const std::string& client, const std::string& suffix, const std::string& amount) {
        return {{"Client Code", client}, {"Case Suffix", suffix}, {"Type", "F"}, {"Transaction Date", "450131"},
                {"Billable $", amount}, {"Sequence Number", Rj("7", 8)}};
    }
    void Fixture() {
        // ACME's suffix is already aligned, BOB's is not, and CAT has both "5" and "      5",
        // which would become the same key.
        data.Cases({Case("ACME", Rj("12", 7)), Case("BOB", "7"), Case("CAT", "5"), Case("CAT", Rj("5", 7))});
        // ACME's first fee is misaligned although its case is not, so it has to be found in the
        // fee file itself. DUD has a blank suffix and no case record.
        data.Fees({Fee("ACME", "12", "10.50"), Fee("ACME", Rj("12", 7), "1.00"), Fee("DUD", "", "2.00"),
                   Fee("BOB", "7", "3.25")});
        data.HistoryBills({{{"Client Code", "CAT"}, {"Case Suffix", "5"}, {"Type", "B"}, {"Fees", "4.00"}}});
        data.Insert("Fsplit.lf", "FEESPLIT",
                    {{{"DummyClient", "ACME"}, {"DummyCase", Rj("12", 7)}, {"ReceptorClient", "ZED"},
                      {"ReceptorCase", "3"}, {"FeePerCent", "12.5"}}});
        data.CaseDescriptions({{{"ClientCode", "BOB"}, {"CaseSuffix", "7"}, {"DescNum", " 2"}, {"Descr", "Line"}}});
        dm.SetDataPath(DataPath);
    }
    // Without a progress callback the run cannot be cancelled. The callback gets a file index and
    // two counts, and returns false to cancel.
    repairs::TRJustifyRun Run(const std::function<bool(std::size_t, int, int)>& progress = nullptr) {
        repairs::TCaseRekey rekey(dm);
        rekey.BeforeWrite = BeforeWrite;
        const repairs::TRJustifyRun run = repairs::RightJustify(rekey, AuditPath(), progress);
        dm.CloseAll();
        return run;
    }
    std::string AuditPath() const { return DataPath + "\\RJust.tmp"; }
    std::string Audit() const {
        // The path has the program's backslash form, so it is resolved before the standard stream
        // opens it. A file that cannot be opened reads as empty text.
        std::ifstream in(fs::ResolvePath(AuditPath()), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Golden(const char* name) const { return std::string(QV_TEST_SOURCE_DIR) + "/golden/rjustify/" + name; }

    repairs::TSpOptDM dm;
    std::function<void()> BeforeWrite;
};

TEST_F(RightJustifyTest, EveryMisalignedSuffixMovesAsACaseAndIsListed) {
    Fixture();
    const repairs::TRJustifyRun run = Run();
    testsupport::ExpectMatchesGolden(repairstest::CaseFiles(data), Golden("after.txt"));
    testsupport::ExpectMatchesGolden(Audit(), Golden("RJust.tmp"));
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.complete) << "CAT's two cases cannot both be right-aligned";
    // Five records move: the fees of ACME and BOB make the 2, and the split row, BOB's description
    // line and BOB's case make the ones. CAT's records stay as they were.
    EXPECT_EQ(run.justified, (std::array<int, repairs::RJustifyFileCount>{2, 0, 0, 0, 1, 0, 1, 1}));
    // Records that could not be justified do not turn this into a "not completed" message; the
    // errors are mentioned beside the completion.
    EXPECT_EQ(repairs::RightJustifyClosingMessage(run, AuditPath()),
              "The Right Justify program has completed.\r\rThere were some errors - " + ContactSuffix +
                  "\r\r Please see the report " + AuditPath() +
                  " for the list of records which have justified case suffixes.");
}

TEST_F(RightJustifyTest, CancelWhileTheFilesAreReadChangesNothing) {
    Fixture();
    const std::string before = repairstest::CaseFiles(data);
    int calls = 0;
    // The first two calls for file 0 let the run go on; the third, or a call for another file,
    // cancels it. That is still the reading phase, so neither the files nor the audit may show a
    // change.
    const repairs::TRJustifyRun run = Run([&calls](std::size_t file, int, int) { return ++calls < 3 && file == 0; });
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(repairstest::CaseFiles(data), before);
    EXPECT_EQ(Audit(), "");
}

// A failure at any write of BOB's case (the case, its fee, its description line) leaves
// all three as they were.
TEST_F(RightJustifyTest, AFailureAtAnyWriteOfACaseLeavesTheWholeCaseAsItWas) {
    // Builds the same folder for every pass. The files are finalized before it is replaced, and dm
    // gets the path again afterwards.
    auto bob = [this] {
        FinalizeBtrFiles();
        data = testsupport::DataFolder(DataPath);
        data.Cases({Case("BOB", "7")});
        data.Fees({Fee("BOB", "7", "3.25")});
        data.CaseDescriptions({{{"ClientCode", "BOB"}, {"CaseSuffix", "7"}, {"DescNum", " 2"}, {"Descr", "Line"}}});
        dm.SetDataPath(DataPath);
    };
    bob();
    const std::string before = repairstest::CaseFiles(data);
    int writes = 0;
    BeforeWrite = [&writes] { ++writes; };
    // BOB alone has no colliding case, so the undisturbed run completes. It supplies the number of
    // writes and the expected end state.
    ASSERT_TRUE(Run().complete);
    const std::string after = repairstest::CaseFiles(data);
    ASSERT_EQ(writes, 3);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        bob();
        int n = 0;
        // Only the k-th write throws. For k = 3 two records have been written and must return to
        // their old form.
        BeforeWrite = [&n, k] {
            if (++n == k) throw std::runtime_error("the disk is full");
        };
        EXPECT_FALSE(Run().complete);
        EXPECT_EQ(repairstest::CaseFiles(data), before);
        // The hook is removed so that the second run goes through and can be compared with the
        // undisturbed result.
        BeforeWrite = nullptr;
        EXPECT_TRUE(Run().complete);
        EXPECT_EQ(repairstest::CaseFiles(data), after);
    }
}

}  // namespace
