// The audit trail of an Unpost from History run, written to a file through the walk
// with hand-filled pass results, and compared with the expected files in golden/.
#include "billing/UnpostAudit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "billing/UnpostWalk.h"
#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"
#include "core/PrntDefLogic.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "testsupport/Golden.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;
using namespace unpostkit;

// Drives the walk and the audit trail without the engine: the walk turns a selection into passes,
// the recording runner notes each one and lets a test's fill function write results into the
// shared run, and the audit prints from those results to PrintFullName. Fill, the page length and
// the print file name must be set before the walk runs.
class UnpostAudit : public AuditTest {
protected:
    void SetUp() override {
        AuditTest::SetUp();
        PrintFullName = dataPath + "\\UNPOST.TXT";
    }
    // The walk keeps a pointer to the audit, so the audit is declared first and outlives it.
    // Results stay readable afterwards in run and runner, which belong to the fixture.
    void Walk(const billing::TUnpostSelection& s) {
        billing::TUnpostAudit audit;
        billing::TUnpostWalk walk(s, run, runner, &audit, ui);
        walk.Run();
    }
    billing::TUnpostSelection Range() const { return RangeSelection(dataPath); }
    const std::filesystem::path golden_ = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";
    billing::TUnpostRun run;
    RecordingRunner runner;
    RecordingWalkUi ui;
    testsupport::ScriptedUi seam_;
};

TEST_F(UnpostAudit, ThreeCasesMakeOneReportWithASectionPerPass) {
    data->Cases({Case("ACME", "1"), Case("ACME", "2"), Case("BETA", "1"), Case("GAMMA", "1")});
    data->HistoryBills({Bill("ACME", "1", "B", "450201", "P", "1000.00", "101"),
                        Bill("ACME", "1", "B", "450301", "H", "50.00", "102"),
                        Bill("ACME", "2", "B", "450201", "P", "200.00", "200"),
                        Bill("BETA", "1", "B", "450201", "H", "1234567.89", "300")});
    // The engine's results as each pass would leave them; GAMMA-1's pass without
    // invoice unposts nothing and leaves no section.
    runner.fill = [](billing::TUnpostRun& r) {
        // The invoice number picks the results, so they don't depend on the order of the passes. A
        // pass without an invoice matches no branch and gets no amounts.
        const std::string invoice = rtl::Trim(r.UnpostInvNum[0]);
        if (invoice == "101") {
            // Amounts are in hundredths: 100000 is 1000.00, which -600.00 and -400.00 bring to
            // zero.
            r.UnpostInvAmounts[0] = {100000, -60000, -40000, 0, 0};
            r.UnpostTrustDebit = -5000;
            r.UnpostTrustCredit = 2500;
        } else if (invoice == "102") {
            // "0" is the status of an invoice left posted because the user declined the unequal
            // sums, so no amounts are filled in.
            r.UnpostInvStatus[0] = "0";
        } else if (invoice == "200") {
            r.UnpostInvAmounts[0] = {20000, -5000, 0, 0, 0};
            r.UnpostTrustCredit = 12500;
        } else if (invoice == "300") {
            r.UnpostInvAmounts[0] = {123456789, 0, 0, 0, 0};
            r.UnpostUnalRet = -7500;
        }
    };
    billing::TUnpostSelection s = Range();
    s.IncludeTrust = true;
    Walk(s);
    // Two invoices for ACME-1, one each for ACME-2 and BETA-1, and the pass without invoice for
    // GAMMA-1 make five.
    EXPECT_EQ(runner.passes.size(), 5u);
    testsupport::ExpectMatchesGolden(Output(), golden_ / "UnpostAuditRange.txt");
}

TEST_F(UnpostAudit, ACaseListPassShowsItsDatesAndFilePagesBreakWithoutFilling) {
    PrintPageLen = "20";
    data->Cases({Case("ZETA", "1")});
    // Payments only: each payment names its invoice.
    Rows payments;
    // Gives invoices 500 to 505 one payment each and no billing record, so the six passes expected
    // below can come only from the payments.
    for (int i = 0; i < 6; ++i) payments.push_back(Bill("ZETA", "1", "P", "450210", " ", "-10.00", std::to_string(500 + i)));
    data->HistoryBills(payments);
    runner.fill = [](billing::TUnpostRun& r) { r.UnpostInvAmounts[0] = {1000, -1000, 0, 0, 0}; };
    billing::TUnpostSelection s = Range();
    s.UnpostSelMode = "L";
    s.IncludeBFC = false;
    s.IncludePAR = true;
    // A list line is the client left-justified in 7 places and the suffix right-justified in 7:
    // ZETA and three blanks, then six blanks and 1.
    s.UnpostListFile = List("ZETA.LIC", {"ZETA         1"});
    Walk(s);
    EXPECT_EQ(runner.passes.size(), 6u);
    testsupport::ExpectMatchesGolden(Output(), golden_ / "UnpostAuditPages.txt");
}

TEST_F(UnpostAudit, APrintFileThatCannotBeOpenedIsSaidOnceAndTheRunGoesOnWithoutATrail) {
    data->Cases({Case("ACME", "1"), Case("ACME", "2")});
    data->HistoryBills({Bill("ACME", "1", "B", "450201", "P", "10.00", "101"),
                        Bill("ACME", "2", "B", "450201", "P", "10.00", "200")});
    // The folder NOFOLDER is never created, so the print file can't be opened.
    PrintFullName = dataPath + "\\NOFOLDER\\UNPOST.TXT";
    std::vector<std::pair<int, int>> asked;
    // Built by hand rather than through Walk, to pass in the function the audit calls when it
    // needs another print destination. Setting PrintDest to 0 answers that there is none.
    billing::TUnpostAudit audit([&](int mode, int rptNum) {
        asked.emplace_back(mode, rptNum);
        PrintDest = 0;  // no destination chosen
    });
    billing::TUnpostWalk walk(Range(), run, runner, &audit, ui);
    walk.Run();
    EXPECT_EQ(runner.passes.size(), 2u);
    // One question for two passes: once the destination is given up, the second pass doesn't ask
    // again.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 41}}));
    EXPECT_EQ(seam_->Texts(), (std::vector<std::string>{"Quorvant was unable to access the file " + PrintFullName +
                                                        ".\rYou will not be able to print the unpost audit trail to "
                                                        "file\rat the current time."}));
}

// Printing Choices has made the print file, empty, or kept one to append to, before the
// run starts. A run that unposts nothing leaves no empty trail behind and touches a
// trail appended to.
TEST_F(UnpostAudit, ARunThatUnpostsNothingPrintsNothingAndLeavesNoEmptyFile) {
    data->Cases({Case("GAMMA", "1")});
    // This local type hides the Case helper that builds rows, so the fixture's case has to be made
    // above it.
    struct Case {
        const char* what;
        // An empty string means a file with no bytes, while nullopt means no file at all.
        std::optional<std::string> before, after;
    };
    const std::string earlier = "an earlier run's trail\r\n";
    const Case cases[] = {
        {"a new file", std::string(), std::nullopt},
        {"a file appended to", earlier, earlier},
        {"no file", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runner is shared by all rounds; without this the second round would see two passes
        // instead of one.
        runner.passes.clear();
        fs::DeleteFile(PrintFullName);
        if (c.before) {
            ASSERT_TRUE(fs::WriteFileAtomic(PrintFullName, *c.before));
        }
        billing::TUnpostSelection s = Range();
        s.IncludeTrust = true;
        Walk(s);
        // The case still gets its one pass, with -1 in place of an invoice number, so the trail is
        // empty although a pass was run.
        EXPECT_EQ(runner.passes, (std::vector<std::string>{"1 0 -1 GAMMA-1 BPT"}));
        EXPECT_EQ(run.UnpostResult, "no invs");
        // Comparing optionals tells a missing file from an empty one, and the earlier trail must
        // come back byte for byte.
        EXPECT_EQ(fs::ReadFileBytes(PrintFullName), c.after);
    }
}

}  // namespace
